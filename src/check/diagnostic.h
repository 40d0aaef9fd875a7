#pragma once
// One finding of the whole-game check, in the form compilers use so that editors can jump to it:
// "PATH:LINE: error: MESSAGE". PATH is relative to the game folder with forward slashes; an
// entry of an archive is named as if the archive were a folder ("lvl/3/lvl.arc/A0/o0/o.rec").

#include <cstddef>
#include <string>

namespace kelvane {

enum class Severity { Warning, Error };

struct Diagnostic {
    Severity severity = Severity::Error;
    std::string path;
    size_t line = 1; // 1-based
    std::string message;

    bool operator==(const Diagnostic&) const = default;
};

std::string FormatDiagnostic(const Diagnostic& diagnostic);

} // namespace kelvane
