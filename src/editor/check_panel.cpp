/*
 * Fills a dock panel's list with one row per check finding, each prefixed by its severity, and
 * keeps the findings beside the list so a row number leads back to its finding. A click or an
 * activation of a row emits PlaceChosen with that finding's place.
 */
#include "editor/check_panel.h"

#include "editor/qt_text.h"

#include <QListWidget>

namespace kelvane::editor {

CheckPanel::CheckPanel(QWidget* parent) : QDockWidget(QStringLiteral("Check"), parent)
{
    setObjectName(QStringLiteral("CheckPanel"));
    List = new QListWidget(this);
    List->setWordWrap(true);
    setWidget(List);
    connect(List, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseRow(List->row(item)); });
    connect(List, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ChooseRow(List->row(item)); });
}

void CheckPanel::ShowDiagnostics(std::vector<KtaDiagnostic> diagnostics)
{
    diagnostics_ = std::move(diagnostics);
    List->clear();
    for (const KtaDiagnostic& diagnostic : diagnostics_) {
        const char* severity = diagnostic.severity == KtaSeverity::Error ? "error: " : "warning: ";
        List->addItem(ToQt(severity + diagnostic.message));
    }
    if (diagnostics_.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("No problems found."), List);
        // Enabled but not selectable, so this placeholder row cannot be chosen.
        item->setFlags(Qt::ItemIsEnabled);
    }
}

void CheckPanel::ChooseRow(int row)
{
    // While diagnostics_ is empty the placeholder is row 0, so this bound check makes choosing it
    // do nothing.
    if (row >= 0 && row < static_cast<int>(diagnostics_.size()))
        emit PlaceChosen(diagnostics_[static_cast<size_t>(row)].place);
}

} // namespace kelvane::editor
