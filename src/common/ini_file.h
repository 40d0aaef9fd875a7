#pragma once
// Windows INI files (config.ini, sets.ini, player.rec, Inv.rec, p.p, q.q) with Windows'
// semantics: section and key names ignore case, values are trimmed and lose one pair of
// enclosing quotes, the first of duplicate sections and keys wins, lines starting with ";" are
// comments. Writing keeps every other line of the file as it was and replaces it atomically.

#include "common/key_value.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class IniFile {
public:
    IniFile() = default;
    // Reads the file honouring a BOM; a missing file gives an empty IniFile (exists() false).
    // One that is there but cannot be read gives an empty IniFile too, with readError() saying
    // why: its owner must not take the defaults for what the file holds, nor write over it.
    explicit IniFile(std::filesystem::path path);
    static IniFile FromLines(const StringList& lines);
    // A data file of the game: as the constructor reads it, except that a file that is there
    // but cannot be read (a FIFO, a device, a link leading out of the game folder) throws a
    // LoadError naming sourceName and why, rather than passing for an empty file.
    static IniFile ReadRequired(std::filesystem::path path, std::string_view sourceName);

    bool exists() const { return exists_; }
    const std::string& readError() const { return readError_; }
    const std::filesystem::path& path() const { return path_; }

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    StringList SectionNames() const;
    StringList KeyNames(std::string_view section) const;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = "") const;
    // A whole decimal integer; anything else ("24px", "", "1e3") gives fallback, so a value
    // that is not what the file means never passes for a number.
    int ReadInteger(std::string_view section, std::string_view key, int fallback = 0) const;
    // "1"/"true"/"yes"/"on" (any case) are true, "0"/"false"/"no"/"off" false, else fallback.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback = false) const;
    // Decimal number with the regional separator; fallback when missing or malformed.
    double ReadFloat(std::string_view section, std::string_view key, double fallback = 0) const;

    // Line breaks in value become blanks: a value can never add lines to the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Where ReadString finds its value, for messages that point into the file: the 1-based line
    // of the key, else of the section's header, else 0. Every line is kept, so this is the line
    // of the file as read, or as it would be saved after writes.
    size_t LineOf(std::string_view section, std::string_view key = "") const;

    StringList ToLines() const;
    // Saves to path(); false with a reason when it cannot be written (the old file is kept).
    bool Save(std::string* error = nullptr) const;

private:
    // Every line of the file is kept, comments and blank lines included, so saving changes only
    // the lines that were written.
    struct Entry {
        std::string key; // empty for a comment, blank or other line without a key
        std::string value;
        std::string line; // the text as read or as last written
    };
    struct Section {
        std::string name;
        std::string header; // the header line; empty for the lines before the first header
        bool hasHeader = false;
        std::vector<Entry> entries;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    std::filesystem::path path_;
    bool exists_ = false;
    std::string readError_;
    std::vector<Section> sections_;
};

} // namespace kelvane
