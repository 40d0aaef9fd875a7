/*
 * Turns the adventure's output into a queue of steps (typed line, shown line, note, pause, clear)
 * that a single-shot timer plays one at a time, each after the delay its kind calls for. Enqueue
 * and Schedule start the timer only when it is idle, and RunStep pops the front step, draws it
 * into the borrowed text box and arms the timer again for the next. typedWaiting_ counts typed
 * lines not yet shown; when the last one appears, the end-of-output handler runs inside a
 * PauseScope, so pauses the interpreter asks for become further steps of the queue. lines_ mirrors
 * the game lines on screen and rows_ the blocks in the view.
 */
#include "editor/play_screen.h"

#include "common/strings.h"
#include "editor/qt_text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvane::editor {

namespace {

// Where a logical line breaks into rows on the game's terminal.
constexpr std::string_view kGameLineBreak = "\r\n";

int Milliseconds(double seconds)
{
    // Zero or negative durations give no wait; 0.05 seconds rounds to 50 ms, and 0.0004 seconds to
    // 0.
    return seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0;
}

} // namespace

PlayScreen::PlayScreen(QPlainTextEdit& view, PlayTiming timing) : view_(view), timing_(timing)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PlayScreen::RunStep);
}

PlayScreen::~PlayScreen() = default;

void PlayScreen::AddLine(std::string_view Line)
{
    // Counted before queuing, so Busy is true as soon as the line is added, and RunStep can tell
    // when the last typed line has been shown.
    ++typedWaiting_;
    Enqueue({StepKind::Typed, std::string(Line)});
}

void PlayScreen::RestoreLines(const StringList& Lines)
{
    // Shown steps have no delay and leave typedWaiting_ alone, so restored lines never fire the
    // end-of-output handler.
    for (const std::string& line : Lines)
        Enqueue({StepKind::Shown, line});
}

void PlayScreen::ClearText()
{
    // Typed lines still waiting are dropped and never appear, while Shown, Note, Pause and Clear
    // steps keep their order.
    std::erase_if(queue_, [](const Step& step) { return step.kind == StepKind::Typed; });
    typedWaiting_ = 0;
    // Stopping lets Schedule start the timer again for whatever now leads the queue; a pause at
    // the front starts its wait over.
    timer_.stop();
    // With nothing waiting, the view empties at once; otherwise the clear waits behind what is
    // queued, so a 2-second pause queued earlier still shows the old text for those seconds.
    if (queue_.empty())
        ClearView();
    else
        Enqueue({StepKind::Clear, {}});
    Schedule();
}

bool PlayScreen::Busy() const
{
    return typedWaiting_ > 0;
}

void PlayScreen::SetOnFinishedOutput(std::function<void()> Handler)
{
    onFinishedOutput_ = std::move(Handler);
}

StringList PlayScreen::FinalLines() const
{
    // Replays the queue over the current lines to give what the screen will hold once idle: each
    // Clear empties the list, and notes and pauses add nothing. With lines_ {a} and a queue of
    // Typed b, Clear, Shown c, the result is {c}.
    StringList lines = lines_;
    for (const Step& step : queue_) {
        if (step.kind == StepKind::Typed || step.kind == StepKind::Shown)
            lines.push_back(step.text);
        else if (step.kind == StepKind::Clear)
            lines.clear();
    }
    return lines;
}

void PlayScreen::AddEcho(const std::string& Line)
{
    // Queued as Shown, not Typed: the echo appears without the line delay and does not count as
    // text being typed.
    Enqueue({StepKind::Shown, ">" + Line});
}

void PlayScreen::AddNote(const std::string& Text)
{
    Enqueue({StepKind::Note, Text});
}

void PlayScreen::Pause(double seconds)
{
    Enqueue({StepKind::Pause, {}, seconds});
}

void PlayScreen::Reset()
{
    timer_.stop();
    queue_.clear();
    typedWaiting_ = 0;
    // With the queue empty and the handler gone, no step of the previous adventure can call back
    // into it.
    onFinishedOutput_ = nullptr;
    ClearView();
}

void PlayScreen::Enqueue(Step step)
{
    queue_.push_back(std::move(step));
    Schedule();
}

void PlayScreen::Schedule()
{
    // At most one step is pending: a running timer already leads to RunStep, which schedules again
    // after its step.
    if (!queue_.empty() && !timer_.isActive())
        timer_.start(DelayMs(queue_.front()));
}

int PlayScreen::DelayMs(const Step& step) const
{
    switch (step.kind) {
    case StepKind::Typed:
        // Only typed lines wait for lineDelay; 0.05 seconds gives 50 ms before each one.
        return Milliseconds(timing_.lineDelay);
    case StepKind::Pause:
        // A 2-second pause with pauseScale 0.5 waits 1000 ms; pauseScale 0 gives 0 ms.
        return Milliseconds(step.seconds * timing_.pauseScale);
    case StepKind::Shown:
    case StepKind::Note:
    case StepKind::Clear:
        break;
    }
    // Shown, Note and Clear steps run at the next turn of the event loop, with no delay.
    return 0;
}

void PlayScreen::RunStep()
{
    if (queue_.empty())
        return;
    // Taken off the queue before it runs, so the handler below can queue new steps behind it
    // without touching this one.
    const Step step = std::move(queue_.front());
    queue_.pop_front();
    bool typingEnded = false;
    switch (step.kind) {
    case StepKind::Typed:
        --typedWaiting_;
        ShowGameLine(step.text);
        // Only a typed step that brings the count to zero ends the typing; a Shown step never
        // fires the handler.
        typingEnded = typedWaiting_ == 0;
        break;
    case StepKind::Shown:
        ShowGameLine(step.text);
        break;
    case StepKind::Note:
        AppendRow(ToQt(step.text), true);
        break;
    case StepKind::Pause:
        break;
    case StepKind::Clear:
        ClearView();
        break;
    }
    if (typingEnded && onFinishedOutput_) {
        // The handler continues the adventure, whose pauses belong on this screen. A copy, as
        // the handler may replace itself.
        const PauseScope pauses(*this);
        const std::function<void()> handler = onFinishedOutput_;
        handler();
    }
    // Scheduled after the handler, so the lines and pauses it queued are played next.
    Schedule();
    // Emitted for every step, pauses included, so a listener refreshes once per step.
    emit Changed();
}

void PlayScreen::ShowGameLine(const std::string& line)
{
    // lines_ keeps the logical line whole; only the view splits it into rows.
    lines_.push_back(line);
    // As on the game's terminal: a line breaks into rows at CR LF, and a line with no text
    // takes no row, so the author sees the blank lines the player sees.
    for (const std::string& row : SplitString(kGameLineBreak, line, 0))
        AppendRow(ToQt(row), false);
}

void PlayScreen::AppendRow(const QString& text, bool note)
{
    QTextCursor cursor(view_.document());
    cursor.movePosition(QTextCursor::End);
    // The first row goes into the document's existing empty block and each later row starts a new
    // block, which is why rows_ must be reset together with the view.
    if (rows_ > 0)
        cursor.insertBlock();
    QTextCharFormat format;
    if (note) {
        format.setFontItalic(true);
        // Notes are italic and in the palette's link colour, apart from the game's own text.
        format.setForeground(view_.palette().color(QPalette::Link));
    }
    cursor.insertText(text, format);
    ++rows_;
    // The newest text is what the player reads, as on the game's terminal, which scrolls.
    view_.moveCursor(QTextCursor::End);
    view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
}

void PlayScreen::ClearView()
{
    // lines_, rows_ and the view are emptied together, so the first-row rule in AppendRow holds
    // again.
    lines_.clear();
    rows_ = 0;
    view_.clear();
}

PauseScope::PauseScope(PlayScreen& screen)
    : previous_(SetSleeper([&screen](double seconds) { screen.Pause(seconds); }))
{
}

PauseScope::~PauseScope()
{
    // Putting back the previous sleeper lets scopes nest: the innermost live scope decides where
    // pauses go.
    SetSleeper(std::move(previous_));
}

} // namespace kelvane::editor
