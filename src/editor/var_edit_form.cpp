#include "editor/var_edit_form.h"

#include "common/strings.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvane::editor {

TVarEditForm::TVarEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Add Var"))
{
    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label3 = new QLabel(QStringLiteral("Default Value"), this);
    NEdit = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("="), this);
    VEdit = new QLineEdit(this);
    OKBtn = MakeButton(QStringLiteral("OK"));
    CancelBtn = MakeButton(QStringLiteral("Cancel"));
    for (QWidget* widget : {static_cast<QWidget*>(NEdit), static_cast<QWidget*>(VEdit),
                            static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn)})
        widget->setMinimumWidth(121);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label3, 0, 2);
    layout->addWidget(NEdit, 1, 0);
    layout->addWidget(Label2, 1, 1);
    layout->addWidget(VEdit, 1, 2);
    layout->addWidget(OKBtn, 2, 0);
    layout->addWidget(CancelBtn, 2, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, &TVarEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TVarEditForm::CancelBtnClick);
}

void TVarEditForm::OKBtnClick()
{
    const std::string name = FromQt(NEdit->text());
    const std::string value = FromQt(VEdit->text());
    bool found = false;
    for (TTAValue& var : form_.Vars) {
        if (EqualsIgnoreCase(var.Name, name)) {
            var.Value = value;
            found = true;
        }
    }
    if (!found)
        form_.Vars.push_back({name, value});
    NEdit->clear();
    VEdit->clear();
    form_.VRefresh();
    accept();
}

void TVarEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
