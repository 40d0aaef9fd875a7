#pragma once
// File listing and the game folder. The data speaks of paths relative to the game folder,
// written with backslashes, authored on a case-insensitive file system.

#include "common/key_value.h"

#include <cstdint>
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

// The largest data file any reader takes in whole (texts, sounds, pictures, archives): far above
// anything a game ships, far below what would exhaust memory.
inline constexpr uint64_t kMaxDataFileBytes = 256ull * 1024 * 1024;

// Why the file at path must not be read as data, in words (callers name the file); empty when it
// may be read.
// Only a regular file may: a folder, FIFO, device or socket is refused at once (a FIFO would
// block the reader for good, a device such as /dev/zero never ends). A path that lies inside
// the game folder must also end inside it, so a link that leads out is refused. A file larger
// than maxBytes is refused before anything is read. A missing file gives the system's own
// "No such file or directory".
std::string DataFileProblem(const std::filesystem::path& path, uint64_t maxBytes = kMaxDataFileBytes);

// Opens the file for reading after the checks of DataFileProblem, made on the file actually
// opened. A descriptor the caller closes, or -1 with the reason in problem.
int OpenDataFile(const std::filesystem::path& path, std::string& problem,
                 uint64_t maxBytes = kMaxDataFileBytes);

// Reads the whole file through OpenDataFile. False with the reason in problem (bytes untouched).
bool ReadDataFile(const std::filesystem::path& path, std::string& bytes, std::string& problem,
                  uint64_t maxBytes = kMaxDataFileBytes);

} // namespace kelvane
