/*
 * Holds an INI file as sections of entries that each keep their original text, so reading looks
 * values up by name while saving writes back every line, changed or not. The constructor or
 * FromLines parses lines into sections_, the first of them headerless for the lines before any
 * header. Every lookup goes through FindSection and FindEntry, which return the first
 * case-insensitive match. WriteString edits or inserts an entry's line in place, ToLines and Save
 * put the lines back together in the same order, and LineOf counts lines exactly as ToLines emits
 * them.
 */
#include "common/ini_file.h"

#include "common/fatal_error.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/text_encoding.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kelvane {

namespace {

// Strips one pair only when both ends hold the same quote character: "\"a\"" gives a, while "'a\""
// and a lone "\"" stay as they are.
std::string_view WithoutEnclosingQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string KeyLine(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append("=").append(value);
    return line;
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path))
{
    StringList lines;
    std::string error;
    if (!ReadTextFile(path_, lines, &error)) {
        // Missing is a first start; anything else (a folder, no permission) is not.
        std::error_code unknown;
        // A failed existence check (unknown set) counts as unreadable too, so only a file known to
        // be missing leaves readError_ empty.
        if (std::filesystem::exists(path_, unknown) || unknown)
            readError_ = "\"" + path_.string() + "\" cannot be read: " + error + ".";
        return;
    }
    // Only the parsed sections are taken; path_ set above stays, since FromLines makes an IniFile
    // without one.
    sections_ = FromLines(lines).sections_;
    exists_ = true;
}

IniFile IniFile::ReadRequired(std::filesystem::path path, std::string_view sourceName)
{
    IniFile ini(std::move(path));
    if (!ini.readError_.empty())
        throw LoadError(std::string(sourceName), "", "", ini.readError_);
    return ini;
}

IniFile IniFile::FromLines(const StringList& lines)
{
    IniFile ini;
    // The headerless first section collects the lines before any header, so ToLines gives them
    // back first and FindSection never matches it.
    ini.sections_.push_back(Section{});
    for (const std::string& line : lines) {
        const std::string_view text = Trim(line);
        if (text.starts_with('[')) {
            const size_t close = text.find(']');
            // The name runs to the first "]", or to the line's end when there is none: "[Main] ;
            // x" and "[Main" both give "Main".
            const std::string_view name = text.substr(1, close == std::string_view::npos ? close : close - 1);
            ini.sections_.push_back(Section{std::string(Trim(name)), line, true, {}});
            continue;
        }
        Entry entry{"", "", line};
        const size_t equals = text.find('=');
        // A comment, a line without "=" and "=x" all keep an empty key; FindEntry never matches an
        // empty key, so these lines are only carried along for saving.
        if (!text.starts_with(';') && equals != std::string_view::npos) {
            entry.key = Trim(text.substr(0, equals));
            entry.value = WithoutEnclosingQuotes(Trim(text.substr(equals + 1)));
        }
        ini.sections_.back().entries.push_back(std::move(entry));
    }
    return ini;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    // Shares the const search; the cast only restores the non-constness this call already had.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    for (const Section& section : sections_) {
        if (section.hasHeader && EqualsIgnoreCase(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(std::string_view section, std::string_view key) const
{
    const Section* found = FindSection(section);
    if (!found || key.empty())
        return nullptr;
    for (const Entry& entry : found->entries) {
        if (EqualsIgnoreCase(entry.key, key))
            return &entry;
    }
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const
{
    return FindEntry(section, key) != nullptr;
}

// Counts lines as ToLines emits them: a header only when the section has one, then each entry,
// returning the header's line when the key is missing or empty. For "; c", "[A]", "k=1" this gives
// 3 for ("A", "k"), 2 for ("A") and 0 for a missing section.
size_t IniFile::LineOf(std::string_view section, std::string_view key) const
{
    const Section* found = FindSection(section);
    const Entry* entry = FindEntry(section, key);
    size_t line = 0;
    for (const Section& candidate : sections_) {
        if (candidate.hasHeader)
            ++line;
        if (&candidate == found && !entry)
            return line;
        for (const Entry& e : candidate.entries) {
            ++line;
            if (&e == entry)
                return line;
        }
    }
    return 0;
}

StringList IniFile::SectionNames() const
{
    StringList names;
    for (const Section& section : sections_) {
        // FindSection returns the first of same-named sections, so each name is listed once,
        // spelled as in its first header.
        if (section.hasHeader && FindSection(section.name) == &section)
            names.push_back(section.name);
    }
    return names;
}

StringList IniFile::KeyNames(std::string_view section) const
{
    StringList names;
    const Section* found = FindSection(section);
    if (!found)
        return names;
    for (const Entry& entry : found->entries) {
        // Likewise each key is listed once, spelled as in its first entry; keyless lines are
        // skipped.
        if (!entry.key.empty() && FindEntry(section, entry.key) == &entry)
            names.push_back(entry.key);
    }
    return names;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const
{
    const Entry* entry = FindEntry(section, key);
    return std::string(entry ? std::string_view(entry->value) : fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const Entry* entry = FindEntry(section, key);
    if (!entry)
        return fallback;
    return ParseInt32(entry->value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    const Entry* entry = FindEntry(section, key);
    if (!entry)
        return fallback;
    for (const char* yes : {"1", "true", "yes", "on"}) {
        if (EqualsIgnoreCase(entry->value, yes))
            return true;
    }
    for (const char* no : {"0", "false", "no", "off"}) {
        if (EqualsIgnoreCase(entry->value, no))
            return false;
    }
    return fallback;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const
{
    const Entry* entry = FindEntry(section, key);
    return entry ? ParseDecimal(entry->value).value_or(fallback) : fallback;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Trimmed because reading trims values too; each CR or LF becomes a blank, so "a\nb" is stored
    // as "a b".
    std::string cleanValue(Trim(value));
    std::replace_if(
        cleanValue.begin(), cleanValue.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');

    Section* found = FindSection(section);
    if (!found) {
        // A new section goes at the end of the file, its header made from the name as given.
        sections_.push_back(Section{std::string(section), "[" + std::string(section) + "]", true, {}});
        found = &sections_.back();
    }
    for (Entry& entry : found->entries) {
        // The first matching entry, the one FindEntry reads, is rewritten with its own key
        // spelling; the line is built before cleanValue is moved into value, since the other order
        // would write an empty value.
        if (!entry.key.empty() && EqualsIgnoreCase(entry.key, key)) {
            entry.line = KeyLine(entry.key, cleanValue);
            entry.value = std::move(cleanValue);
            return;
        }
    }
    // After the section's last non-blank line, so blank lines that separate it from the next
    // section stay below.
    auto position = found->entries.end();
    // With entries "a=1", "", "" the position stops at index 1, so the new line follows "a=1" and
    // both blank lines stay below it.
    while (position != found->entries.begin() && Trim(std::prev(position)->line).empty())
        --position;
    found->entries.insert(position, Entry{std::string(key), cleanValue, KeyLine(key, cleanValue)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

StringList IniFile::ToLines() const
{
    StringList lines;
    for (const Section& section : sections_) {
        if (section.hasHeader)
            lines.push_back(section.header);
        for (const Entry& entry : section.entries)
            lines.push_back(entry.line);
    }
    return lines;
}

bool IniFile::Save(std::string* error) const
{
    // An IniFile from FromLines or the default constructor has no path to save to.
    if (path_.empty()) {
        if (error)
            *error = "the settings have no file to be saved to";
        return false;
    }
    return WriteTextFile(path_, ToLines(), error);
}

} // namespace kelvane
