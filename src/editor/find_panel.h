#pragma once
// Find (Ctrl+F): a pane that lists every place of the text adventure and of the open level
// whose text holds what the author typed, ignoring case. A click on a result goes there.

#include <QDockWidget>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace kelvane::editor {

// One place that holds the text: what the list shows, and how to get there.
struct FindResult {
    std::string where; // "Keyword \"look\"", "Level 2, area harbour, object gull, OI.act"
    std::string text;  // the text found, whole
    std::function<void()> show;
};

class FindPanel : public QDockWidget {
    Q_OBJECT

public:
    // search lists the results for a text; it is asked again whenever the text changes.
    using Search = std::function<std::vector<FindResult>(const std::string& text)>;
    FindPanel(Search search, QWidget* parent);

    QLineEdit* Query = nullptr;
    QListWidget* Results = nullptr;

    // Shows the pane with the query selected, ready for typing.
    void Open();
    // Lists the results for the query again (after an edit changed the documents).
    void Run();
    const std::vector<FindResult>& Found() const { return found_; }

private:
    Search search_;
    std::vector<FindResult> found_;
};

// True when text holds query, ignoring case (an empty query is in no text).
bool Holds(const std::string& text, const std::string& query);

} // namespace kelvane::editor
