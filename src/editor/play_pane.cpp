/*
 * A dock pane that plays the text adventure being edited inside the editor. Play keeps a copy of
 * the document, checks it, and builds a TTAInterpreter connected to a PlayScreen that writes into
 * the read-only Screen. Lines typed in Input go to Interpret, or wait in queued_ while the screen
 * is still writing. Refresh runs after each step and on the screen's Changed signal; it feeds the
 * next waiting line and updates the status line and the variable table. DocumentEdited only notes
 * whether the document now differs from the copy being played.
 */
#include "editor/play_pane.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "editor/qt_text.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvane::editor {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

PlayPane::PlayPane(QWidget* parent) : QDockWidget(QStringLiteral("Play"), parent)
{
    setObjectName(QStringLiteral("PlayPane"));
    auto* body = new QWidget(this);

    Screen = new QPlainTextEdit(body);
    Screen->setReadOnly(true);
    Screen->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Screen->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The screen takes focus only when clicked, not through Tab.
    Screen->setFocusPolicy(Qt::ClickFocus);

    auto* prompt = new QLabel(QStringLiteral(">"), body);
    prompt->setFont(Screen->font());
    Input = new QLineEdit(body);
    Input->setFont(Screen->font());
    Input->setPlaceholderText(QStringLiteral("Type a command, then Enter"));
    prompt->setBuddy(Input);
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(prompt);
    inputRow->addWidget(Input, 1);

    StatusLabel = new QLabel(body);
    StatusLabel->setWordWrap(true);
    RestartBtn = new QPushButton(QStringLiteral("Restart (F5)"), body);
    RestartBtn->setToolTip(QStringLiteral("Plays the document as it is now from its welcome text"));
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusLabel, 1);
    statusRow->addWidget(RestartBtn);

    auto* game = new QWidget(body);
    auto* gameLayout = new QVBoxLayout(game);
    gameLayout->setContentsMargins(0, 0, 0, 0);
    gameLayout->addWidget(Screen, 1);
    gameLayout->addLayout(inputRow);
    gameLayout->addLayout(statusRow);

    VarTable = new QTableWidget(0, 2, body);
    VarTable->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Value")});
    VarTable->horizontalHeader()->setStretchLastSection(true);
    VarTable->verticalHeader()->hide();
    VarTable->verticalHeader()->setDefaultSectionSize(VarTable->fontMetrics().height() + 6);
    VarTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VarTable->setSelectionMode(QAbstractItemView::NoSelection);
    VarTable->setToolTip(
        QStringLiteral("The variables as the adventure holds them now; changed ones in bold"));

    auto* splitter = new QSplitter(Qt::Vertical, body);
    splitter->addWidget(game);
    splitter->addWidget(VarTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // Neither part can be dragged shut, so the input row and the variable table always keep some
    // room.
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(splitter);
    setWidget(body);
    setMinimumWidth(320);

    // Changed lets queued lines follow as soon as the screen has shown the text before them.
    screen_ = std::make_unique<PlayScreen>(*Screen);
    connect(screen_.get(), &PlayScreen::Changed, this, &PlayPane::Refresh);
    connect(Input, &QLineEdit::returnPressed, this, &PlayPane::Enter);
    connect(RestartBtn, &QPushButton::clicked, this, &PlayPane::RestartRequested);
    // With no interpreter yet, this disables Input and shows the "Press F5" status.
    Refresh();
}

PlayPane::~PlayPane()
{
    // The screen's handler calls into the interpreter; neither may outlive the other's use.
    screen_->Reset();
    interpreter_.reset();
}

void PlayPane::SetTiming(PlayTiming timing)
{
    screen_->SetTiming(timing);
}

bool PlayPane::Idle() const
{
    return screen_->Idle();
}

void PlayPane::Play(const TextAdventureDocument& document)
{
    // The old adventure's handler goes before the adventure, so no step calls into it.
    screen_->Reset();
    interpreter_.reset();
    // Every piece of run state is cleared, so a new run starts with no typed-ahead lines and no
    // edited note.
    finished_ = false;
    edited_ = false;
    queued_.clear();
    // played_ is the document this run started from: DocumentEdited compares against it, and
    // ShowVariables marks values that differ from its Vars.
    played_ = document;
    problem_ = TTAInterpreter::CheckPlayable(document);
    if (problem_.empty()) {
        try {
            interpreter_ = std::make_unique<TTAInterpreter>(document);
        } catch (const LoadError& error) {
            // A load failure is treated like a CheckPlayable problem: it is shown as a note, and
            // interpreter_ stays null.
            problem_ = error.what();
        }
    }
    if (!problem_.empty()) {
        screen_->AddNote("[The game cannot play this adventure: " + problem_ + "]");
        Refresh();
        return;
    }

    // Assigned before the adventure starts, so one whose initial actions finish it still ends.
    interpreter_->SetOnFinish([this] {
        finished_ = true;
        screen_->AddNote("[The adventure has ended; the game would go on from here. F5 plays it again.]");
    });
    const PauseScope pauses(*screen_);
    // Connect starts the adventure, with its text, achievements and quiz questions all going to
    // the screen as notes or output.
    interpreter_->Connect(
        screen_.get(),
        [this](const std::string& title) {
            screen_->AddNote("[The game would unlock the achievement " + Quoted(title) + ".]");
        },
        [this](int question) {
            screen_->AddNote("[The game would show quiz question #" + std::to_string(question) + ".]");
        });
    Refresh();
}

void PlayPane::DocumentEdited(const TextAdventureDocument& document)
{
    // The note counts only while something was played or refused; before the first F5,
    // interpreter_ is null and problem_ empty, so edits never mark it. Refresh runs only when the
    // flag flips, not on every edit.
    const bool edited = (interpreter_ || !problem_.empty()) && document != played_;
    if (edited == edited_)
        return;
    edited_ = edited;
    Refresh();
}

void PlayPane::Enter()
{
    if (!interpreter_ || finished_)
        return;
    const std::string line = FromQt(Input->text());
    // A command typed while text is still appearing is kept, not dropped: the author types
    // ahead as in a terminal, and each line is taken once the text before it has been shown.
    if (!screen_->Idle() || !queued_.empty()) {
        // An empty line is dropped rather than queued, since it cannot be told apart from a stray
        // Enter.
        if (line.empty())
            return;
        queued_.push_back(line);
        Input->clear();
        Refresh();
        return;
    }
    Interpret(line);
}

void PlayPane::Interpret(const std::string& line)
{
    // An empty line is no command unless the adventure waits for an answer or for the player
    // to go on.
    if (line.empty() && !interpreter_->WaitingForInput() && !interpreter_->WaitingToClear())
        return;
    // An empty line that is accepted, to answer or to go on, is not echoed.
    if (!line.empty())
        screen_->AddEcho(line);
    Input->clear();
    {
        const PauseScope pauses(*screen_);
        // interpreting_ stops a Refresh triggered during Interpret from starting the next queued
        // line inside this one.
        interpreting_ = true;
        interpreter_->Interpret(line);
        interpreting_ = false;
    }
    Refresh();
}

void PlayPane::Refresh()
{
    Input->setEnabled(interpreter_ != nullptr && !finished_);
    // Lines typed ahead are dropped once there is no run or the run has ended.
    if (!interpreter_ || finished_)
        queued_.clear();
    // The next kept line goes in once everything before it has been shown. Later ones wait for
    // the text this one brings; the screen calls back here when that has appeared.
    if (!queued_.empty() && screen_->Idle() && !interpreting_) {
        const std::string line = queued_.front();
        queued_.pop_front();
        // Interpret clears Input, so the half-typed text is saved and put back afterwards.
        const QString typing = Input->text();
        Interpret(line);
        Input->setText(typing);
        // The Interpret above ends in its own Refresh, which updates the status and table or takes
        // the next line, so nothing more is done here.
        return;
    }
    StatusLabel->setText(Status());
    ShowVariables();
}

QString PlayPane::Status() const
{
    QString status;
    // The checks run in order, so a problem, or text still appearing, outranks "ended" or
    // "waiting". For example, a finished run whose last text is still being written reports
    // "writing".
    if (!problem_.empty())
        status = QStringLiteral("This adventure cannot be played until the problem is fixed.");
    else if (!interpreter_)
        status = QStringLiteral("Press F5 to play the adventure being edited.");
    else if (!queued_.empty())
        status = QStringLiteral("The adventure is writing… (%1 command(s) typed ahead)").arg(queued_.size());
    else if (!screen_->Idle())
        status = QStringLiteral("The adventure is writing…");
    else if (finished_)
        status = QStringLiteral("The adventure has ended.");
    else if (interpreter_->WaitingForInput() && !interpreter_->ActionQueue().empty())
        status = ToQt("The adventure waits for a value of " +
                      Quoted(interpreter_->ActionQueue().front().Par[0]) + ".");
    else
        status = QStringLiteral("Type a command and press Enter; \"help\" lists the syntaxes.");
    if (edited_)
        status += QStringLiteral(" The document has changed since this run started: F5 plays the edits.");
    return status;
}

void PlayPane::ShowVariables()
{
    const std::vector<TTAValue> none;
    // Without an interpreter the table is given zero rows from the empty list.
    const std::vector<TTAValue>& vars = interpreter_ ? interpreter_->Vars() : none;
    VarTable->setRowCount(static_cast<int>(vars.size()));
    for (size_t i = 0; i < vars.size(); ++i) {
        // Changed since the start: a different value, or a variable the adventure created.
        const bool changed = i >= played_.Vars.size() || played_.Vars[i].Value != vars[i].Value;
        const int row = static_cast<int>(i);
        const std::pair<int, std::string> cells[] = {{0, vars[i].Name}, {1, vars[i].Value}};
        for (const auto& [column, text] : cells) {
            auto* item = new QTableWidgetItem(ToQt(text));
            QFont font = item->font();
            font.setBold(changed);
            item->setFont(font);
            // Each refresh puts a new item in every cell; setItem deletes the item it replaces.
            VarTable->setItem(row, column, item);
        }
    }
}

} // namespace kelvane::editor
