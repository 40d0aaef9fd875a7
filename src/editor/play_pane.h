#pragma once
// The play pane: the adventure being edited, played by the game's own interpreter in a panel
// beside the lists. It shows the game's text, takes the player's lines and lists the current
// variables. What only the game can do (unlock an achievement, open a quiz question, go on
// after the end) appears as a line saying what the game would do.
//
// The pane plays a copy of the document taken when it starts; later edits show only after a
// restart, and the pane says when the document has changed since.

#include "editor/play_screen.h"
#include "textadventure/format/text_adventure.h"
#include "textadventure/interpreter.h"

#include <QDockWidget>
#include <deque>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kelvane::editor {

class PlayPane : public QDockWidget {
    Q_OBJECT

public:
    explicit PlayPane(QWidget* parent);
    ~PlayPane() override;

    QPlainTextEdit* Screen = nullptr;
    QLineEdit* Input = nullptr;
    QPushButton* RestartBtn = nullptr;
    QLabel* StatusLabel = nullptr;
    QTableWidget* VarTable = nullptr;

    // Starts document from its welcome text, ending the adventure that was playing. A
    // document the game cannot play shows why instead.
    void Play(const TextAdventureDocument& document);
    // Tells the pane what the author's document is now, so it can say that a restart would
    // play something else.
    void DocumentEdited(const TextAdventureDocument& document);
    void SetTiming(PlayTiming timing);

    // Nothing waits to be shown: the adventure waits for the player or has ended.
    bool Idle() const;
    // Lines entered while text was still appearing, taken in turn once it has.
    const std::deque<std::string>& QueuedLines() const { return queued_; }
    // The adventure playing, or nullptr when none plays.
    const TTAInterpreter* Interpreter() const { return interpreter_.get(); }
    const PlayScreen& GameScreen() const { return *screen_; }

signals:
    // The author asked to play the document from its start again.
    void RestartRequested();

private:
    // Passes the entered line to the adventure, as the game's Enter does, or keeps it until
    // the text still appearing has been shown.
    void Enter();
    void Interpret(const std::string& line);
    // The input line, the status and the variables after the adventure or its screen moved.
    void Refresh();
    void ShowVariables();
    QString Status() const;

    std::unique_ptr<PlayScreen> screen_;
    // Points at screen_ and is destroyed before it (the screen's handler points back).
    std::unique_ptr<TTAInterpreter> interpreter_;
    TextAdventureDocument played_;
    bool finished_ = false;
    bool edited_ = false;
    std::string problem_;
    std::deque<std::string> queued_;
    // While the adventure takes a line, the screen's changes take no kept line in.
    bool interpreting_ = false;
};

} // namespace kelvane::editor
