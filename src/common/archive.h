#pragma once
// The encrypted zip archives: save file, level archives, text-adventure files. Entries are
// INI-style texts, encrypted with traditional PKWARE encryption under one password.

#include "common/key_value.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvane {

// The archive password: a setting whose default is the fixed value every archive was made
// with. Set once at start from config.ini [archive] "password" (game) or the editor's settings.
// An empty password restores the default, so no archive is ever written without one. The
// password is a secret: nothing here puts it into a message.
const std::string& ArchivePassword();
void SetArchivePassword(std::string password);
const std::string& DefaultArchivePassword();

// Reads one entry into List, replacing its contents. Returns false, leaving List unchanged,
// when the archive is missing, empty or damaged, the entry is missing, the password is wrong
// or the entry declares an absurd size. Entry names match exactly, then with either
// separator, then ignoring case.
bool LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List);

// LoadFromArchive with the reason for a false result in error, in plain words naming the
// archive and the entry (missing archive, damaged archive, missing entry, wrong password, ...).
bool ReadArchiveEntry(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                      std::string* error);

// The editor's variant: failures are reported with the two messages (missing or damaged
// archive; entry that cannot be loaded) through report, and List stays unchanged.
using ArchiveReport = std::function<void(const std::string& message)>;
void LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                     const ArchiveReport& report);

// Adds the files under their bare names, encrypted; entries of the same name (ignoring case)
// are replaced, others kept. Paths may use "\\" as separator. The archive is written beside
// the old one and renamed over it, so a failure leaves the old archive intact. Returns false
// with a reason in error on failure (a file that cannot be read, a damaged archive, ...).
bool AddToArchive(std::string_view ArchiveName, const StringList& Files, std::string* error = nullptr);

// Packs every file below Folder into a new archive (a level's "lvl.arc"), named by its path
// relative to Folder with backslashes ("A0\o0\o.rec"), encrypted. An archive already at
// ArchiveName is replaced as a whole, atomically. False with a reason on failure.
bool PackFolder(std::string_view ArchiveName, const std::filesystem::path& Folder, std::string* error = nullptr);

// Entry names of an archive (author tools); false when it cannot be opened.
bool ListArchive(std::string_view ArchiveName, StringList& names, std::string* error = nullptr);

} // namespace kelvane
