/*
 * Finds the playtest scripts whose first command starts at a given level, runs the game program
 * over them in a background QProcess, and turns its merged output into failure rows. Run stores
 * the copy and game folders and starts the process. RunEnded runs either from the finished signal
 * or from a start failure: it parses the output, removes the copy folder, fills the list and emits
 * Finished. ShowFailure reads a failure's script from the game folder rather than the copy, which
 * is gone by then, and selects the failing line. A non-null process_ is what marks a run as going
 * on, so one panel runs one process at a time.
 */
#include "editor/level_tests.h"

#include "common/numbers.h"
#include "common/strings.h"
#include "editor/qt_text.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace kelvane::editor {

namespace fs = std::filesystem;

std::vector<TestFailure> ParseTestOutput(const std::string& output)
{
    std::vector<TestFailure> failures;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "tests/a.script:12: expected ..." or "tests/a.script: the script cannot be read".
        const size_t colon = line.find(':');
        // A line counts only when the text before its first colon contains ".script". The summary
        // line and any other output are dropped here.
        if (colon == std::string::npos || line.substr(0, colon).find(".script") == std::string::npos)
            continue;
        TestFailure failure{.script = line.substr(0, colon)};
        std::string_view rest = std::string_view(line).substr(colon + 1);
        if (const size_t next = rest.find(':'); next != std::string_view::npos)
            if (const auto number = ParseInt32(rest.substr(0, next)); number && *number > 0) {
                failure.line = *number;
                rest.remove_prefix(next + 1);
            }
        failure.message = std::string(Trim(rest));
        failures.push_back(std::move(failure));
    }
    return failures;
}

std::vector<std::string> LevelTestScripts(const fs::path& game, int level)
{
    std::vector<std::string> scripts;
    std::error_code ignored;
    // With the error_code overload, a game without a tests folder yields an end iterator, so the
    // result is empty and nothing is thrown.
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "tests", ignored)) {
        // The extension is compared case-insensitively, so "A.SCRIPT" is read as well.
        if (!entry.is_regular_file() || !EqualsIgnoreCase(entry.path().extension().string(), ".script"))
            continue;
        // The head is the first command: "start N ..." when the script starts at a level.
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::string_view command = Trim(line);
            // Blank lines and lines starting with '#' come before the head and are passed over.
            if (command.empty() || command.front() == '#')
                continue;
            std::istringstream words{std::string(command)};
            std::string word;
            int number = 0;
            // ">>" parses the number, so "start 3" and "start 03" both match level 3, while "start
            // x" matches nothing.
            if (words >> word && EqualsIgnoreCase(word, "start") && words >> number && number == level)
                scripts.push_back("tests/" + entry.path().filename().string());
            // "seed" and "step" may come before "start"; any other first command ends the reading.
            // Because a matching "start" also ends it, each script is added at most once.
            if (!EqualsIgnoreCase(word, "seed") && !EqualsIgnoreCase(word, "step"))
                break;
        }
    }
    // Sorting makes the order independent of the order the directory is listed in.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TestPanel::TestPanel(QWidget* parent) : QWidget(parent)
{
    auto* split = new QSplitter(Qt::Vertical, this);
    Results = new QListWidget(split);
    ScriptView = new QPlainTextEdit(split);
    ScriptView->setReadOnly(true);
    ScriptView->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    // The summary row comes after the last failure, and ShowMessage rows come with an empty
    // failures_. Clicks on either land out of range, and ShowFailure ignores them.
    connect(Results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowFailure(Results->row(item)); });
    connect(Results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowFailure(Results->row(item)); });
}

TestPanel::~TestPanel()
{
    // Disconnecting first keeps the finished signal from kill from reaching RunEnded in a panel
    // being destroyed. Waiting lets the process end before its copy folder is removed.
    if (process_) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished();
    }
    std::error_code ignored;
    // copy_ is empty unless a run is going on, because RunEnded clears it.
    if (!copy_.empty())
        fs::remove_all(copy_, ignored);
}

bool TestPanel::Running() const
{
    return process_ != nullptr;
}

void TestPanel::ShowMessage(const QString& message)
{
    // Clearing failures_ keeps a click on the message row from showing an earlier run's failure.
    failures_.clear();
    Results->clear();
    ScriptView->clear();
    Results->addItem(message);
}

bool TestPanel::Run(const QString& program, const fs::path& copy, const fs::path& game,
                    const std::vector<std::string>& scripts)
{
    // While a run is going on, nothing is changed and the caller learns it from false.
    if (process_)
        return false;
    copy_ = copy;
    game_ = game;
    ShowMessage(QStringLiteral("Running %1 test script(s)...").arg(scripts.size()));
    // The scripts are named relative to the game folder, such as "tests/a.script", and they
    // resolve inside the copy because it is also the working directory.
    QStringList arguments{QStringLiteral("--test"), QStringLiteral("--game-dir"), ToQt(copy.string())};
    for (const std::string& script : scripts)
        arguments << ToQt(script);
    process_ = new QProcess(this);
    process_->setWorkingDirectory(ToQt(copy.string()));
    // With merged channels, RunEnded reads stdout and stderr as one text, so failures printed on
    // either are parsed.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    connect(process_, &QProcess::finished, this, &TestPanel::RunEnded);
    // A process that fails to start emits no finished signal, so this is the only way such a run
    // ends. Other errors are left to finished.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            RunEnded();
    });
    process_->start(program, arguments);
    return true;
}

void TestPanel::RunEnded()
{
    // The error is read before the process is released. deleteLater is used because RunEnded runs
    // inside one of the process's own signals.
    const bool started = process_->error() != QProcess::FailedToStart;
    const std::string output = process_->readAll().toStdString();
    process_->deleteLater();
    // process_ is set to null before Finished is emitted, so Running is false and a handler may
    // start the next run at once.
    process_ = nullptr;
    std::error_code ignored;
    fs::remove_all(copy_, ignored);
    copy_.clear();

    failures_ = ParseTestOutput(output);
    Results->clear();
    ScriptView->clear();
    // A row reads "tests/a.script:12: expected x", or "tests/a.script: message" when the line is
    // 0.
    for (const TestFailure& failure : failures_)
        Results->addItem(ToQt(failure.script + (failure.line > 0 ? ":" + std::to_string(failure.line) : "") +
                              ": " + failure.message));
    // The summary, or why there is none.
    std::string summary = "The game program could not be started.";
    // The last output line holding " passed, " becomes the summary. A run that did not start keeps
    // the default text.
    if (started) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" passed, ") != std::string::npos)
                summary = line;
    }
    Results->addItem(ToQt(summary));
    emit Finished();
}

void TestPanel::ShowFailure(int row)
{
    if (row < 0 || row >= static_cast<int>(failures_.size()))
        return;
    const TestFailure& failure = failures_[static_cast<size_t>(row)];
    // The script is read from game_ because the copy has been removed by now. Binary mode keeps
    // the text byte for byte.
    std::ifstream in(game_ / failure.script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ScriptView->setPlainText(ToQt(text.str()));
    // A line-0 failure is about the whole script, so the text is shown with nothing selected.
    if (failure.line <= 0)
        return;
    QTextCursor cursor(ScriptView->document()->findBlockByNumber(failure.line - 1));
    cursor.select(QTextCursor::LineUnderCursor);
    ScriptView->setTextCursor(cursor);
    ScriptView->centerCursor();
}

} // namespace kelvane::editor
