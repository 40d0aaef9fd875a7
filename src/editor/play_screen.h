#pragma once
// PlayScreen: the screen a text adventure plays on inside the editor, drawn as plain text in a
// read-only text box instead of the game's bitmap-font terminal.
//
// Nothing the adventure prints appears while the interpreter runs: every line, clear and
// pause joins a queue that a timer plays through the event loop. So the end-of-output
// notification always comes from the event loop, never from inside AddLine, as the game's
// terminal delivers it from a later frame.
//
// The interpreter's pauses (before clearing the screen and before finishing) would block the
// editor. While a PauseScope is alive, SleepFor returns at once and the pause becomes a step
// of the queue instead: the author still sees the text stand for a second or two before the
// screen clears, and the editor keeps answering meanwhile.

#include "common/key_value.h"
#include "common/sleeper.h"
#include "textadventure/interpreter.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

class QPlainTextEdit;

namespace kelvane::editor {

struct PlayTiming {
    double lineDelay = 0.05; // seconds before each typed line appears
    double pauseScale = 1.0; // factor on the adventure's pauses; 0 plays them without waiting
};

class PlayScreen : public QObject, public TTAScreen {
    Q_OBJECT

public:
    // view is borrowed and must outlive the screen.
    explicit PlayScreen(QPlainTextEdit& view, PlayTiming timing = {});
    ~PlayScreen() override;

    void AddLine(std::string_view Line) override;
    // Shown without typing, but still after what waits in the queue, so a clear that waits
    // there cannot wipe them.
    void RestoreLines(const StringList& Lines) override;
    // Drops what waits to be typed; the screen empties once the pauses before it have passed.
    void ClearText() override;
    // Only typed text counts: a pending pause or note is no text being typed, and a clear
    // action run on a busy screen would otherwise wait for itself.
    bool Busy() const override;
    void SetOnFinishedOutput(std::function<void()> Handler) override;
    StringList FinalLines() const override;

    // The player's entered line, echoed as the game echoes it: ">" and the line.
    void AddEcho(const std::string& Line);
    // A remark of the editor (what the game would do here), shown in order with the text in
    // another style. It is not part of the game's screen, so a later clear removes it too.
    void AddNote(const std::string& Text);
    // Holds back what comes next by seconds (scaled by the timing).
    void Pause(double seconds);
    // Empties the view and the queue and forgets the end-of-output handler, for the next
    // adventure.
    void Reset();
    void SetTiming(PlayTiming timing) { timing_ = timing; }

    // Nothing waits to be shown.
    bool Idle() const { return queue_.empty(); }
    // The game's lines shown now (notes are not among them).
    const StringList& Lines() const { return lines_; }

signals:
    // A step of the queue has been played (and the end-of-output handler has run).
    void Changed();

private:
    enum class StepKind { Typed, Shown, Note, Pause, Clear };
    struct Step {
        StepKind kind;
        std::string text;
        double seconds = 0;
    };

    void Enqueue(Step step);
    void Schedule();
    void RunStep();
    // How long the queue waits before the step runs.
    int DelayMs(const Step& step) const;
    void ShowGameLine(const std::string& line);
    void AppendRow(const QString& text, bool note);
    void ClearView();

    QPlainTextEdit& view_;
    PlayTiming timing_;
    QTimer timer_;
    std::deque<Step> queue_;
    StringList lines_;
    int rows_ = 0;
    int typedWaiting_ = 0;
    std::function<void()> onFinishedOutput_;
};

// For its lifetime, SleepFor adds a pause to screen instead of blocking; the sleeper that was
// installed before comes back afterwards. Every call into the interpreter holds one, so the
// pauses land on the screen of the adventure that asked for them.
class PauseScope {
public:
    explicit PauseScope(PlayScreen& screen);
    ~PauseScope();
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

private:
    Sleeper previous_;
};

} // namespace kelvane::editor
