#include "common/files.h"

#include "common/fatal_error.h"
#include "common/strings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelvane {

namespace fs = std::filesystem;

namespace {

fs::path& StoredGameFolder()
{
    static fs::path folder;
    return folder;
}

std::string WithForwardSlashes(std::string_view path)
{
    std::string text(path);
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}

// The extension as Windows sees it: from the last dot on, so ".ini" alone is an extension too.
std::string_view ExtensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// The entry of folder whose name equals name ignoring case; the smallest such name when several
// differ only in case, so the choice does not depend on directory order.
std::optional<std::string> FindIgnoringCase(const fs::path& folder, std::string_view name)
{
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return std::nullopt;
    std::optional<std::string> best;
    for (const fs::directory_entry& entry : entries) {
        std::string candidate = entry.path().filename().string();
        if (EqualsIgnoreCase(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    return best;
}

void ListInto(const std::string& folderText, StringList& found, bool recurse, std::string_view extension,
              std::set<fs::path>& visited)
{
    const fs::path folder = ResolveGamePath(folderText);
    std::error_code error;
    // A folder linked back into its own tree would otherwise be listed without end.
    const fs::path canonical = fs::canonical(folder, error);
    if (error || !visited.insert(canonical).second)
        return;
    fs::directory_iterator entries(folder, error);
    if (error)
        return;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        if (entry.is_directory(statusError)) {
            if (recurse && !name.starts_with('.'))
                ListInto(folderText + name + "\\", found, recurse, extension, visited);
            continue;
        }
        if (extension.empty() || EqualsIgnoreCase(ExtensionOf(name), extension))
            found.push_back(folderText + name);
    }
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (outer->empty())
            continue; // the trailing empty element of a folder written with a final separator
        if (inner == path.end() || *inner != *outer)
            return false;
    }
    return true;
}

// The game folder when path lies inside it as written; empty when the path is elsewhere (the
// user's own folder, a file a tool was given), where no folder bounds what may be read.
fs::path BoundingFolder(const fs::path& path)
{
    const fs::path& game = GameFolder();
    if (game.empty())
        return {};
    std::error_code error;
    const fs::path folder = fs::absolute(game, error).lexically_normal();
    const fs::path file = fs::absolute(path, error).lexically_normal();
    if (error || !IsWithin(file, folder))
        return {};
    return folder;
}

// What the descriptor's file is, where it is: a link leading out of the folder the path lies in
// is refused, as is anything but a regular file and anything larger than maxBytes.
std::string OpenedFileProblem(int descriptor, const fs::path& path, uint64_t maxBytes)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return KindOf(status.st_mode);
    if (static_cast<uint64_t>(status.st_size) > maxBytes)
        return "it holds " + std::to_string(status.st_size) + " bytes, more than the " +
               std::to_string(maxBytes) + " a data file may hold";
    const fs::path folder = BoundingFolder(path);
    if (folder.empty())
        return {};
    std::error_code error;
    const fs::path realFolder = fs::canonical(folder, error);
    if (error)
        return {};
    fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    if (error)
        real = fs::canonical(path, error);
    if (error)
        return error.message();
    if (!IsWithin(real, realFolder))
        return "it is a link that leads out of the game folder (to " + real.string() + ")";
    return {};
}

} // namespace

int OpenDataFile(const fs::path& path, std::string& problem, uint64_t maxBytes)
{
    // Without O_NONBLOCK the open itself would wait on a FIFO until someone writes into it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    problem = OpenedFileProblem(descriptor, path, maxBytes);
    if (!problem.empty()) {
        ::close(descriptor);
        return -1;
    }
    // A regular file never blocks, but its readers expect ordinary blocking reads.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

std::string DataFileProblem(const fs::path& path, uint64_t maxBytes)
{
    std::string problem;
    const int descriptor = OpenDataFile(path, problem, maxBytes);
    if (descriptor >= 0)
        ::close(descriptor);
    return problem;
}

bool ReadDataFile(const fs::path& path, std::string& bytes, std::string& problem, uint64_t maxBytes)
{
    const int descriptor = OpenDataFile(path, problem, maxBytes);
    if (descriptor < 0)
        return false;
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            problem = std::strerror(errno);
            ::close(descriptor);
            return false;
        }
        if (count == 0)
            break;
        read.append(buffer, static_cast<size_t>(count));
        // A file that grows while it is read is held to the same bound.
        if (read.size() > maxBytes) {
            problem = "it holds more than the " + std::to_string(maxBytes) + " bytes a data file may hold";
            ::close(descriptor);
            return false;
        }
    }
    ::close(descriptor);
    bytes = std::move(read);
    return true;
}

void ListFiles(std::string pfad, StringList& gefunden, bool MitUnterVerz, std::string_view Ext)
{
    if (!pfad.ends_with('\\') && !pfad.ends_with('/'))
        pfad += '\\';
    std::set<fs::path> visited;
    ListInto(pfad, gefunden, MitUnterVerz, Ext, visited);
}

void SetGameFolder(const fs::path& folder)
{
    StoredGameFolder() = folder;
}

const fs::path& GameFolder()
{
    return StoredGameFolder();
}

fs::path ResolveGamePath(std::string_view path)
{
    const std::string text = WithForwardSlashes(path);
    fs::path resolved = text.starts_with('/') ? fs::path("/") : GameFolder();
    // Once a component is missing, nothing below it can exist, so the rest is appended as written.
    bool searching = true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view component = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        fs::path exact = resolved / component;
        std::error_code error;
        if (searching && component != ".." && !fs::exists(fs::symlink_status(exact, error))) {
            if (std::optional<std::string> match = FindIgnoringCase(resolved, component)) {
                resolved /= *match;
                continue;
            }
            searching = false;
        }
        resolved = std::move(exact);
    }
    return resolved;
}

fs::path ResolveDataPath(std::string_view path, std::string_view sourceFile)
{
    const std::string text = WithForwardSlashes(path);
    const auto refuse = [&](const char* why) {
        throw LoadError(std::string(sourceFile), "", "",
                        "the file name \"" + std::string(path) + "\" " + why);
    };
    const bool hasDriveLetter = text.size() >= 2 && text[1] == ':' &&
                                ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    if (text.starts_with('/') || hasDriveLetter)
        refuse("is absolute; data files may only name files inside the game folder");

    int depth = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view component = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        depth += component == ".." ? -1 : 1;
        if (depth < 0)
            refuse("leads out of the game folder");
    }
    return ResolveGamePath(path);
}

} // namespace kelvane
