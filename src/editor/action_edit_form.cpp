/*
 * Builds and runs the dialog that edits one adventure action. It has a kind drop-down whose item
 * index is the TTAActionType ordinal, five parameter panels stacked in one area, and a problem
 * label that holds OK disabled while input is missing. FormShow resets every control, loads Action
 * into the panel of its kind when EditMode is set, shows that panel and checks the input.
 * OKBtnClick writes the controls back into Action. It then stores Action in the list chosen by
 * InitList and ElseList, inside one named change on the main form, refreshes the list shown and
 * resets. Display text passes through replace in both directions, with memo line breaks standing
 * for kDisplayLineSeparator.
 */
#include "editor/action_edit_form.h"

#include "common/numbers.h"
#include "editor/init_text_form.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"
#include "textadventure/format/text_conventions.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kelvane::editor {

namespace {

QWidget* MakePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    // Every panel starts hidden; ShowPanelOfKind later shows at most one of them.
    panel->hide();
    return panel;
}

// A row of controls at the top of a panel, the rest of the panel left empty.
void ArrangeTopRow(QWidget* panel, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addStretch(1);
}

// Each item holds the variable's name as data; the text may add a remark to it.
std::string ChosenName(const QComboBox& box)
{
    // With no selection (index -1) the name is empty. The item data is returned, not its text, so
    // the " (not declared)" remark never reaches the action.
    return box.currentIndex() < 0 ? std::string() : FromQt(box.currentData().toString());
}

// Selects the variable the action names. A name that is not declared exactly so (removed
// since, or spelt in another case) is offered as an item of its own, so that OK on an
// unchanged action keeps it instead of erasing it.
void ChooseName(QComboBox& box, const std::string& name)
{
    // Items are matched by their data, exactly and case-sensitively, so "Gold" does not select a
    // declared "gold". A name that matches no item and is empty leaves the index at -1, and
    // InputProblem then asks for a variable.
    int index = box.findData(ToQt(name), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !name.empty()) {
        box.addItem(ToQt(name) + QStringLiteral(" (not declared)"), ToQt(name));
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

} // namespace

TActionEditForm::TActionEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Edit Action"))
{
    ComboBox1 = new QComboBox(this);
    // The order of these items must follow the TTAActionType ordinals. ChosenKind casts the index
    // straight to the enum, and Reset and FormShow set the index from it.
    ComboBox1->addItems({QStringLiteral("Set Variable Value"), QStringLiteral("Output Text"),
                         QStringLiteral("Clear Screen"), QStringLiteral("Unlock Achievement"),
                         QStringLiteral("Request User Input"), QStringLiteral("End Adventure"),
                         QStringLiteral("Quiz Question")});

    VarPanel = MakePanel(this);
    VCBox = new QComboBox(VarPanel);
    VCBox->setMinimumWidth(150);
    Label1 = new QLabel(QStringLiteral(":="), VarPanel);
    VEdit = new QLineEdit(VarPanel);
    ArrangeTopRow(VarPanel, {VCBox, Label1, VEdit});

    TextOutPanel = MakePanel(this);
    TextMemo = new QPlainTextEdit(TextOutPanel);
    TextMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* textLayout = new QVBoxLayout(TextOutPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(TextMemo);

    AchPanel = MakePanel(this);
    LAbel2 = new QLabel(QStringLiteral("Achievement Title:"), AchPanel);
    AchEdit = new QLineEdit(AchPanel);
    ArrangeTopRow(AchPanel, {LAbel2, AchEdit});

    InputPanel = MakePanel(this);
    Label3 = new QLabel(QStringLiteral("Save Input to Variable:"), InputPanel);
    ICBox = new QComboBox(InputPanel);
    ICBox->setMinimumWidth(150);
    ArrangeTopRow(InputPanel, {Label3, ICBox});

    QPanel = MakePanel(this);
    Label4 = new QLabel(QStringLiteral("Open Question #:"), QPanel);
    QEdit = new QLineEdit(QPanel);
    // Only digits can be typed, but an empty text still passes the validator; QEditExit turns any
    // text ParseInt32 rejects into "0".
    QEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), QEdit));
    // eventFilter watches this edit's focus loss so the number is normalised when the user leaves
    // it.
    QEdit->installEventFilter(this);
    ArrangeTopRow(QPanel, {Label4, QEdit});

    OKBtn = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));
    OKBtn->setMinimumWidth(188);
    CancelBtn->setMinimumWidth(188);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    ProblemLabel->hide();

    // The panels share one place; the area keeps its size while all of them are hidden.
    auto* panelArea = new QWidget(this);
    panelArea->setMinimumSize(388, 277);
    auto* panels = new QVBoxLayout(panelArea);
    panels->setContentsMargins(0, 0, 0, 0);
    // MakePanel parented each panel to the dialog. Moving them into the area puts all five under
    // its one vertical layout.
    for (QWidget* panel : {VarPanel, TextOutPanel, AchPanel, InputPanel, QPanel}) {
        panel->setParent(panelArea);
        panels->addWidget(panel);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    // Stretch factor 1 gives the panel area all the extra height when the dialog grows.
    layout->addWidget(panelArea, 1);
    layout->addWidget(ProblemLabel);
    layout->addLayout(buttons);

    // activated fires only on a user's choice. Index changes made in code, in Reset and FormShow,
    // rely on the explicit ShowPanelOfKind call instead.
    connect(ComboBox1, &QComboBox::activated, this, &TActionEditForm::ComboBox1Click);
    connect(VCBox, &QComboBox::currentIndexChanged, this, &TActionEditForm::CheckInput);
    connect(ICBox, &QComboBox::currentIndexChanged, this, &TActionEditForm::CheckInput);
    // currentIndexChanged also fires for changes made in code, so Reset and FormShow update the OK
    // state as well.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TActionEditForm::CheckInput);
    connect(OKBtn, &QPushButton::clicked, this, &TActionEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TActionEditForm::CancelBtnClick);
    // Starts the dialog blank, with both variable boxes filled from the form's Vars.
    Reset();
}

// Scans left to right and copies unmatched bytes one at a time. A match is consumed whole, so
// matches never overlap: replacing "aa" in "aaa" with "b" gives "ba".
std::string TActionEditForm::replace(std::string_view Text, std::string_view Ersetzen, std::string_view Mit)
{
    // An empty pattern would match at every position without advancing pos, so it returns the text
    // unchanged here.
    if (Ersetzen.empty())
        return std::string(Text);
    std::string result;
    size_t pos = 0;
    while (pos < Text.size()) {
        if (Text.substr(pos, Ersetzen.size()) == Ersetzen) {
            result += Mit;
            pos += Ersetzen.size();
        } else {
            result += Text[pos];
            ++pos;
        }
    }
    return result;
}

int TActionEditForm::ChosenKind() const
{
    // This is -1 while the drop-down shows no item, as after FormShow meets an ordinal it does not
    // know.
    return ComboBox1->currentIndex();
}

void TActionEditForm::Reset()
{
    ComboBox1->setCurrentIndex(static_cast<int>(TTAActionType::taSetVar));
    // Both boxes list every declared variable with its name as data. The selection is then
    // dropped, so a new action starts with no variable chosen.
    for (QComboBox* box : {VCBox, ICBox}) {
        box->clear();
        for (const TTAValue& var : form_.Vars)
            box->addItem(ToQt(var.Name), ToQt(var.Name));
        box->setCurrentIndex(-1);
    }
    AchEdit->clear();
    TextMemo->clear();
    VEdit->clear();
    // "0" is the question number a fresh quiz action starts with.
    QEdit->setText(QStringLiteral("0"));
    for (QWidget* panel : {VarPanel, TextOutPanel, AchPanel, InputPanel, QPanel})
        panel->hide();
}

void TActionEditForm::ShowPanelOfKind()
{
    for (QWidget* panel : {VarPanel, TextOutPanel, AchPanel, InputPanel, QPanel})
        panel->hide();
    // A kind of -1 cast to the enum matches none of the cases, so every panel stays hidden.
    switch (static_cast<TTAActionType>(ChosenKind())) {
    case TTAActionType::taSetVar:
        VarPanel->show();
        break;
    case TTAActionType::taDisplayText:
        TextOutPanel->show();
        break;
    case TTAActionType::taUnlockAchievement:
        AchPanel->show();
        break;
    case TTAActionType::taInput:
        InputPanel->show();
        break;
    case TTAActionType::taQuiz:
        QPanel->show();
        break;
    case TTAActionType::taClearScreen:
    case TTAActionType::taFinish:
        break;
    }
}

void TActionEditForm::FormShow()
{
    // Resetting first means no value from an earlier opening survives in a control this action
    // does not set. In add mode the blank controls and kind 0 stand as they are.
    Reset();
    if (EditMode) {
        // An ordinal this editor does not know selects no kind; OK then keeps the action's kind.
        const int kind = IsKnownActionType(Action.Typ) ? static_cast<int>(Action.Typ) : -1;
        ComboBox1->setCurrentIndex(kind);
        switch (Action.Typ) {
        case TTAActionType::taSetVar:
            ChooseName(*VCBox, Action.Par[0]);
            VEdit->setText(ToQt(Action.Par[1]));
            break;
        case TTAActionType::taDisplayText:
            // Each stored segment becomes one line of the memo; OK turns the line breaks back
            // into separators, so the text returns exactly, a trailing empty line included.
            TextMemo->setPlainText(ToQt(replace(Action.Par[0], kDisplayLineSeparator, "\n")));
            break;
        case TTAActionType::taUnlockAchievement:
            AchEdit->setText(ToQt(Action.Par[0]));
            break;
        case TTAActionType::taInput:
            ChooseName(*ICBox, Action.Par[0]);
            break;
        case TTAActionType::taQuiz:
            QEdit->setText(ToQt(Action.Par[0]));
            break;
        case TTAActionType::taClearScreen:
        case TTAActionType::taFinish:
            break;
        }
    }
    // The panel and the OK state follow the kind and the variables just loaded.
    ShowPanelOfKind();
    CheckInput();
}

std::string TActionEditForm::InputProblem() const
{
    switch (static_cast<TTAActionType>(ChosenKind())) {
    case TTAActionType::taSetVar:
        // Only these two kinds need a selection. Every other kind, including -1, gives an empty
        // problem.
        return VCBox->currentIndex() < 0 ? "Choose the variable to set." : "";
    case TTAActionType::taInput:
        return ICBox->currentIndex() < 0 ? "Choose the variable that receives the input." : "";
    default:
        return {};
    }
}

void TActionEditForm::CheckInput()
{
    const std::string problem = InputProblem();
    ProblemLabel->setText(ToQt(problem));
    ProblemLabel->setVisible(!problem.empty());
    // OK is enabled exactly when the problem text is empty, and the label is shown exactly when it
    // is not.
    OKBtn->setEnabled(problem.empty());
}

void TActionEditForm::ComboBox1Click()
{
    ShowPanelOfKind();
}

void TActionEditForm::QEditExit()
{
    if (!ParseInt32(FromQt(QEdit->text())))
        QEdit->setText(QStringLiteral("0"));
}

bool TActionEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QEdit && event->type() == QEvent::FocusOut)
        QEditExit();
    // The event still goes on to the base filter, so the focus change is not swallowed.
    return EditDialog::eventFilter(watched, event);
}

void TActionEditForm::OKBtnClick()
{
    // OK is disabled while a problem exists. The check repeats here so a click that arrives anyway
    // changes nothing.
    if (!InputProblem().empty())
        return;
    // The number may still be in the edit when OK is reached without leaving it.
    QEditExit();
    const int kind = ChosenKind();
    // With no kind chosen, the action keeps its type, and the switch below, given -1, stores no
    // parameters.
    if (kind >= 0)
        Action.Typ = static_cast<TTAActionType>(kind);
    switch (static_cast<TTAActionType>(kind)) {
    case TTAActionType::taSetVar:
        Action.Par[0] = ChosenName(*VCBox);
        Action.Par[1] = FromQt(VEdit->text());
        break;
    case TTAActionType::taDisplayText:
        // The exact inverse of what FormShow shows: no stored text holds a line break, so
        // every line break in the memo stands for a separator.
        Action.Par[0] =
            replace(FromQt(TextMemo->toPlainText().remove(QLatin1Char('\r'))), "\n", kDisplayLineSeparator);
        break;
    case TTAActionType::taUnlockAchievement:
        Action.Par[0] = FromQt(AchEdit->text());
        break;
    case TTAActionType::taInput:
        Action.Par[0] = ChosenName(*ICBox);
        break;
    case TTAActionType::taQuiz:
        Action.Par[0] = FromQt(QEdit->text());
        break;
    case TTAActionType::taClearScreen:
    case TTAActionType::taFinish:
        break;
    }

    // The target list and its selected row are read before the change is recorded. When no
    // condition set or parameter entry is selected, list stays null and only the views are
    // refreshed.
    std::vector<TTAAction>* list = nullptr;
    int selected = -1;
    if (InitList) {
        list = &form_.InitialActions;
        selected = TForm1::SelectedIndex(*form_.InitTextForm->ActionList);
    } else if (ElseList) {
        if (TTAParameters* entry = form_.SelectedEntry())
            list = &entry->ElseActions;
        selected = TForm1::SelectedIndex(*form_.NotMetList);
    } else {
        if (TTAConditionSet* set = form_.SelectedConditionSet())
            list = &set->Actions;
        selected = TForm1::SelectedIndex(*form_.MetList);
    }
    // This is the widget that displays the target list; it is used below to select a newly
    // appended row.
    QListWidget* shown = InitList   ? form_.InitTextForm->ActionList
                         : ElseList ? form_.NotMetList
                                    : form_.MetList;
    // The store, the refresh and the new selection run inside RecordChange as one change named by
    // the mode.
    form_.RecordChange(EditMode ? QStringLiteral("Edit Action") : QStringLiteral("Add Action"), [&] {
        if (list != nullptr) {
            if (!EditMode)
                list->push_back(Action);
            else if (selected >= 0 && selected < static_cast<int>(list->size()))
                (*list)[static_cast<size_t>(selected)] = Action;
        }
        if (InitList)
            form_.InitTextForm->VRefresh();
        else
            form_.VRefresh();
        // Only after the refresh does the appended row exist in the widget, so the new last row is
        // selected and scrolled to here.
        if (list != nullptr && !EditMode) {
            shown->setCurrentRow(static_cast<int>(list->size()) - 1);
            shown->scrollToItem(shown->currentItem());
        }
    });
    accept();
    // Resetting after accept clears the controls and refills the variable boxes for the next
    // opening.
    Reset();
}

void TActionEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
