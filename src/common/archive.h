#pragma once
// The encrypted zip archives: save file, level archives, text-adventure files. Entries are
// INI-style texts, encrypted with traditional PKWARE encryption under one password.

#include "common/key_value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The archive password: a setting whose default is the fixed value every archive was made
// with. Set once at start from the game folder's game.ini [archive] "password" (game) or the
// editor's settings. An empty password restores the default, so no archive is ever written
// without one. The password is a secret: nothing here puts it into a message.
const std::string& ArchivePassword();
void SetArchivePassword(std::string password);
const std::string& DefaultArchivePassword();

// Whose password an archive is opened with. A game's own archives (level archives, text
// adventures) are made by its author with the game's password; the player's save game is the
// program's own and always uses the built-in one, whatever game it belongs to.
enum class ArchiveKey { Game, BuiltIn };

// Reads one entry into List, replacing its contents. Returns false, leaving List unchanged,
// when the archive is missing, empty or damaged, the entry is missing, the password is wrong
// or the entry declares an absurd size. Entry names match exactly, then with either
// separator, then ignoring case.
bool LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List);

// LoadFromArchive with the reason for a false result in error, in plain words naming the
// archive and the entry (missing archive, damaged archive, missing entry, wrong password, ...).
bool ReadArchiveEntry(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                      std::string* error, ArchiveKey key = ArchiveKey::Game);

// Hands the bytes of one entry, as stored, to Sink piece by piece while they are extracted, so
// that memory does not grow with the entry (author tools that print a large entry). The entry is
// found as ReadArchiveEntry finds it. False with the reason when the archive or the entry cannot
// be read, when damage shows part way (pieces before it have been handed on), or when Sink
// returns false (the reason is then Sink's, left in error as Sink put it).
using ArchiveSink = std::function<bool(std::string_view piece)>;
bool StreamArchiveEntry(std::string_view ArchiveName, std::string_view EntryName, const ArchiveSink& Sink,
                        std::string* error = nullptr);

// One archive opened once for many reads: a level's "lvl.arc" is read entry by entry while the
// level loads, and opening it again for every entry would read its directory every time. Reads
// answer as ReadArchiveEntry does (the same names found, the same reasons); an archive that
// cannot be opened makes every read fail with the reason.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view ArchiveName);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool Read(std::string_view EntryName, StringList& List, std::string* error = nullptr);

private:
    struct Open;
    std::unique_ptr<Open> open_;
};

// The editor's variant: failures are reported with the two messages (missing or damaged
// archive; entry that cannot be loaded) through report, and List stays unchanged.
using ArchiveReport = std::function<void(const std::string& message)>;
void LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                     const ArchiveReport& report);

// An entry written from memory: its name in the archive, kept as written ("A0\\o0\\o.rec"), and
// its bytes as stored.
struct ArchiveEntry {
    std::string name;
    std::string bytes;
};

// An entry of text lines, encoded as every text entry and file is (text_encoding.h).
ArchiveEntry TextEntry(std::string name, const StringList& lines);

enum class OtherEntries {
    Keep, // entries of other names stay; same-named ones (ignoring case) are replaced
    Drop, // the archive is made anew of the given entries alone
};

// Writes the entries, encrypted, with the durability of every archive write: the new archive is
// built beside the old one, synced to disk and renamed over it, so a failure at any point leaves
// the old archive as it was. Of entries named alike (ignoring case) the last one counts. Returns
// nullopt once written, otherwise the reason (an empty or too large entry, a damaged archive to
// keep entries of, a disk that refuses the write). Without entries nothing is written: with Keep
// that is success, with Drop a failure, as there is no archive without entries.
[[nodiscard]] std::optional<std::string>
WriteArchiveEntries(std::string_view ArchiveName, std::vector<ArchiveEntry> entries, OtherEntries others);

// WriteArchiveEntries with OtherEntries::Keep on the files' contents, under their bare names.
// Paths may use "\\" as separator. Every file is read before the archive is touched. Returns
// false with a reason in error on failure (a file that cannot be read, a damaged archive, ...).
bool AddToArchive(std::string_view ArchiveName, const StringList& Files, std::string* error = nullptr,
                  ArchiveKey key = ArchiveKey::Game);

// Packs every file below Folder into a new archive (a level's "lvl.arc"), named by its path
// relative to Folder with backslashes ("A0\o0\o.rec"), encrypted. An archive already at
// ArchiveName is replaced as a whole, atomically. False with a reason on failure.
bool PackFolder(std::string_view ArchiveName, const std::filesystem::path& Folder,
                std::string* error = nullptr);

// Entry names of an archive (author tools); false when it cannot be opened.
bool ListArchive(std::string_view ArchiveName, StringList& names, std::string* error = nullptr);

} // namespace kelvane
