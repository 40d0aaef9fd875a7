#pragma once
// How text files and archive entries become lines and back. Reading honours a byte-order mark
// (UTF-8, UTF-16 LE/BE); without one the bytes are Windows-1252, the code page the game's data
// was authored in. Writing uses Windows-1252 when every character fits, otherwise UTF-8 with a
// byte-order mark, so nothing is ever lost. Lines are joined with CR LF.

#include "common/key_value.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvane {

// Bytes as stored -> UTF-8 text.
std::string DecodeText(std::string_view bytes);
// DecodeText for bytes that come in pieces (an entry streamed from an archive), holding back
// only the few bytes a piece may end in the middle of: Feed every piece, then Finish. The texts
// they return, joined, are DecodeText of all the bytes joined.
class TextStreamDecoder {
public:
    std::string Feed(std::string_view bytes);
    std::string Finish();

private:
    std::string Decode(std::string_view bytes, bool last);

    enum class Form { Undecided, Utf8, Utf16LE, Utf16BE, Windows1252 };
    Form form_ = Form::Undecided;
    std::string pending_; // bytes not decoded yet: a possible byte-order mark, half a UTF-16 unit or pair
};

// UTF-8 text -> bytes as stored (Windows-1252, or UTF-8 with BOM when needed).
std::string EncodeText(std::string_view text);

// Splits at CR LF, lone LF or lone CR, as a string list loads text; a final line break does
// not make an empty last line.
StringList SplitLines(std::string_view text);
// Each line followed by CR LF, as a string list saves text.
std::string JoinLines(const StringList& lines);

// Windows-1252 <-> UTF-8 for single strings (8-bit bytes that Windows-1252 leaves undefined
// map to the C1 code points, so every byte sequence round-trips).
std::string Windows1252ToUtf8(std::string_view bytes);
// False when some character has no Windows-1252 byte (out is then incomplete).
bool Utf8ToWindows1252(std::string_view text, std::string& out);

// Whole files. ReadTextFile returns false when the file cannot be read (lines untouched), with
// the system's reason in error ("No such file or directory", "Is a directory", ...).
bool ReadTextFile(const std::filesystem::path& path, StringList& lines, std::string* error = nullptr);
// Writes via a temporary file and a rename, so the old file survives a failed write.
// Returns false with a reason in error when the file cannot be written.
bool WriteTextFile(const std::filesystem::path& path, const StringList& lines, std::string* error = nullptr);

} // namespace kelvane
