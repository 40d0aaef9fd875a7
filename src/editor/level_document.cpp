#include "editor/level_document.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/text_encoding.h"
#include "common/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <system_error>
#include <vector>

namespace kelvane::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlayerFile = "player.rec";
constexpr const char* kInventoryFile = "Inv.rec";

// The level readers resolve picture names against the game folder and end the program on a
// missing file; for the editor both are scoped to one load and a missing file is an error.
class LoadScope {
public:
    explicit LoadScope(const fs::path& gameFolder)
        : previousFolder_(kelvane::GameFolder()),
          previousHandler_(SetFatalErrorHandler([](const std::string& text) { throw FatalError(text); }))
    {
        SetGameFolder(gameFolder);
    }
    ~LoadScope()
    {
        SetFatalErrorHandler(previousHandler_);
        SetGameFolder(previousFolder_);
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    fs::path previousFolder_;
    FatalErrorHandler previousHandler_;
};

// Lines of an optional file beside the level; a file that exists but cannot be read is an error.
bool ReadOptionalFile(const fs::path& path, StringList& lines, std::string& error)
{
    std::error_code ignored;
    if (!fs::exists(path, ignored))
        return true;
    std::string reason;
    if (!ReadTextFile(path, lines, &reason)) {
        error = path.string() + ": " + reason;
        return false;
    }
    return true;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Exchanges two folders in one step where the system can; elsewhere (a file system without
// the exchange) the old folder is moved aside first, which leaves a short window in which a
// crash would leave both beside each other, never a half-written level.
bool ExchangeFolders(const fs::path& a, const fs::path& b, std::string& error)
{
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error = "cannot replace " + a.string() + ": " + std::strerror(errno);
        return false;
    }
#endif
    fs::path aside = a;
    aside += ".old";
    std::error_code code;
    fs::remove_all(aside, code);
    fs::rename(a, aside, code);
    if (code) {
        error = "cannot move " + a.string() + " aside: " + code.message();
        return false;
    }
    fs::rename(b, a, code);
    if (code) {
        fs::rename(aside, a, code);
        error = "cannot put the saved level in place of " + a.string();
        return false;
    }
    fs::rename(aside, b, code);
    return true;
}

enum class EntryKind { Folder, Link, File, Special };

// Every entry below a level folder, by its relative name (forward slashes), without following a
// link; and how the game would find a level file among them.
struct FolderListing {
    std::map<std::string, EntryKind> entries;              // parents before their contents
    std::map<std::string, std::vector<std::string>> names; // folder -> its entries' names

    EntryKind KindOf(const std::string& name) const
    {
        const auto found = entries.find(name);
        return found == entries.end() ? EntryKind::Special : found->second;
    }

    // The name a level path has in the folder: each component as written when it exists, else
    // the smallest name that equals it ignoring case (the one the game reads), else as written.
    // problem gets the name of an entry that stands in the way (a link or file where a folder
    // goes, anything but a regular file where the file goes).
    std::string Resolve(const std::string& path, std::string& problem) const
    {
        std::string current;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string component = path.substr(start, end - start);
            const bool last = end == path.size();
            start = end + 1;
            const std::string prefix = current.empty() ? "" : current + "/";
            std::string name = prefix + component;
            if (!entries.contains(name)) {
                const auto siblings = names.find(current);
                if (siblings != names.end()) {
                    for (const std::string& sibling : siblings->second) {
                        if (Lower(sibling) == Lower(component)) {
                            name = prefix + sibling;
                            break;
                        }
                    }
                }
            }
            if (const auto found = entries.find(name); found != entries.end()) {
                const EntryKind wanted = last ? EntryKind::File : EntryKind::Folder;
                // A link in the level's place is replaced by the file, never written through.
                const bool replaceable = last && found->second == EntryKind::Link;
                if (found->second != wanted && !replaceable) {
                    problem = name;
                    return {};
                }
            }
            current = std::move(name);
        }
        return current;
    }
};

std::optional<FolderListing> ListFolder(const fs::path& folder, std::string& error)
{
    FolderListing listing;
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(folder, code);
         !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        const fs::file_status status = it->symlink_status(code);
        if (code)
            break;
        const std::string name = it->path().lexically_relative(folder).generic_string();
        EntryKind kind = EntryKind::Special;
        if (fs::is_symlink(status))
            kind = EntryKind::Link;
        else if (fs::is_directory(status))
            kind = EntryKind::Folder;
        else if (fs::is_regular_file(status))
            kind = EntryKind::File;
        listing.entries[name] = kind;
        const size_t slash = name.rfind('/');
        listing.names[slash == std::string::npos ? "" : name.substr(0, slash)].push_back(
            slash == std::string::npos ? name : name.substr(slash + 1));
    }
    if (code) {
        error = "cannot read the folder " + folder.string() + ": " + code.message();
        return std::nullopt;
    }
    for (auto& [parent, children] : listing.names)
        std::sort(children.begin(), children.end());
    return listing;
}

// A new, empty folder beside the level to build the saved tree in. One left by a save that was
// cut short is removed first; when that cannot be done, another name is taken, so one leftover
// never blocks every later save.
std::optional<fs::path> MakeStage(const fs::path& level, std::string& error)
{
    const std::string base = "." + level.filename().string();
    std::error_code code;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path stage =
            level.parent_path() / (base + (attempt == 0 ? "" : "." + std::to_string(attempt)) + ".saving");
        fs::remove_all(stage, code);
        if (fs::create_directory(stage, code))
            return stage;
    }
    error = "cannot make a folder beside " + level.string() +
            " to save into: " + (code ? code.message() : std::string("every name is taken"));
    return std::nullopt;
}

} // namespace

std::optional<LevelDocument> LevelDocument::Open(const fs::path& folder, const fs::path& gameFolder,
                                                 std::string& error)
{
    LevelDocument document;
    document.folder_ = fs::absolute(folder).lexically_normal();
    if (document.folder_.has_filename() == false)
        document.folder_ = document.folder_.parent_path();
    document.gameFolder_ = fs::absolute(gameFolder).lexically_normal();
    std::error_code ignored;
    const bool folderForm = fs::exists(document.folder_ / "lvl.rec", ignored);
    if (!folderForm && !fs::exists(document.folder_ / "lvl.arc", ignored)) {
        error = document.folder_.string() + " holds neither lvl.rec nor lvl.arc, so it is no level folder";
        return std::nullopt;
    }
    document.readOnly_ = !folderForm;
    // A level folder that is a link to the author's own folder elsewhere is read (and saved)
    // where it leads; links inside it are held to the game folder as the game holds them.
    std::error_code code;
    fs::path real = fs::canonical(document.folder_, code);
    if (code)
        real = document.folder_;
    try {
        LoadScope scope(document.gameFolder_);
        document.Content.level = folderForm ? LoadLevelRecord(real.string())
                                            : LoadLevelRecord(LevelArchive{(real / "lvl.arc").string()});
    } catch (const FatalError& fatal) {
        error = document.folder_.string() + ": " + fatal.what();
        return std::nullopt;
    } catch (const LoadError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    const LoadScope scope(document.gameFolder_);
    if (!ReadOptionalFile(real / kPlayerFile, document.Content.player, error) ||
        !ReadOptionalFile(real / kInventoryFile, document.Content.inventory, error))
        return std::nullopt;
    document.saved_ = document.Content;
    document.savedFiles_ = document.Files();
    return document;
}

fs::path LevelDocument::GuessGameFolder(const fs::path& levelFolder)
{
    fs::path folder = fs::absolute(levelFolder).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    const fs::path lvl = folder.parent_path();
    std::error_code ignored;
    if (Lower(lvl.filename().string()) != "lvl")
        return {};
    const fs::path game = lvl.parent_path();
    return fs::is_directory(game / "gfx", ignored) ? game : fs::path();
}

int LevelDocument::LevelNumber() const
{
    const std::string name = folder_.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 6)
        return 0;
    return std::stoi(name);
}

LevelFiles LevelDocument::Files() const
{
    LevelFiles files = WriteLevelFiles(Content.level);
    if (!Content.player.empty())
        files[kPlayerFile] = Content.player;
    if (!Content.inventory.empty())
        files[kInventoryFile] = Content.inventory;
    return files;
}

bool LevelDocument::Save(std::string& error)
{
    if (readOnly_) {
        error = "The level was opened from " + (folder_ / "lvl.arc").string() +
                ", which Quillery does not write; save it as a folder instead.";
        return false;
    }
    const LevelFiles files = Files();
    std::error_code code;
    // A level folder that is itself a link is saved where it leads: the link stays a link to
    // the saved level.
    const fs::path real = fs::canonical(folder_, code);
    if (code) {
        error = "cannot read the folder " + folder_.string() + ": " + code.message();
        return false;
    }
    std::optional<FolderListing> listing = ListFolder(real, error);
    if (!listing)
        return false;

    // The existing entry each file of the level replaces, found as the game finds it.
    std::map<std::string, std::string> target; // level path -> name in the folder
    std::set<std::string> owned;               // names in the folder the save replaces
    for (const auto& [path, lines] : files) {
        std::string problem;
        const std::string name = listing->Resolve(path, problem);
        if (!problem.empty()) {
            error = "The level is not saved: " + (real / problem).string() + " is in the way of " + path +
                    " (a link, a file or a folder where the level's "
                    "folder or file goes); move it away and save again.";
            return false;
        }
        target[path] = name;
        owned.insert(name);
    }
    // Files the level had when last saved and has no more are the level's own to remove; only
    // as the regular files the editor wrote.
    for (const auto& [path, lines] : savedFiles_) {
        std::string problem;
        const std::string name = listing->Resolve(path, problem);
        if (!files.contains(path) && problem.empty() && listing->KindOf(name) == EntryKind::File)
            owned.insert(name);
    }

    const std::optional<fs::path> stage = MakeStage(real, error);
    if (!stage)
        return false;
    const auto fail = [&](std::string why) {
        std::error_code ignored;
        fs::remove_all(*stage, ignored);
        error = std::move(why) + "; nothing was saved";
        return false;
    };

    // Every entry the level does not own enters the new tree as it is: folders (empty ones too),
    // links as links (never followed), files and special files as second names of themselves.
    for (const auto& [name, kind] : listing->entries) {
        if (owned.contains(name))
            continue;
        const fs::path from = real / name;
        const fs::path to = *stage / name;
        if (kind == EntryKind::Folder)
            fs::create_directory(to, code);
        else if (kind == EntryKind::Link)
            fs::copy_symlink(from, to, code);
        else
            fs::create_hard_link(from, to, code);
        if (code)
            return fail("cannot keep " + from.string() + ": " + code.message());
    }
    for (const auto& [path, lines] : files) {
        const std::string& name = target.at(path);
        fs::create_directories((*stage / name).parent_path(), code);
        if (code)
            return fail("cannot make the folder of " + (real / name).string() + ": " + code.message());
        const auto before = savedFiles_.find(path);
        const bool unchanged = before != savedFiles_.end() && before->second == lines &&
                               listing->KindOf(name) == EntryKind::File;
        if (unchanged) {
            fs::create_hard_link(real / name, *stage / name, code);
            if (code)
                return fail("cannot keep " + (real / name).string() + ": " + code.message());
            continue;
        }
        std::string reason;
        if (!WriteTextFile(*stage / name, lines, &reason))
            return fail("cannot write " + (real / name).string() + ": " + reason);
    }

    if (!ExchangeFolders(real, *stage, error))
        return fail(error);
    fs::remove_all(*stage, code);
    saved_ = Content;
    savedFiles_ = files;
    return true;
}

bool LevelDocument::FolderHoldsEntries(const fs::path& folder)
{
    std::error_code code;
    fs::directory_iterator entries(folder, code);
    return !code && entries != fs::directory_iterator();
}

bool LevelDocument::SaveAsFolder(const fs::path& target, std::string& error)
{
    const fs::path folder = fs::absolute(target).lexically_normal();
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        error = "cannot make " + folder.string() + ": " + code.message();
        return false;
    }
    // Writing into the folder as it is and then saving "everything changed" reuses Save's
    // all-or-nothing exchange.
    const fs::path previousFolder = folder_;
    const bool previousReadOnly = readOnly_;
    const LevelFiles previousFiles = savedFiles_;
    folder_ = folder;
    readOnly_ = false;
    savedFiles_.clear();
    if (!Save(error)) {
        folder_ = previousFolder;
        readOnly_ = previousReadOnly;
        savedFiles_ = previousFiles;
        return false;
    }
    return true;
}

bool WriteLevelTree(const fs::path& folder, const LevelFiles& files, std::string& error)
{
    for (const auto& [path, lines] : files) {
        std::error_code code;
        fs::create_directories((folder / path).parent_path(), code);
        std::string reason;
        if (code || !WriteTextFile(folder / path, lines, &reason)) {
            error = "cannot write " + (folder / path).string() + ": " + (code ? code.message() : reason);
            return false;
        }
    }
    return true;
}

} // namespace kelvane::editor
