/*
 * Takes an exclusive, non-blocking flock on a lock file in the given folder for the life of an
 * InstanceLock, then writes the holder's process id and program path into that file. A second copy
 * that finds the lock taken reads this record back through ReadHolder and throws a message naming
 * the running process. The destructor closes the descriptor, which releases the lock.
 */
#include "game/shell/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace kelvane {

namespace {

// The holder's process id and program, as the holder wrote them; empty when unreadable.
std::string ReadHolder(int fd)
{
    char buffer[512];
    // Reads at most 511 bytes from the start of the file without moving the file offset; a longer
    // record is cut, which only shortens the message.
    const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (read <= 0)
        return {};
    std::string text(buffer, static_cast<size_t>(read));
    // Trailing newlines are stripped, so "1234 /usr/bin/game\n" becomes "1234 /usr/bin/game";
    // inner newlines become spaces to keep the message on one line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

std::string ProgramPath()
{
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    // Without a readable /proc link the record is only the process id and a space.
    return failure ? std::string() : self.string();
}

} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& folder, const std::string& gameName)
{
    const std::filesystem::path file = folder / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw std::runtime_error("The lock file \"" + file.string() +
                                 "\" cannot be made: " + std::strerror(errno) + ".");
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved before ReadHolder and close, which can change errno.
        const int error = errno;
        const std::string holder = ReadHolder(fd_);
        ::close(fd_);
        fd_ = -1;
        // Any other error is a system problem, not a running copy.
        if (error != EWOULDBLOCK)
            throw std::runtime_error("The lock file \"" + file.string() +
                                     "\" cannot be locked: " + std::strerror(error) + ".");
        throw std::runtime_error((gameName.empty() ? std::string("This game") : "\"" + gameName + "\"") +
                                 " is already running for you" +
                                 (holder.empty() ? std::string() : " (process " + holder + ")") +
                                 ". Go on playing there: a second copy would overwrite the progress "
                                 "the first one saves.");
    }
    // Who holds it, for the message a second copy shows; without it that message only lacks the
    // process.
    const std::string holder = std::to_string(::getpid()) + " " + ProgramPath() + "\n";
    // Truncating first keeps a shorter record from leaving the tail of an earlier, longer one.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, holder.data(), holder.size(), 0) < 0)
        return;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace kelvane
