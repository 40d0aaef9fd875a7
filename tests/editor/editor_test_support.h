#pragma once
// Driving the editor as its user does: a scripted stand-in for every question the editor asks,
// a fixture with a shown main window, and clicks on buttons and list rows.

#include "editor/main_form.h"
#include "textadventure/format/text_adventure.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::editor::testing {

// Answers taken from queues, in order; every question and message is recorded. An input box
// answered with nullopt is cancelled. An answer the box's own check refuses is recorded with
// the reason and still given back, as if typed past the check, so the callers' last guards
// are exercised too. A question without a queued answer fails the test and is cancelled.
class ScriptedPrompts final : public UserPrompts {
public:
    struct InputBoxCall {
        std::string caption;
        std::string prompt;
        std::string defaultText;
        std::string problem; // what the box's check said about the answer
    };

    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<UnsavedChangesAnswer> unsavedAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<std::string>> folderAnswers;

    std::vector<InputBoxCall> inputBoxes;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> yesNoQuestions;
    int unsavedQuestions = 0;
    std::vector<std::string> proposedSaveNames;
    std::vector<std::string> folderQuestions;

    std::optional<std::string> InputBox(QWidget*, const std::string& caption, const std::string& prompt,
                                        const std::string& defaultText,
                                        const TextProblemCheck& check) override
    {
        const std::optional<std::optional<std::string>> answer = Take(inputAnswers, "input box " + caption);
        const std::optional<std::string> text = answer ? *answer : std::nullopt;
        inputBoxes.push_back({caption, prompt, defaultText, text && check ? check(*text) : std::string()});
        return text;
    }

    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    void ShowError(QWidget*, const std::string& text) override { errors.push_back(text); }

    bool AskYesNo(QWidget*, const std::string& caption, const std::string& text) override
    {
        yesNoQuestions.push_back(caption + ": " + text);
        return Take(yesNoAnswers, "yes/no question").value_or(false);
    }

    UnsavedChangesAnswer AskUnsavedChanges(QWidget*, const std::string&) override
    {
        ++unsavedQuestions;
        return Take(unsavedAnswers, "unsaved-changes question").value_or(UnsavedChangesAnswer::Cancel);
    }

    std::optional<std::string> ChooseFileToOpen(QWidget*) override
    {
        return Take(openAnswers, "open dialog").value_or(std::nullopt);
    }

    std::optional<std::string> ChooseFileToSave(QWidget*, const std::string& proposedName) override
    {
        proposedSaveNames.push_back(proposedName);
        return Take(saveAnswers, "save dialog").value_or(std::nullopt);
    }

    std::optional<std::string> ChooseFolder(QWidget*, const std::string& caption) override
    {
        folderQuestions.push_back(caption);
        return Take(folderAnswers, "folder dialog").value_or(std::nullopt);
    }

private:
    template <typename T> static std::optional<T> Take(std::deque<T>& answers, const std::string& what)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return std::nullopt;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Keeps a picture of widget as NAME.png in the folder KELVANE_EDITOR_SHOTS names, when it
// names one: the pictures of the editor that the documentation and reviews look at.
inline void KeepShot(QWidget* widget, const char* name)
{
    const QByteArray folder = qgetenv("KELVANE_EDITOR_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                            QStringLiteral(".png"));
}

inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline QPoint RowCentre(QListWidget* list, int row)
{
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

inline void ClickRow(QListWidget* list, int row)
{
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
}

inline void DoubleClickRow(QListWidget* list, int row)
{
    ASSERT_LT(row, list->count());
    const QPoint centre = RowCentre(list, row);
    // The events of a real double click: the second press comes before the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

inline std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// Picks an item of a drop-down list as the user does, which reports the choice.
inline void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline TTAAction MakeAction(TTAActionType type, std::string par0 = "", std::string par1 = "")
{
    return {type, {std::move(par0), std::move(par1)}};
}

// A shown main window whose questions are answered by prompts.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        form = std::make_unique<TForm1>(std::move(scripted));
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        // Every queued answer should have been asked for.
        EXPECT_TRUE(prompts->inputAnswers.empty());
        EXPECT_TRUE(prompts->yesNoAnswers.empty());
        EXPECT_TRUE(prompts->unsavedAnswers.empty());
        EXPECT_TRUE(prompts->openAnswers.empty());
        EXPECT_TRUE(prompts->saveAnswers.empty());
        form.reset();
    }

    void Load(TextAdventureDocument document)
    {
        form->SetDocument(std::move(document));
        form->VRefresh();
    }

    // Selects keyword, syntax, parameter entry and condition set by row (-1 stops earlier).
    void SelectPath(int keyword, int syntax = -1, int entry = -1, int set = -1)
    {
        const std::pair<QListWidget*, int> path[] = {{form->KeyWordList, keyword},
                                                     {form->SyntaxList, syntax},
                                                     {form->ParamList, entry},
                                                     {form->ConList, set}};
        for (const auto& [list, row] : path) {
            if (row < 0)
                return;
            ClickRow(list, row);
        }
    }

    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<TForm1> form;
};

} // namespace kelvane::editor::testing
