#pragma once
// TerminalScreen: the game's bitmap-font terminal as the screen a text adventure plays on.
// The terminal knows nothing of adventures; this is where the two meet.

#include "textadventure/interpreter.h"

namespace kelvane {

class Speech;
class TTextTerminal;

class TerminalScreen : public TTAScreen {
public:
    // The terminal is borrowed and must outlive the screen, as must Voice (null: the lines are
    // not read out), through which each line the adventure prints is said as it starts to show.
    explicit TerminalScreen(TTextTerminal& Terminal, Speech* Voice = nullptr) : terminal_(Terminal), voice_(Voice) {}

    void AddLine(std::string_view Line) override;
    void RestoreLines(const StringList& Lines) override;
    void ClearText() override;
    bool Busy() const override;
    void SetOnFinishedOutput(std::function<void()> Handler) override;
    StringList FinalLines() const override;

private:
    TTextTerminal& terminal_;
    Speech* voice_;
};

} // namespace kelvane
