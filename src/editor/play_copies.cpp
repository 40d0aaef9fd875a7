#include "editor/play_copies.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace kelvane::editor {

namespace fs = std::filesystem;

namespace {

// Written into a copy once its game runs: the game's process id.
constexpr const char* kMarkerName = ".quillery-play";

// True while the process pid runs with the copy as its game folder. The folder is compared
// too, so a process id that was reused by something else does not keep a copy forever.
bool GameRuns(qint64 pid, const fs::path& copy)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    if (!in)
        return false;
    const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return arguments.find(copy.string()) != std::string::npos;
}

void RemoveFolder(const fs::path& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

PlayCopies::PlayCopies(QObject* parent) : QObject(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PlayCopies::RemoveEnded);
}

PlayCopies::~PlayCopies()
{
    // Games still running keep their copies; the next start removes them once they ended.
    RemoveEnded();
}

void PlayCopies::Started(const fs::path& copy, qint64 pid)
{
    std::ofstream(copy / kMarkerName) << pid << '\n';
    copies_.push_back({copy, pid});
    timer_.start();
}

std::vector<fs::path> PlayCopies::Watched() const
{
    std::vector<fs::path> folders;
    for (const Copy& copy : copies_)
        folders.push_back(copy.folder);
    return folders;
}

void PlayCopies::RemoveEnded()
{
    std::erase_if(copies_, [](const Copy& copy) {
        if (GameRuns(copy.pid, copy.folder))
            return false;
        RemoveFolder(copy.folder);
        return true;
    });
    if (copies_.empty())
        timer_.stop();
}

int PlayCopies::RemoveStale(const fs::path& tempFolder)
{
    int removed = 0;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(tempFolder, code)) {
        const fs::path folder = entry.path();
        if (!folder.filename().string().starts_with(kPlayCopyPrefix) || !entry.is_directory(code))
            continue;
        std::ifstream marker(folder / kMarkerName);
        qint64 pid = 0;
        if (!(marker >> pid) || GameRuns(pid, folder))
            continue;
        RemoveFolder(folder);
        ++removed;
    }
    return removed;
}

} // namespace kelvane::editor
