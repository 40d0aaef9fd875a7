#pragma once
// The findings of the "Check" command in a panel beside the lists. Choosing a finding (click
// or Enter) asks the main window to show the place it is about.

#include "textadventure/format/kta_check.h"

#include <QDockWidget>
#include <vector>

class QListWidget;

namespace kelvane::editor {

class CheckPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit CheckPanel(QWidget* parent);

    QListWidget* List = nullptr;

    // Replaces the list; without findings it says so.
    void ShowDiagnostics(std::vector<KtaDiagnostic> diagnostics);
    const std::vector<KtaDiagnostic>& Diagnostics() const { return diagnostics_; }

signals:
    void PlaceChosen(const kelvane::KtaPlace& place);

private:
    void ChooseRow(int row);

    std::vector<KtaDiagnostic> diagnostics_;
};

} // namespace kelvane::editor
