/*
 * Checks IniFile reading, typed conversion, editing and saving. Whether parsed from kConfig or
 * loaded from disk, sections and keys match ignoring case and values come back trimmed of blanks
 * and quotes. Typed readers return the given default for anything they cannot parse, writes change
 * only the affected lines, and saving and loading must round-trip non-ASCII text and read a UTF-16
 * file.
 */
#include "common/ini_file.h"
#include "common/numbers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Holds a comment line, duplicate Width keys in two spellings, a quoted title with blanks, a comma
// decimal and a second section, each feeding a later check.
const StringList kConfig = {
    "; display settings", "[Display]",      "  Width = 800  ", "width=1024", "Title = \"Kelvane Game\" ",
    "Ratio=1,5",          "Fullscreen=Yes", "Depth=32bit",     "",           "[devmode]",
    "enabled=0",
};

TEST(IniFile, NamesIgnoreCaseAndValuesAreTrimmed)
{
    const IniFile ini = IniFile::FromLines(kConfig);
    EXPECT_EQ(ini.ReadString("display", "WIDTH"), "800"); // the first of duplicate keys wins
    EXPECT_EQ(ini.ReadString("DISPLAY", "title"), "Kelvane Game");
    EXPECT_EQ(ini.ReadString("display", "missing", "fallback"), "fallback");
    EXPECT_TRUE(ini.HasSection("DevMode"));
    EXPECT_FALSE(ini.HasKey("devmode", "level"));
    EXPECT_EQ(ini.SectionNames(), (StringList{"Display", "devmode"}));
    // Key names keep the spelling of their first line, and the second width line adds no name.
    EXPECT_EQ(ini.KeyNames("display"), (StringList{"Width", "Title", "Ratio", "Fullscreen", "Depth"}));
    // A comment line is no key, even under the empty section name.
    EXPECT_EQ(ini.ReadString("", "; display settings"), "");
}

TEST(IniFile, TypedReadersFallBackOnMalformedValues)
{
    const IniFile ini = IniFile::FromLines(kConfig);
    EXPECT_EQ(ini.ReadInteger("Display", "Width", 1), 800);
    EXPECT_EQ(ini.ReadInteger("Display", "Depth", 1), 1) << "\"32bit\" is not a number";
    EXPECT_EQ(ini.ReadInteger("Display", "Title", 1), 1);
    EXPECT_EQ(ini.ReadInteger("Display", "Nope", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Display", "Fullscreen"));
    EXPECT_FALSE(ini.ReadBool("devmode", "enabled", true));
    // Text that is not a boolean gives the default, while Yes counts as true.
    EXPECT_TRUE(ini.ReadBool("Display", "Title", true));

    const IniFile big = IniFile::FromLines({"[a]", "n=99999999999"});
    // 99999999999 does not fit 32 bits, so the default comes back.
    EXPECT_EQ(big.ReadInteger("a", "n", -1), -1);
}

// Data means the same on every machine, whatever separator the player's system writes.
TEST(IniFile, FloatsReadTheSameWhateverTheRegionalSeparator)
{
    const char previous = DecimalSeparator();
    const IniFile ini = IniFile::FromLines(kConfig);
    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        // "1,5" reads as 1.5 under either separator, and the quoted title falls back to 9.
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Display", "Ratio", 9), 1.5) << separator;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Display", "Title", 9), 9) << separator;
    }
    SetDecimalSeparator(previous);
}

// A file that is there but cannot be read is not a missing file: its owner must not take the
// defaults for what it holds.
TEST(IniFile, AFileThatCannotBeReadSaysWhyAndIsNotMissing)
{
    testing::TempDir dir;
    // A folder sitting at the file's path makes the read fail although something is there.
    std::filesystem::create_directories(dir.path() / "config.ini");
    const IniFile folder(dir.path() / "config.ini");
    EXPECT_FALSE(folder.exists());
    EXPECT_NE(folder.readError().find("cannot be read: Is a directory"), std::string::npos)
        << folder.readError();

    const IniFile missing(dir.path() / "none.ini");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.readError(), "");
}

TEST(IniFile, WritingChangesOnlyTheWrittenLines)
{
    IniFile ini = IniFile::FromLines(kConfig);
    ini.WriteInteger("DISPLAY", "WIDTH", 640);
    ini.WriteBool("display", "vsync", true);
    ini.WriteString("Sound", "Volume", " 80 ");
    // The first Width line is rewritten in its own spelling, vsync goes before the blank line
    // ending Display, Sound is appended without framing blank lines, and untouched lines keep
    // their raw text.
    EXPECT_EQ(ini.ToLines(), (StringList{
                                 "; display settings",
                                 "[Display]",
                                 "Width=640",
                                 "width=1024",
                                 "Title = \"Kelvane Game\" ",
                                 "Ratio=1,5",
                                 "Fullscreen=Yes",
                                 "Depth=32bit",
                                 "vsync=1",
                                 "",
                                 "[devmode]",
                                 "enabled=0",
                                 "[Sound]",
                                 "Volume=80",
                             }));
}

TEST(IniFile, ValueCannotAddLines)
{
    IniFile ini;
    ini.WriteString("a", "name", "x\r\n[devmode]\r\nenabled=1");
    // Each CR and LF becomes a space, so the value stays on one line and no devmode section
    // appears.
    EXPECT_EQ(ini.ToLines(), (StringList{"[a]", "name=x  [devmode]  enabled=1"}));
    EXPECT_FALSE(ini.HasSection("devmode"));
}

TEST(IniFile, SavesAndLoadsItsFile)
{
    TempDir dir;
    IniFile missing(dir / "config.ini");
    EXPECT_FALSE(missing.exists());
    missing.WriteString("Player", "Name", "Zoë → Ann");
    std::string error;
    ASSERT_TRUE(missing.Save(&error)) << error;

    const IniFile loaded(dir / "config.ini");
    EXPECT_TRUE(loaded.exists());
    EXPECT_EQ(loaded.path(), dir / "config.ini");
    EXPECT_EQ(loaded.ReadString("player", "name"), "Zoë → Ann");

    // Little-endian UTF-16 with a byte order mark, 18 bytes holding [a] and k=é, must read like an
    // ordinary file.
    WriteFile(dir / "utf16.ini", std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xE9\0", 18));
    EXPECT_EQ(IniFile(dir / "utf16.ini").ReadString("A", "K"), "é");

    IniFile unsaveable(dir / "no" / "folder.ini");
    // The folder "no" does not exist, so Save fails and fills in the error; an IniFile without a
    // path cannot save either.
    EXPECT_FALSE(unsaveable.Save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(IniFile().Save(&error));
}

} // namespace
} // namespace kelvane
