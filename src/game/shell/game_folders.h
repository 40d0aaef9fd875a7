#pragma once
// Where a game's files are: the game folder (read only for an installed game) and the folders
// that hold the player's own files, config.ini and sav\.
//
// A game folder beside the program, or one named on the command line, keeps the player's files
// inside it as it always has. A game installed with the system (found in the installed
// share/kelvane/, or lying under /usr/) keeps them where Linux programs keep such files:
// config.ini in $XDG_CONFIG_HOME/kelvane/<game>/ and sav\ in $XDG_DATA_HOME/kelvane/<game>/,
// <game> being the identifier the folder's "game.ini" declares ([game] id=...) or the folder's
// own name.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvane {

struct GameFolders {
    std::filesystem::path game;   // gfx\, lvl\, fnt\, ... (read only when installed)
    std::filesystem::path config; // holds config.ini
    std::filesystem::path save;   // holds sav\ .
    bool installed = false;
    // The password the game's own archives (level archives, text adventures) were made with:
    // game.ini's [archive] "password"; empty for the built-in one. A secret: never shown.
    std::string archivePassword;
};

// Reads an environment variable; empty when unset.
using EnvironmentReader = std::function<std::string(const std::string& name)>;
std::string ReadEnvironment(const std::string& name);

// What the game folder's "game.ini" says of the game beyond its identifier; each empty where it
// says nothing.
struct GameDeclaration {
    std::string name; // [game] name: the window's caption
    std::string icon; // [game] icon: a picture in the game folder, the window's icon
};
GameDeclaration ReadGameDeclaration(const std::filesystem::path& game);

// gameDir: --game-dir, userDir: --user-dir (both folders for the player's files), program:
// the folder of the executable. Throws std::runtime_error with a message for the player when
// the game's identifier is unusable or no home folder is known.
GameFolders LocateGame(const std::optional<std::filesystem::path>& gameDir,
                       const std::optional<std::filesystem::path>& userDir,
                       const std::filesystem::path& program,
                       const EnvironmentReader& environment = ReadEnvironment);

} // namespace kelvane
