#pragma once
// One running copy of a game per player: two copies would each save on close, and the one closed
// last would silently overwrite the other's progress. The lock is a file in the player's save
// folder held with flock(2); the kernel drops it when the process ends in any way, a crash
// included, so a lock is never left stale.

#include <filesystem>
#include <string>

namespace kelvane {

class InstanceLock {
public:
    // Takes the lock in folder. gameName (may be empty) names the game in the message of the
    // std::runtime_error thrown when another copy holds it (that message also names the running
    // process) or when the lock file cannot be made.
    InstanceLock(const std::filesystem::path& folder, const std::string& gameName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    static constexpr const char* kFileName = "running.lock";

private:
    int fd_ = -1;
};

} // namespace kelvane
