#pragma once
// The conventions inside text-adventure texts. Every stored value is one line, so a display
// text keeps its line breaks as the three characters "[A]"; and "%VarName%" anywhere in a
// printed text stands for the variable's current value.

#include "common/key_value.h"
#include "textadventure/format/text_adventure.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

inline constexpr std::string_view kDisplayLineSeparator = "[A]";

// The lines of a text box as one stored display text: "[A]" between them; no line gives "".
std::string JoinDisplayText(const StringList& lines);

// A stored display text as lines: split at every "[A]". An empty text gives no lines, adjacent
// separators give an empty line, a separator at the end adds nothing.
StringList SplitDisplayText(std::string_view text);

// Replaces "%" + Name + "%" ignoring case by the variable's value, for each variable in order,
// every occurrence. One variable after the other, so a value that holds a later variable's
// enclosed name is replaced again.
std::string SubstituteVars(std::string_view line, const std::vector<TTAValue>& vars);

} // namespace kelvane
