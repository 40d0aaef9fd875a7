/*
 * Formats a finding as "path:line: error: message", or "warning: " for any other severity.
 */
#include "check/diagnostic.h"

namespace kelvane {

std::string FormatDiagnostic(const Diagnostic& diagnostic)
{
    return diagnostic.path + ":" + std::to_string(diagnostic.line) + ": " +
           (diagnostic.severity == Severity::Error ? "error: " : "warning: ") + diagnostic.message;
}

} // namespace kelvane
