#include "editor/level_document.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/text_encoding.h"
#include "common/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <system_error>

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
    try {
        LoadScope scope(document.gameFolder_);
        document.Content.level = folderForm
                                     ? LoadLevelRecord(document.folder_.string())
                                     : LoadLevelRecord(LevelArchive{(document.folder_ / "lvl.arc").string()});
    } catch (const FatalError& fatal) {
        error = document.folder_.string() + ": " + fatal.what();
        return std::nullopt;
    } catch (const LoadError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    if (!ReadOptionalFile(document.folder_ / kPlayerFile, document.Content.player, error) ||
        !ReadOptionalFile(document.folder_ / kInventoryFile, document.Content.inventory, error))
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

    // Which existing files the new tree replaces or drops, found ignoring case as the game
    // finds them; their own spelling is kept.
    std::map<std::string, std::string> existingByLower;
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(folder_, code);
         !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file(code))
            existingByLower[Lower(fs::relative(it->path(), folder_).generic_string())] =
                fs::relative(it->path(), folder_).generic_string();
    }
    if (code) {
        error = "cannot read the folder " + folder_.string() + ": " + code.message();
        return false;
    }
    std::set<std::string> dropped; // lower-case paths the level no longer has
    for (const auto& [path, lines] : savedFiles_) {
        if (!files.contains(path))
            dropped.insert(Lower(path));
    }

    fs::path stage = folder_.parent_path() / ("." + folder_.filename().string() + ".saving");
    fs::remove_all(stage, code);
    fs::create_directories(stage, code);
    if (code) {
        error = "cannot make " + stage.string() + ": " + code.message();
        return false;
    }
    const auto fail = [&](std::string why) {
        std::error_code ignored;
        fs::remove_all(stage, ignored);
        error = std::move(why);
        return false;
    };

    // A file that stays as it is enters the new tree as a second name of the same file; only
    // where the system refuses links is it copied.
    const auto keep = [&](const std::string& name) {
        std::error_code failure;
        fs::create_directories((stage / name).parent_path(), failure);
        fs::create_hard_link(folder_ / name, stage / name, failure);
        if (failure) {
            failure.clear();
            fs::copy_file(folder_ / name, stage / name, failure);
        }
        if (failure)
            return fail("cannot keep " + (folder_ / name).string() + ": " + failure.message());
        return true;
    };

    std::set<std::string> written; // lower-case paths of the new tree
    for (const auto& [path, lines] : files) {
        const std::string lower = Lower(path);
        written.insert(lower);
        const auto existing = existingByLower.find(lower);
        const std::string name = existing != existingByLower.end() ? existing->second : path;
        const auto before = savedFiles_.find(path);
        const bool unchanged =
            before != savedFiles_.end() && before->second == lines && existing != existingByLower.end();
        fs::create_directories((stage / name).parent_path(), code);
        if (unchanged) {
            if (!keep(name))
                return false;
        } else {
            std::string reason;
            if (!WriteTextFile(stage / name, lines, &reason))
                return fail("cannot write " + (folder_ / name).string() + ": " + reason);
        }
    }
    // Whatever else lies in the folder (notes, pictures, an archive) stays.
    for (const auto& [lower, name] : existingByLower) {
        if (written.contains(lower) || dropped.contains(lower))
            continue;
        if (!keep(name))
            return false;
    }

    if (!ExchangeFolders(folder_, stage, error))
        return fail(error);
    fs::remove_all(stage, code);
    saved_ = Content;
    savedFiles_ = files;
    return true;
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
