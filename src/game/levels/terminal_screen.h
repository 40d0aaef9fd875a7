#pragma once
// TerminalScreen: the game's bitmap-font terminal as the screen a text adventure plays on.
// The terminal knows nothing of adventures; this is where the two meet.

#include "textadventure/interpreter.h"

namespace kelvane {

class TTextTerminal;

class TerminalScreen : public TTAScreen {
public:
    // The terminal is borrowed and must outlive the screen.
    explicit TerminalScreen(TTextTerminal& Terminal) : terminal_(Terminal) {}

    void AddLine(std::string_view Line) override;
    void RestoreLines(const StringList& Lines) override;
    void ClearText() override;
    bool Busy() const override;
    void SetOnFinishedOutput(std::function<void()> Handler) override;
    StringList FinalLines() const override;

private:
    TTextTerminal& terminal_;
};

} // namespace kelvane
