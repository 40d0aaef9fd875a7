#pragma once
// What the fuzz entry points share: a scratch folder, the text bundle that stands for the
// entries of an archive, and archives written the way the game's data is packed.
//
// A bundle is text whose lines "@@name" start an entry called name; the lines up to the next
// such line are its content (joined with CR LF). Inputs that start with "PK" are taken as the
// bytes of a zip archive instead, so the fuzzer works on both the archive layer and the texts
// inside, which the archive's encryption would otherwise hide from its mutations.

#include "common/archive.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::fuzz {

// One entry of a bundle: its name and its bytes, as an archive holds them.
using BundleEntry = ArchiveEntry;

// Whether the input is taken as a zip archive rather than a bundle.
bool IsZipBytes(std::string_view data);
std::vector<BundleEntry> ParseBundle(std::string_view data);

// A folder of this process, emptied at start, in memory where the system offers it.
const std::filesystem::path& ScratchFolder();
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Writes a zip archive holding the entries under their names (backslashes kept as written),
// each encrypted with the archive password, through the game's archive writer: of names alike
// ignoring case the last one counts, and entries without a name are left out. Throws
// std::runtime_error when no archive can be written (a full disk). Without named entries the
// file is empty, as libzip writes nothing for an archive without entries.
void WriteEncryptedZip(const std::filesystem::path& path, const std::vector<BundleEntry>& entries);

// The archive at path: the input itself, or the bundle packed.
void WriteArchiveInput(const std::filesystem::path& path, std::string_view data);

// Fatal errors throw kelvane::FatalError, as in the tests: they are an expected outcome of
// damaged data, not a fault. Call once per process; harmless to call again.
void InstallFatalErrorHandler();

// The demo game's folder (data/ of the source tree).
std::filesystem::path DemoDataFolder();

// Places the demo game's folder or file from (a path below DemoDataFolder) at to, inside a
// game folder being made: as second names of the demo's files where the file system allows
// (quick, and the game never writes them), else as a copy. Never as links, which the game
// refuses for leading out of its folder.
void PlaceDemoFiles(const std::filesystem::path& from, const std::filesystem::path& to);

// Stops the run with a message: a property of the code under test does not hold.
[[noreturn]] void PropertyFailed(const std::string& what);

} // namespace kelvane::fuzz
