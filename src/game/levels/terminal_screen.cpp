#include "game/levels/terminal_screen.h"

#include "platform/speech.h"
#include "terminals/text_terminal.h"

#include <utility>

namespace kelvane {

void TerminalScreen::AddLine(std::string_view Line)
{
    terminal_.AddLine(Line);
    if (voice_)
        voice_->Say(Line);
}

void TerminalScreen::RestoreLines(const StringList& Lines)
{
    // With both delays 0 the terminal shows lines at once; its own delays stay for what the
    // adventure prints next, which was never shown before.
    const double charDelay = std::exchange(terminal_.CharDelay, 0);
    const double lineDelay = std::exchange(terminal_.LineDelay, 0);
    for (const std::string& line : Lines)
        terminal_.AddLine(line);
    terminal_.CharDelay = charDelay;
    terminal_.LineDelay = lineDelay;
}

void TerminalScreen::ClearText()
{
    terminal_.ClearText();
}

bool TerminalScreen::Busy() const
{
    return terminal_.Busy();
}

void TerminalScreen::SetOnFinishedOutput(std::function<void()> Handler)
{
    terminal_.SetOnFinishedOutput(std::move(Handler));
}

StringList TerminalScreen::FinalLines() const
{
    StringList screen = terminal_.Text().Lines();
    const StringList waiting = terminal_.WaitingText();
    if (waiting.empty())
        return screen;
    if (terminal_.CharDelay > 0) {
        // Character typing: the first queued entry is the rest of the last screen line, and a
        // finished burst leaves an empty line for what comes next (an echoed answer replaces
        // it instead of the last line of text).
        if (screen.empty())
            screen.emplace_back();
        screen.back() += waiting.front();
        screen.insert(screen.end(), waiting.begin() + 1, waiting.end());
        screen.emplace_back();
    } else {
        // Line typing adds whole lines, so none of them is partly shown.
        screen.insert(screen.end(), waiting.begin(), waiting.end());
    }
    return screen;
}

} // namespace kelvane
