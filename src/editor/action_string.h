#pragma once
// How the editor lists an action: one line naming its kind and its parameters.

#include "textadventure/format/text_adventure.h"

#include <string>

namespace kelvane::editor {

// Display texts longer than this many characters are cut and marked with "[...]".
inline constexpr size_t kActionStringTextLimit = 50;

// "Set X to Y", "Output Text: ...", "Clear the Screen", ...; an action of a kind this editor
// does not know is named with its ordinal.
std::string ActionString(const TTAAction& Action);

} // namespace kelvane::editor
