#pragma once
// The level tab's "Tests": runs the game's playtests that start at the level (the scripts in
// tests/ whose "start" names it) with tessary --test on a copy of the game holding the level as
// it is now, and lists the failures. Choosing a failure shows its script at the failing line.

#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QProcess;

namespace kelvane::editor {

// One line of tessary --test's output that names a place: "PATH:LINE: MESSAGE".
struct TestFailure {
    std::string script; // as the run named it, relative to the game folder
    int line = 0;       // 0 when the message is about the whole script
    std::string message;
};
// The failures in the output; the summary line and anything else are left out.
std::vector<TestFailure> ParseTestOutput(const std::string& output);

// The scripts in Game's "tests" folder (as "tests/NAME.script", sorted) whose head starts a
// game at Level.
std::vector<std::string> LevelTestScripts(const std::filesystem::path& game, int level);

class TestPanel : public QWidget {
    Q_OBJECT

public:
    explicit TestPanel(QWidget* parent = nullptr);
    ~TestPanel() override;

    // Runs program --test on Copy (a game folder, removed when the run ends) with Scripts;
    // Game is the folder the scripts are shown from. Returns false when a run is going on.
    bool Run(const QString& program, const std::filesystem::path& copy, const std::filesystem::path& game,
             const std::vector<std::string>& scripts);
    bool Running() const;
    // Shows a message in place of results (nothing to run, the program missing).
    void ShowMessage(const QString& message);
    const std::vector<TestFailure>& Failures() const { return failures_; }
    // Shows failure Row's script with its line selected.
    void ShowFailure(int row);

    QListWidget* Results = nullptr;
    QPlainTextEdit* ScriptView = nullptr;

signals:
    void Finished();

private:
    void RunEnded();

    QProcess* process_ = nullptr;
    std::filesystem::path copy_;
    std::filesystem::path game_;
    std::vector<TestFailure> failures_;
};

} // namespace kelvane::editor
