#pragma once
// File listing and the game folder. The data speaks of paths relative to the game folder,
// written with backslashes, authored on a case-insensitive file system.

#include "common/key_value.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvane {

// Appends pfad + name for every file of pfad (recursively into folders not starting with "."
// when MitUnterVerz) whose extension, dot included, equals Ext ignoring case (any when empty).
// pfad gets a trailing "\" when it ends in neither separator. A missing folder appends nothing;
// a folder reached a second time through a link is not listed again.
void ListFiles(std::string pfad, StringList& gefunden, bool MitUnterVerz, std::string_view Ext);

// The folder every relative data path is resolved against. Set once at start.
void SetGameFolder(const std::filesystem::path& folder);
const std::filesystem::path& GameFolder();

// A path of the data (backslashes or slashes, relative to the game folder, or absolute for
// paths the program itself made) as a filesystem path. Each component that does not exist
// with its exact case is matched case-insensitively within its folder. Nothing is checked.
std::filesystem::path ResolveGamePath(std::string_view path);

// Like ResolveGamePath for a file name that comes from a data file: it must stay inside the
// game folder. An absolute path or one that climbs out with ".." throws LoadError naming
// sourceFile and the offending name.
std::filesystem::path ResolveDataPath(std::string_view path, std::string_view sourceFile);

} // namespace kelvane
