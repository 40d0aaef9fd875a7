#pragma once
// The parameter dialog: the alternatives (synonyms) of one parameter entry of the selected
// syntax, for a new entry or the selected one.

#include "editor/edit_dialog.h"

#include <string>

class QLabel;
class QListWidget;

namespace kelvane::editor {

class TParamEditForm : public EditDialog {
    Q_OBJECT

public:
    explicit TParamEditForm(TForm1& form);

    // True: the alternatives of the entry selected in the main window are edited; false: a new
    // entry is added to the selected syntax.
    bool EditMode = false;

    QLabel* Label1 = nullptr;
    QListWidget* AltList = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* RemBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void AddBtnClick();
    void RemBtnClick();
    void OKBtnClick();
    void CancelBtnClick();

    // The default of the "Add Parameter" box; an answer equal to it is not added, which is
    // also what cancelling the box gives.
    static constexpr const char* kDefaultAlternative = "parameter";

protected:
    void FormShow() override;

private:
    // True when alternative equals, ignoring case, an item of AltList or an alternative of
    // another entry of the selected syntax.
    bool IsTaken(const std::string& alternative) const;
    // Why alternative cannot be added; empty when it can.
    std::string AlternativeProblem(const std::string& alternative) const;
};

} // namespace kelvane::editor
