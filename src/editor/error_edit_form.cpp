/*
 * The error-message dialog turns the memo's lines into one message and stores it as one recorded
 * change. A new message is appended to the main window's list and selected; in edit mode the
 * selected message is replaced.
 */
#include "editor/error_edit_form.h"

#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelvane::editor {

TErrorEditForm::TErrorEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Edit Error Messages"))
{
    StaticText1 = new QLabel(QStringLiteral("If you create more than one Error Message, one of them will be "
                                            "randomly picked and displayed when the user enters an unknown "
                                            "keyword."),
                             this);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    Memo = new QPlainTextEdit(this);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(StaticText1, 0, 0, 1, 3);
    layout->addWidget(Memo, 1, 0, 1, 3);
    layout->addWidget(Button1, 2, 1);
    layout->addWidget(CancelBtn, 2, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    resize(503, 254);

    connect(Button1, &QPushButton::clicked, this, &TErrorEditForm::Button1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TErrorEditForm::CancelBtnClick);
}

void TErrorEditForm::Button1Click()
{
    // The lines are copied before the memo is emptied; the reused dialog then opens blank next
    // time, and the lambda below works on this copy.
    const StringList lines = MemoLines(*Memo);
    accept();
    Memo->clear();
    if (EditMode) {
        form_.RecordChange(QStringLiteral("Edit Error Message"), [&] {
            // The row is read when the change runs; with no row selected or a row past the list,
            // nothing is replaced but the list is still refreshed.
            const int row = TForm1::SelectedIndex(*form_.ErrorList);
            if (row >= 0 && row < static_cast<int>(form_.ErrorMsgs.size()))
                form_.ErrorMsgs[static_cast<size_t>(row)] = lines;
            form_.VRefresh();
        });
    } else {
        form_.RecordChange(QStringLiteral("Add Error Message"), [&] {
            form_.ErrorMsgs.push_back(lines);
            form_.VRefresh();
            // The new message is last, so the row size minus one selects it; for example, row 2
            // after a third message.
            form_.SelectRow(*form_.ErrorList, static_cast<int>(form_.ErrorMsgs.size()) - 1);
        });
    }
}

void TErrorEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
