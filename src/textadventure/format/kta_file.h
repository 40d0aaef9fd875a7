#pragma once
// The ".kta" text-adventure file: a password-protected zip archive whose entries are INI-style
// string lists. The game's interpreter and the editor both read it through this file; the
// editor writes it.
//
// Sections:
//   [entries]  WriteTextAdventure / WriteKeywordEntry and ReadTextAdventure work on entries
//              in memory, written and read with the key-value helpers line for line.
//   [checks]   FindStorageProblem: what the layout cannot hold.
//   [archive]  LoadTextAdventure / SaveTextAdventure on a real archive.
//
// Entries: "main" (counts, variables), "it" (welcome text), "ia" (initial actions), "e" + i
// (common error message i), "ke" + i (wrong-syntax message of keyword i), "k" + i (keyword i).

#include "common/key_value.h"
#include "textadventure/format/kta_check.h"
#include "textadventure/format/text_adventure.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// [entries] ----------------------------------------------------------------------------------

struct KtaEntry {
    std::string name;
    StringList lines;
};

// Every entry of the document, in the order the editor writes them: "main", "it", "ia", each
// "e" + i, then "ke" + i and "k" + i for each keyword.
std::vector<KtaEntry> WriteTextAdventure(const TextAdventureDocument& document);

// The entry "k" + i of one keyword (its wrong-syntax message goes to "ke" + i separately).
StringList WriteKeywordEntry(const TTAKeyword& keyword);

// Fills lines with the named entry; returns false with a message for the user in error when
// the entry cannot be read.
using KtaEntryReader =
    std::function<bool(const std::string& entryName, StringList& lines, std::string& error)>;

// Reads a document, driven by the counts it holds; entries beyond the counts are ignored.
// Counts never size anything before the items they count have been found, so an absurd count
// fails on the first missing item instead of allocating. Throws LoadError, naming sourceName,
// the entry, section and key, for a missing entry, a missing, negative or non-numeric count or
// Typ, or fewer conditions than a set announces. A missing value key (such as "Par1") reads as
// empty.
TextAdventureDocument ReadTextAdventure(const KtaEntryReader& readEntry, std::string_view sourceName);

// [checks] -----------------------------------------------------------------------------------

// The first text of the document that would not read back as written, as a sentence for the
// author; nullopt when the whole document can be stored. Every value is one line, so no text
// may hold a line break. Variables and conditions are stored as Name=Value lines whose key is
// cut at the last "=": a name must be non-empty, must not begin with "[" (it would end the
// section) and must not contain "="; a value must not contain "="; a name may occur only once
// among the variables and within one condition set.
std::optional<std::string> FindStorageProblem(const TextAdventureDocument& document);

// Where the writer stores a place of the document: its entry, and the section and key of the
// line that holds it. Entries of plain lines (messages, the welcome text) have no sections;
// there line is the 1-based line within the entry. A condition set names its section only,
// as a place does not say which of its conditions is meant.
struct KtaStoredPlace {
    std::string entry;
    std::string section;
    std::string key;
    size_t line = 0;
};
KtaStoredPlace StoredPlace(const KtaPlace& place, const TextAdventureDocument& document);

// [archive] ----------------------------------------------------------------------------------

enum class TextAdventureLoadStatus {
    Loaded,
    FileMissing, // no such file
    Damaged,     // an archive that cannot be read, a missing entry, a malformed count
};

struct TextAdventureLoadResult {
    TextAdventureLoadStatus status = TextAdventureLoadStatus::Loaded;
    TextAdventureDocument document; // the whole document when Loaded, otherwise empty
    std::string error;              // what failed and where, for the user; empty when Loaded
};

// Reads a ".kta" archive with the archive password. Nothing is partly loaded: on failure the
// result holds an empty document.
TextAdventureLoadResult LoadTextAdventure(const std::filesystem::path& archive);

// Writes the entries into the archive (same-named entries are replaced, others stay; an older,
// longer document's extra entries are ignored by readers). A document with a storage problem is
// refused. On failure returns false with the reason in error, and the archive is left as it was.
bool SaveTextAdventure(const std::filesystem::path& archive, const TextAdventureDocument& document,
                       std::string* error = nullptr);

} // namespace kelvane
