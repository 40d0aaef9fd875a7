/*
 * Checks the text codec used for files: text that fits Windows-1252 is written in that code page
 * without a byte order mark, anything else as UTF-8 after a mark, and reading picks the decoding
 * by the leading mark, UTF-16 in either byte order included. A streaming decoder must give the
 * same text as decoding at once, lines split at CR LF, LF or CR, and the file helpers write
 * through a temporary file and report failures without touching their output.
 */
#include "common/text_encoding.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each row is checked both ways, so encoding and decoding are exact inverses for these texts; the
// last row shows an undefined code-page byte is kept as its C1 code point and not lost.
TEST(TextEncoding, Windows1252TextRoundTripsThroughItsBytes)
{
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"Größe", "Gr\xF6\xDF"
                  "e"},
        {"é", "\xE9"},
        {"5 € – „gut“", "5 \x80 \x96 \x84gut\x93"},
        {"plain ASCII", "plain ASCII"},
        {"\xC2\x81", "\x81"}, // a byte the code page leaves undefined keeps its C1 code point
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(EncodeText(testCase.text), testCase.bytes);
        EXPECT_EQ(DecodeText(testCase.bytes), testCase.text);
    }
}

TEST(TextEncoding, EveryByteSurvivesDecodingAndEncoding)
{
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    std::string back;
    // Every byte but NUL goes to UTF-8 and back unchanged, so decoding Windows-1252 loses nothing.
    ASSERT_TRUE(Utf8ToWindows1252(Windows1252ToUtf8(bytes), back));
    EXPECT_EQ(back, bytes);
}

TEST(TextEncoding, TextBeyondWindows1252IsWrittenAsUtf8WithBom)
{
    EXPECT_EQ(EncodeText("a → b"), "\xEF\xBB\xBF"
                                   "a → b");
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "a → b"),
              "a → b");
    // One character outside the code page decides for the whole text.
    EXPECT_EQ(EncodeText("Größe →"), "\xEF\xBB\xBF"
                                     "Größe →");
}

TEST(TextEncoding, Utf16FilesDecodeByTheirBom)
{
    // "Zoë 😀" CR LF "x" in both byte orders; the emoji is a surrogate pair.
    const std::string little("\xFF\xFEZ\0o\0\xEB\0 \0\x3D\xD8\x00\xDE\r\0\n\0x\0", 20);
    const std::string big("\xFE\xFF\0Z\0o\0\xEB\0 \xD8\x3D\xDE\x00\0\r\0\n\0x", 20);
    const StringList expected = {"Zoë \U0001F600", "x"};
    EXPECT_EQ(SplitLines(DecodeText(little)), expected);
    EXPECT_EQ(SplitLines(DecodeText(big)), expected);
    // A lone surrogate and a dangling odd byte are marked, not dropped silently.
    EXPECT_EQ(DecodeText(std::string("\xFF\xFE\x00\xD8"
                                     "A\0\x01",
                                     7)),
              "\uFFFDA\uFFFD");
}

TEST(TextEncoding, BytesDecodedPieceByPieceGiveTheTextOfTheWhole)
{
    using namespace std::string_literals;
    const std::string cases[] = {
        ""s,
        "plain text\r\nGr\xF6\xDF"s,
        "\xEF\xBB\xBFUTF-8 \xE2\x86\x92 text"s,
        "\xEF\xBB"s, // a mark begun, never finished: Windows-1252
        "\xEF"s,
        "\xFF"s,
        "\xFE\xFF\x00\x41\xD8\x3D\xDE\x00\x00\x42"s, // UTF-16 BE with a pair
        "\xFF\xFE\x41\x00\x3D\xD8\x00\xDE\x42\x00"s, // UTF-16 LE with a pair
        "\xFF\xFE\x3D\xD8\x41\x00\x00\xDE\x42"s,     // lone surrogates, an odd last byte
        "\xFF\xFE\x3D\xD8"s,                         // a high surrogate at the very end
        "\xFF\xFE"s,
    };
    for (const std::string& bytes : cases) {
        const std::string whole = DecodeText(bytes);
        // Pieces of 1, 2 and 3 bytes cut the mark and surrogate pairs mid-way, so the decoder has
        // to hold partial units between Feed calls; 64 bytes exceeds every case and feeds it
        // whole. Finish must emit whatever is still held, such as a dangling odd byte.
        for (size_t size : {1u, 2u, 3u, 5u, 64u}) {
            TextStreamDecoder decoder;
            std::string text;
            for (size_t at = 0; at < bytes.size(); at += size)
                text += decoder.Feed(std::string_view(bytes).substr(at, size));
            text += decoder.Finish();
            EXPECT_EQ(text, whole) << "pieces of " << size << " bytes of case "
                                   << ::testing::PrintToString(bytes);
        }
    }
}

TEST(TextEncoding, LinesSplitAtEveryKindOfBreak)
{
    // A final break ends the last line without starting an empty one, so "\r\n" alone is one empty
    // line and "" is none; JoinLines puts CR LF after every line, the last one included.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (StringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (StringList{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\r\n"), (StringList{""}));
    EXPECT_EQ(SplitLines(""), StringList{});
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(TextFile, LineWithArrowRoundTripsWithoutLoss)
{
    TempDir dir;
    const StringList lines = {"[main]", "Hinweis=Nach rechts → Größe", ""};
    std::string error;
    // The arrow lies outside Windows-1252, so the whole file becomes UTF-8 with a mark; the empty
    // last line shows as a second CR LF and reads back as an empty line.
    ASSERT_TRUE(WriteTextFile(dir / "a.txt", lines, &error)) << error;
    EXPECT_EQ(ReadFile(dir / "a.txt"), "\xEF\xBB\xBF[main]\r\nHinweis=Nach rechts → Größe\r\n\r\n");
    StringList back;
    ASSERT_TRUE(ReadTextFile(dir / "a.txt", back));
    EXPECT_EQ(back, lines);
}

TEST(TextFile, Windows1252FileIsWrittenWithoutBom)
{
    TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir / "a.txt", {"Größe=1"}));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "Gr\xF6\xDF"
                                       "e=1\r\n");
}

TEST(TextFile, FailuresLeaveLinesAndOldFileAlone)
{
    TempDir dir;
    StringList lines = {"untouched"};
    EXPECT_FALSE(ReadTextFile(dir / "missing.txt", lines));
    // A folder where a file is expected must fail the read just as a missing file does, leaving
    // lines as they were.
    EXPECT_FALSE(ReadTextFile(dir.path(), lines));
    EXPECT_EQ(lines, StringList{"untouched"});

    std::string error;
    EXPECT_FALSE(WriteTextFile(dir / "no" / "such" / "folder.txt", {"x"}, &error));
    EXPECT_NE(error.find("folder.txt"), std::string::npos) << error;

    // A folder in the way of the rename: the write fails and no temporary file stays behind.
    std::filesystem::create_directories(dir / "taken" / "inner");
    EXPECT_FALSE(WriteTextFile(dir / "taken", {"x"}, &error));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // The only entry left is the "taken" folder: the write into missing folders created none of
    // them, and the failed rename left no temporary file.
    EXPECT_EQ(entries, 1u);
}

TEST(TextFile, ReplacesAnExistingFile)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "old\r\n");
    ASSERT_TRUE(WriteTextFile(dir / "a.txt", {"new"}));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new\r\n");
}

} // namespace
} // namespace kelvane
