/*
 * Works out where a game's data, settings and saves are. LocateGame picks the game folder from the
 * explicit option, from share/kelvane beside the program's parent, or from the program folder
 * itself. It then decides whether the game is installed, reads the archive password from game.ini,
 * and places the player's folders: under the user-dir option, under the XDG base folders plus the
 * game's identifier, or in the game folder. Filesystem tests use error_code overloads, so an
 * unreadable path counts as "no" instead of throwing. An unusable declared identifier, or a
 * missing HOME for an installed game, throws std::runtime_error with a message meant for the
 * player.
 */
#include "game/shell/game_folders.h"

#include "common/ini_file.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace kelvane {

namespace {

// A folder counts as a game when it has an lvl subfolder.
bool HoldsGame(const std::filesystem::path& folder)
{
    std::error_code unknown;
    return std::filesystem::is_directory(folder / "lvl", unknown);
}

// Gives false when either path is missing or the two cannot be compared.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code unknown;
    return std::filesystem::equivalent(a, b, unknown);
}

bool UnderSystemPrefix(const std::filesystem::path& folder)
{
    std::error_code unknown;
    // Links and ".." in the existing part are resolved, so a link into /usr/ counts as well. On
    // failure, the path is tested as given.
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, unknown);
    const std::string text = (unknown ? folder : real).string();
    return text.starts_with("/usr/");
}

// The identifier becomes a folder name: it may not name another folder or climb out.
bool UsableIdentifier(const std::string& id)
{
    // At most 100 characters of ASCII letters, digits, '.', '-' and '_', and neither "." nor "..".
    // No path separator can get through.
    if (id.empty() || id == "." || id == ".." || id.size() > 100)
        return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

std::string GameIdentifier(const std::filesystem::path& game)
{
    const IniFile declaration(game / "game.ini");
    const std::string declared = declaration.ReadString("game", "id");
    if (!declared.empty()) {
        if (!UsableIdentifier(declared))
            throw std::runtime_error("The game's identifier \"" + declared + "\" in \"" +
                                     (game / "game.ini").string() +
                                     "\" cannot name a folder: use letters, digits, '.', '-' and '_' only.");
        return declared;
    }
    // A path ending in a separator has an empty filename, so its parent's name is used:
    // "/usr/share/kelvane/" gives "kelvane". A folder name that is not usable, one with a space
    // for example, becomes "game".
    const std::string name =
        game.filename().empty() ? game.parent_path().filename().string() : game.filename().string();
    return UsableIdentifier(name) ? name : "game";
}

// $XDG_..._HOME, or its default below the home folder.
std::filesystem::path BaseFolder(const EnvironmentReader& environment, const char* variable,
                                 const char* fallback)
{
    // Example: XDG_CONFIG_HOME unset and HOME=/home/p give /home/p/.config.
    const std::string set = environment(variable);
    // A relative value would depend on the folder the game happens to start in: ignored, as
    // other Linux programs ignore it.
    if (!set.empty() && set.front() == '/')
        return set;
    const std::string home = environment("HOME");
    if (home.empty())
        throw std::runtime_error(
            std::string("The game is installed, so it keeps its settings and saves in your home "
                        "folder, but neither HOME nor ") +
            variable + " is set.");
    return std::filesystem::path(home) / fallback;
}

} // namespace

std::string ReadEnvironment(const std::string& name)
{
    // An unset variable reads as empty, the same as one set to "".
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

GameDeclaration ReadGameDeclaration(const std::filesystem::path& game)
{
    const IniFile declaration(game / "game.ini");
    return GameDeclaration{.name = declaration.ReadString("game", "name"),
                           .icon = declaration.ReadString("game", "icon")};
}

GameFolders LocateGame(const std::optional<std::filesystem::path>& gameDir,
                       const std::optional<std::filesystem::path>& userDir,
                       const std::filesystem::path& program, const EnvironmentReader& environment)
{
    // `program` is the executable's folder, so /usr/bin gives /usr/share/kelvane.
    const std::filesystem::path shared = program.parent_path() / "share" / "kelvane";
    GameFolders folders;
    // The explicit folder wins. The shared folder is chosen only when the program's folder holds
    // no lvl and the shared one does.
    if (gameDir)
        folders.game = *gameDir;
    else if (!HoldsGame(program) && HoldsGame(shared))
        folders.game = shared;
    else
        folders.game = program;
    // Installed means the chosen folder is the shared one or lies under /usr/.
    folders.installed = SameFolder(folders.game, shared) || UnderSystemPrefix(folders.game);
    // Declared beside the data it opens, so an installed game ships it with its archives.
    folders.archivePassword = IniFile(folders.game / "game.ini").ReadString("archive", "password");

    if (userDir) {
        // One user folder serves for both config.ini and sav\.
        folders.config = folders.save = *userDir;
    } else if (folders.installed) {
        const std::string id = GameIdentifier(folders.game);
        folders.config = BaseFolder(environment, "XDG_CONFIG_HOME", ".config") / "kelvane" / id;
        folders.save = BaseFolder(environment, "XDG_DATA_HOME", ".local/share") / "kelvane" / id;
    } else {
        folders.config = folders.save = folders.game;
    }
    return folders;
}

} // namespace kelvane
