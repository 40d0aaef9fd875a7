/*
 * Converts the stored bytes of text files to UTF-8 lines and back. Decoding chooses a form from a
 * leading byte-order mark, falling back to Windows-1252 through the 32-entry table.
 * TextStreamDecoder makes the same choice for data that arrives in pieces, keeping undecided or
 * partial bytes in pending_. Encoding tries Windows-1252 first, then UTF-8 with a mark.
 * ReadTextFile runs ReadDataFile, DecodeText and SplitLines; WriteTextFile runs JoinLines and
 * EncodeText, then writes, syncs and renames a temporary file.
 */
#include "common/text_encoding.h"

#include "common/files.h"
#include "common/utf8.h"
#include "common/write_steps.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kelvane {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined keep their C1
// code point, so any byte sequence survives a decode and encode unchanged.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool CodePointToWindows1252(char32_t codePoint, char& byte)
{
    // Other code points are looked up in the table, and index + 0x80 is the byte. A code point
    // from 0x80 to 0x9F that the table lacks has no byte, which sends EncodeText to UTF-8.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<char>(codePoint);
        return true;
    }
    for (size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == codePoint) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Decodes the UTF-16 units of bytes into out and returns how many bytes it used. Unless last,
// it stops before an odd byte at the end or a high surrogate whose partner may come next.
size_t DecodeUtf16(std::string_view bytes, bool bigEndian, bool last, std::string& out)
{
    const auto unitAt = [&](size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // A high surrogate followed by a low one becomes one code point above 0xFFFF. One at the
        // end of a non-last piece stops decoding at i, leaving two or three bytes for later.
        // Otherwise it is replaced and the next unit is decoded alone.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 < bytes.size()) {
                const char32_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    utf8::Append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            } else if (!last) {
                return i;
            }
        }
        // A lone surrogate has no UTF-8 form; the replacement character marks the damage.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        utf8::Append(out, unit);
    }
    // On the last piece an odd trailing byte becomes one replacement character and counts as used.
    if (i < bytes.size() && last) {
        utf8::Append(out, 0xFFFD);
        i = bytes.size();
    }
    return i;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    DecodeUtf16(bytes, bigEndian, true, out);
    return out;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // ASCII, the bulk of any text, is copied a run at a time.
    size_t i = 0;
    while (i < bytes.size()) {
        size_t run = i;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        out.append(bytes.data() + i, run - i);
        if (run == bytes.size())
            break;
        const auto byte = static_cast<unsigned char>(bytes[run]);
        // 0x80..0x9F take table entry byte - 0x80. 0xA0..0xFF keep their value as a code point, so
        // 0xE9 becomes U+00E9, two UTF-8 bytes.
        utf8::Append(out, byte < 0xA0 ? kHighControlRange[byte - 0x80] : char32_t{byte});
        i = run + 1;
    }
    return out;
}

bool Utf8ToWindows1252(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const utf8::Decoded decoded = utf8::DecodeAt(text, pos);
        char byte;
        // Stops at the first invalid byte or unmappable character.
        if (!decoded.valid || !CodePointToWindows1252(decoded.codePoint, byte))
            return false;
        out += byte;
        pos += decoded.length;
    }
    return true;
}

std::string DecodeText(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom))
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16ToUtf8(bytes.substr(2), true);
    return Windows1252ToUtf8(bytes);
}

std::string TextStreamDecoder::Feed(std::string_view bytes)
{
    return Decode(bytes, false);
}

std::string TextStreamDecoder::Finish()
{
    return Decode({}, true);
}

std::string TextStreamDecoder::Decode(std::string_view bytes, bool last)
{
    std::string buffer;
    // buffer owns the joined bytes so the view stays valid; pending_ is emptied before anything
    // can be held back again.
    if (!pending_.empty()) {
        buffer = std::move(pending_);
        buffer.append(bytes);
        pending_.clear();
        bytes = buffer;
    }
    if (form_ == Form::Undecided) {
        // Bytes that may still become a byte-order mark wait until the next piece tells.
        const bool utf8Mark = bytes.size() < kUtf8Bom.size() && kUtf8Bom.starts_with(bytes);
        const bool utf16Mark = bytes.size() == 1 && (bytes[0] == '\xFF' || bytes[0] == '\xFE');
        if (!last && (utf8Mark || utf16Mark)) {
            pending_.assign(bytes);
            return {};
        }
        if (bytes.starts_with(kUtf8Bom)) {
            form_ = Form::Utf8;
            bytes.remove_prefix(kUtf8Bom.size());
        } else if (bytes.starts_with("\xFF\xFE")) {
            form_ = Form::Utf16LE;
            bytes.remove_prefix(2);
        } else if (bytes.starts_with("\xFE\xFF")) {
            form_ = Form::Utf16BE;
            bytes.remove_prefix(2);
        } else {
            form_ = Form::Windows1252;
        }
    }
    switch (form_) {
    case Form::Utf8:
        // Bytes pass through unchanged, so a character split across pieces rejoins in the output.
        return std::string(bytes);
    case Form::Utf16LE:
    case Form::Utf16BE: {
        std::string out;
        const size_t used = DecodeUtf16(bytes, form_ == Form::Utf16BE, last, out);
        // The unused tail, at most three bytes, waits for the next call.
        pending_.assign(bytes.substr(used));
        return out;
    }
    default:
        return Windows1252ToUtf8(bytes);
    }
}

std::string EncodeText(std::string_view text)
{
    std::string bytes;
    // The fallback is the UTF-8 text behind a mark, which DecodeText strips again.
    if (Utf8ToWindows1252(text, bytes))
        return bytes;
    bytes.reserve(kUtf8Bom.size() + text.size());
    bytes.assign(kUtf8Bom);
    bytes.append(text);
    return bytes;
}

StringList SplitLines(std::string_view text)
{
    StringList lines;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            ++pos;
            continue;
        }
        lines.emplace_back(text.substr(start, pos - start));
        // CR LF counts as one break only when both bytes are present. "a\r\n\r\nb" gives "a", "",
        // "b"; "a\n" gives "a"; empty text gives no lines.
        pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        start = pos;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const StringList& lines)
{
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool ReadTextFile(const std::filesystem::path& path, StringList& lines, std::string* error)
{
    std::string bytes;
    std::string problem;
    if (!ReadDataFile(path, bytes, problem)) {
        if (error)
            *error = std::move(problem);
        return false;
    }
    // lines is assigned only after a successful read.
    lines = SplitLines(DecodeText(bytes));
    return true;
}

bool WriteTextFile(const std::filesystem::path& path, const StringList& lines, std::string* error)
{
    const auto fail = [&](const std::string& reason) {
        if (error)
            *error = "cannot write \"" + path.string() + "\": " + reason;
        return false;
    };
    const std::string bytes = EncodeText(JoinLines(lines));
    std::filesystem::path temporary = path;
    // Named from the target path plus the process ID, so the rename stays in the target's
    // directory.
    temporary += ".tmp" + std::to_string(::getpid());

    if (!PassWriteStep(WriteStep::TextTemporary, temporary.string()))
        return fail("the temporary file cannot be created");
    // A link left where the temporary file goes would carry the text onto another file.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    // On success the stream owns the descriptor. On failure, errno is saved before close can
    // change it.
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (!file) {
        const int openErrno = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return fail(std::strerror(openErrno));
    }
    // Cleared so a failure that sets no errno is reported as EIO.
    errno = 0;
    bool written = PassWriteStep(WriteStep::TextData, temporary.string()) &&
                   std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call comes before "&& written", so flush, sync and close run even after an earlier
    // failure.
    written = std::fflush(file) == 0 && written;
    // The data must be on disk before the rename makes it the file, or a crash could leave an
    // empty file where the old one was.
    written = ::fsync(::fileno(file)) == 0 && written;
    // Taken before fclose can overwrite it.
    const int savedErrno = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(std::strerror(savedErrno ? savedErrno : EIO));
    }
    std::error_code renameError;
    // On refusal or failure the temporary file is removed, and the file at path keeps its old
    // content.
    if (!PassWriteStep(WriteStep::TextRename, path.string()))
        renameError = std::make_error_code(std::errc::io_error);
    else
        std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(renameError.message());
    }
    return true;
}

} // namespace kelvane
