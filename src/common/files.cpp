#include "common/files.h"

#include "common/fatal_error.h"
#include "common/strings.h"

#include <optional>
#include <set>
#include <system_error>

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

} // namespace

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
