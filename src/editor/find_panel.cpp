/*
 * Builds the Find pane: each change of the query asks the search callback anew and lists its
 * results, and a click, activation or Return runs a result's show. List rows match found_ by
 * index, except the lone "Nothing holds" row, which has no result behind it.
 */
#include "editor/find_panel.h"

#include "common/strings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kelvane::editor {

bool Holds(const std::string& text, const std::string& query)
{
    // An empty query is refused first, so it matches nothing rather than every text.
    return !query.empty() && FoldCase(text).find(FoldCase(query)) != std::string::npos;
}

FindPanel::FindPanel(Search search, QWidget* parent)
    : QDockWidget(QStringLiteral("Find"), parent), search_(std::move(search))
{
    setObjectName(QStringLiteral("FindPanel"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    Query = new QLineEdit(body);
    Query->setPlaceholderText(QStringLiteral("Text to find: keywords, texts, variables, IDs, script values"));
    Query->setClearButtonEnabled(true);
    Results = new QListWidget(body);
    layout->addWidget(Query);
    layout->addWidget(Results, 1);
    setWidget(body);
    connect(Query, &QLineEdit::textChanged, this, &FindPanel::Run);
    const auto go = [this](QListWidgetItem* item) {
        const int row = Results->row(item);
        // When nothing is found, the list holds only the message row while found_ is empty, so the
        // row is checked against found_; a result without show is skipped.
        if (row >= 0 && row < static_cast<int>(found_.size()) && found_[static_cast<size_t>(row)].show)
            found_[static_cast<size_t>(row)].show();
    };
    connect(Results, &QListWidget::itemClicked, this, go);
    connect(Results, &QListWidget::itemActivated, this, go);
    connect(Query, &QLineEdit::returnPressed, this, [this, go] {
        if (Results->count() > 0)
            go(Results->item(0));
    });
}

void FindPanel::Open()
{
    show();
    raise();
    Query->setFocus();
    Query->selectAll();
}

void FindPanel::Run()
{
    found_ = search_(Query->text().toStdString());
    Results->clear();
    for (const FindResult& result : found_)
        Results->addItem(QString::fromStdString(result.where + ": " + result.text));
    if (found_.empty() && !Query->text().isEmpty())
        Results->addItem(QStringLiteral("Nothing holds \"%1\".").arg(Query->text()));
}

} // namespace kelvane::editor
