// Entry points for the helpers and readers that work on text alone.

#include "common/colors.h"
#include "common/fatal_error.h"
#include "common/ini_file.h"
#include "common/key_value.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "terminals/font_info.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace kelvane::fuzz {

namespace {

// A few names the text itself uses, so lookups hit its sections and keys, not only misses.
struct Names {
    std::vector<std::string> sections{"main", ""};
    std::vector<std::string> keys{"Level", ""};
};

Names NamesIn(const StringList& lines)
{
    Names names;
    for (const std::string& line : lines) {
        if (names.sections.size() < 8 && line.size() >= 2 && line.front() == '[') {
            const size_t close = line.find(']');
            if (close != std::string::npos)
                names.sections.push_back(line.substr(1, close - 1));
        }
        // A key that begins with "[" makes its own line a header (as the format says of variable
        // names), so it is no key to write.
        const size_t equals = line.find('=');
        if (names.keys.size() < 8 && equals != std::string::npos && !line.starts_with('['))
            names.keys.push_back(line.substr(0, equals));
    }
    return names;
}

std::string WithoutLineBreaks(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != '\r' && c != '\n'; });
    return out;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view delimiter)
{
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += delimiter;
        joined += pieces[i];
    }
    return joined;
}

} // namespace

void KeyValueText(std::string_view data)
{
    const StringList lines = SplitLines(DecodeText(data));
    const Names names = NamesIn(lines);
    for (const std::string& section : names.sections) {
        const StringList keys = getConfigSection(lines, section);
        for (const std::string& key : names.keys) {
            const std::string value = getConfigValue(lines, section, key);
            getConfigInt(lines, section, key);
            getConfigFloat(lines, section, key);
            getConfigBool(lines, section, key);
            HTMLToColor(value);

            // What is written into a section is what reads back from it.
            StringList written = lines;
            writeConfigValue(written, section, key, "v");
            if (getConfigValue(written, section, key) != "v")
                PropertyFailed("writeConfigValue of [" + section + "] " + key + " does not read back");
        }
        for (const std::string& key : keys)
            getConfigValue(lines, section, key);
    }
    for (const std::string& line : lines) {
        HTMLToColor(line);
        ColorNameToColor(line);
    }
}

void TextSplitting(std::string_view data)
{
    if (data.size() < 3)
        return;
    const int maxColumn = static_cast<signed char>(data[0]);
    const int limit = static_cast<signed char>(data[1]);
    const size_t delimiterLength = std::min<size_t>(static_cast<unsigned char>(data[2]) % 4, data.size() - 3);
    const std::string_view delimiter = data.substr(3, delimiterLength);
    const std::string_view text = data.substr(3 + delimiterLength);

    // Wrapping only ever adds line breaks.
    const std::string wrapped = WrapLines(text, maxColumn);
    if (WithoutLineBreaks(wrapped) != WithoutLineBreaks(text))
        PropertyFailed("WrapLines changed the text beyond its line breaks");

    // The pieces joined with the delimiter give the text back (less a trailing delimiter).
    const std::vector<std::string> pieces = SplitString(delimiter, text, limit);
    if (text.empty() || limit < 0) {
        if (!pieces.empty())
            PropertyFailed("SplitString of nothing gave pieces");
        return;
    }
    if (limit > 0 && pieces.size() > static_cast<size_t>(limit))
        PropertyFailed("SplitString gave more pieces than its limit");
    const std::string joined = Join(pieces, delimiter);
    if (joined != text && joined + std::string(delimiter) != text)
        PropertyFailed("SplitString's pieces do not make up the text");
}

void IniText(std::string_view data)
{
    const StringList lines = SplitLines(DecodeText(data));
    IniFile ini = IniFile::FromLines(lines);
    // Nothing written, nothing changed: every line of the file survives.
    if (ini.ToLines() != lines)
        PropertyFailed("an INI file read and written unchanged lost or changed lines");

    StringList sections = ini.SectionNames();
    sections.resize(std::min<size_t>(sections.size(), 8));
    sections.push_back("main");
    for (const std::string& section : sections) {
        StringList keys = ini.KeyNames(section);
        keys.resize(std::min<size_t>(keys.size(), 8));
        keys.push_back("Count");
        for (const std::string& key : keys) {
            ini.ReadString(section, key);
            ini.ReadInteger(section, key, -1);
            ini.ReadBool(section, key);
            ini.ReadFloat(section, key);
        }
        // A written value is read back, also after the file has been written and read again.
        IniFile changed = ini;
        changed.WriteString(section, keys.front(), "v");
        const IniFile reread = IniFile::FromLines(changed.ToLines());
        if (changed.ReadString(section, keys.front()) != "v" ||
            reread.ReadString(section, keys.front()) != "v")
            PropertyFailed("WriteString of [" + section + "] " + keys.front() + " does not read back");
    }
}

void FontDescription(std::string_view data)
{
    InstallFatalErrorHandler();
    const StringList lines = SplitLines(DecodeText(data));
    try {
        const TFontInfo font(lines, "fnt\\fuzz.cfi");
        if (font.Width() <= 0 || font.Height() <= 0)
            PropertyFailed("a font with a tile size below one pixel was accepted");
        if (font.Chars().size() != font.Indices().size())
            PropertyFailed("characters and glyph numbers differ in number");
        for (size_t i = 0; i < font.Chars().size(); ++i) {
            const char32_t character = font.Chars()[i];
            if (!font.CharSet().test(character % 256))
                PropertyFailed("a character of the font is missing from its character set");
            // The first entry of a character decides its glyph.
            const auto first = std::find(font.Chars().begin(), font.Chars().end(), character);
            if (font.IndexOf(character) != font.Indices()[static_cast<size_t>(first - font.Chars().begin())])
                PropertyFailed("IndexOf does not give the first glyph of a character");
        }
    } catch (const LoadError&) {
    }
}

} // namespace kelvane::fuzz
