#pragma once
// Modal message boxes for errors the player must read. Without a display (or when the window
// system refuses) the text goes to stderr instead, so nothing is ever silently lost.

#include <string>

namespace kelvane {

enum class MessageBoxKind { Error, Warning, Information };

void ShowMessageBox(const std::string& title, const std::string& text,
                    MessageBoxKind kind = MessageBoxKind::Error);

} // namespace kelvane
