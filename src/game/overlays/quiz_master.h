#pragma once
// TCQuizMaster: the quiz that runs beside the whole game. Scripts unlock questions read once
// from "q\q.q"; the player opens the quiz with Ctrl+Q, browses the open questions and answers
// by typing, or by picking among alternatives bought with Help Tokens.
//
// Sections:
//   [Records]    TCQuestionState, TCQuestion, the alternative bits of Choices
//   [Lifecycle]  construction loads the questions, fonts, artwork and the answer line
//   [Scripts]    Activate, GivePills, Completion
//   [Overlay]    Show, Hide, Update, Draw, the input handlers, Save and Load
//   [Layout]     what the last Show laid out, for hit tests (and tests)
//
// The main form owns the one instance, calls Update and Draw every frame, passes every key
// down and, while the quiz is visible, characters and mouse events.

#include "common/rect.h"
#include "game/overlays/quiz_overlay.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Bitmap;
class Font;
class Image;
class QuizPad;
class Speech;
class Surface;
class TInputTerminal;
class TMessageHandler;
enum TMsgPosition : int;

// ---------------------------------------------------------------------------------------------
// [Records]

// Members of TCQuestionState::Choices: the correct answer and the three decoys.
enum TCChoice : uint8_t {
    chA = 1,
    chD1 = 2,
    chD2 = 4,
    chD3 = 8,
};
inline constexpr uint8_t kAllChoices = chA | chD1 | chD2 | chD3;

struct TCQuestionState {
    // Unlocked and neither answered nor failed.
    bool Active = false;
    // Answer attempts made, typed and picked, right or wrong.
    int Attempts = 0;
    bool Answered = false;
    bool Failed = false;
    // Empty: typed mode. Otherwise choice mode; the alternatives that can still be picked.
    uint8_t Choices = 0;

    friend bool operator==(const TCQuestionState&, const TCQuestionState&) = default;
};

struct TCQuestion {
    std::string Q;
    std::string A; // the correct answer
    std::string D1, D2, D3;
    TCQuestionState State;
    // The file counts this question but has no section for it: it is left out, never opens
    // and does not count towards completion.
    bool Missing = false;
};

class TCQuizMaster : public QuizOverlay {
public:
    // Screen pixels.
    struct Point {
        int X = 0;
        int Y = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    // -----------------------------------------------------------------------------------------
    // [Lifecycle]

    // AParent (initialised) and MsgHook are borrowed and must outlive the quiz. QFile is a game
    // path ("q\q.q"); a missing file gives a quiz without questions, a malformed one throws
    // LoadError naming it. A question the count names but no section holds is left out
    // (TCQuestion::Missing). A missing answer-line font ("fnt\Lucida Dialog") is fatal.
    TCQuizMaster(Surface& AParent, TMessageHandler& MsgHook, std::string_view QFile);
    ~TCQuizMaster() override;
    TCQuizMaster(const TCQuizMaster&) = delete;
    TCQuizMaster& operator=(const TCQuizMaster&) = delete;

    // -----------------------------------------------------------------------------------------
    // [Scripts]

    // Unlocks question AIndex (0-based) with a notice. An index outside the list, or a question
    // that is already open, answered or failed, does nothing.
    void Activate(int AIndex) override;
    // Adds Help Tokens with a notice; Amount <= 0 does nothing.
    void GivePills(int Amount) override;
    // Answered questions divided by all questions, 0 .. 1; 0 for a quiz without questions.
    double Completion() const override;
    // The quiz is shown.
    bool Active() const { return FVisible; }

    // -----------------------------------------------------------------------------------------
    // [Overlay]

    void Show();
    void Hide();
    bool Visible() const override { return FVisible; }
    // The question, the typed answer and the Help Token line.
    std::vector<std::string> ShownText() const override;

    // TimeGap in seconds: blinks the answer line's cursor.
    void Update(double TimeGap) override;
    void Draw() override;

    void KeyDownJack(int key, ShiftState shift) override;
    void KeyPressJack(const std::string& character) override;
    // The click position counts as the pointer's position (a click need not follow a move).
    void MouseDownJack(MouseButton button, ShiftState shift, int x, int y) override;
    void MouseMoveJack(ShiftState shift, int x, int y) override;
    // The pointer position is not used: the picture zooms about its own centre.
    void MouseWheelJack(ShiftState shift, int x, int y, int wheelDelta) override;
    // The quiz by controller (QuizPad).
    bool PadJack(const InputEvent& event) override;
    const QuizPad& Pad() const { return *FPad; }

    StringList Save() override;
    // Restores the state Save wrote, an open quiz open again on the same question with its
    // answers in the same order. An empty list (no state stored) changes nothing; a missing
    // or non-numeric count, token number or attempt number throws LoadError and changes
    // nothing.
    void Load(const StringList& list) override;

    // -----------------------------------------------------------------------------------------
    // [Layout] Screen pixels, as of the last Show (and the last zoom or drag for the picture).

    const std::vector<TCQuestion>& Questions() const { return FQs; }
    int Pills() const { return FPills; }
    // Index of the shown question; -1 when there is none.
    int ActiveQuestion() const { return FActiveQuestion; }
    // Open (unlocked, unanswered) questions.
    int OpenQuestionCount() const;
    std::string HelpCaption() const;
    double QZoom() const { return FQZoom; }
    Point QPos() const { return FQPos; }
    Rect ImageRect() const;
    Rect LeftArrowRect() const;
    Rect RightArrowRect() const;
    // The question box at the bottom of the screen.
    Rect BoxRect() const;
    // Where "no questions" is drawn when no question is open.
    Rect EmptyPanelRect() const;
    Rect HelpRect() const { return HPos; }
    // Text position and hit area of display position q (choice mode).
    const std::array<Rect, 4>& ChoiceRects() const { return CPos; }
    // The alternative shown at each display position: 0 = A, 1 = D1, 2 = D2, 3 = D3.
    const std::array<int16_t, 4>& DisplayOrder() const { return Order; }
    const TInputTerminal& Input() const { return *FInput; }

    // Where the question and its answers are read out when shown; borrowed, outlives the quiz.
    // Null: not read.
    Speech* Voice = nullptr;

private:
    enum class Outcome { Correct, Wrong };

    void LoadQuestions(std::string_view QFile);
    void SelectQuestion(int Start, bool Forward);
    // Show, with the answers in a new random order or in the order they have (a restored quiz).
    enum class AnswerOrder { Shuffle, Keep };
    void Open(AnswerOrder order);
    void ShuffleOrder();
    void BuildQuestionBox();
    void CheckTypedAnswer(const std::string& Text);
    // Picked: the alternative's bit in choice mode, 0 for a typed answer.
    void Attempt(Outcome result, uint8_t Picked);
    void BuyHelp();
    // The answer at display position Q (0 … 3), when it may still be picked.
    void PickChoice(size_t Q);
    // The question and its answers, numbered as the keys 1 to 4 pick them.
    void SayQuestion();

    bool QuestionShown() const;
    // How the player opens the quiz, named for the device in use.
    std::string OpenQuizKeys() const;
    TCQuestion& Shown() { return FQs[static_cast<size_t>(FActiveQuestion)]; }
    const TCQuestion& Shown() const { return FQs[static_cast<size_t>(FActiveQuestion)]; }
    // Members of the shown question's Choices; 0 when none is shown.
    int SelectableCount() const;
    const std::string& Alternative(int index) const;
    void Notice(const std::string& text, int width, int height, TMsgPosition position);

    Surface& FParent;
    TMessageHandler& FMsgSys;
    std::unique_ptr<Font> FMsgFont;
    bool FVisible = false;
    std::vector<TCQuestion> FQs;
    int FPills = 0;
    int FActiveQuestion = 0;
    std::unique_ptr<Image> FQImage;
    std::unique_ptr<Image> BGImage;
    // "No questions" on a panel of its own, so it reads over any level.
    std::unique_ptr<Image> FEmptyImage;
    std::unique_ptr<Bitmap> FrameBMP;
    std::unique_ptr<Image> LAImage;
    std::unique_ptr<Image> RAImage;
    std::unique_ptr<TInputTerminal> FInput;
    double FQZoom = 1;
    Point FQPos;
    std::array<Rect, 4> CPos{};
    std::array<int16_t, 4> Order{0, 1, 2, 3};
    Rect HPos;
    Point MousePos;
    int FBoxHeight = 0;

    // The surface's fonts: the token line and caption, the alternatives, the empty-quiz text,
    // and the box's question text.
    std::unique_ptr<Font> FSmallFont;
    std::unique_ptr<Font> FSmallBoldFont;
    std::unique_ptr<Font> FChoiceFont;
    std::unique_ptr<Font> FChoiceBoldFont;
    std::unique_ptr<Font> FEmptyFont;
    std::unique_ptr<Font> FQuestionFont;
    std::unique_ptr<QuizPad> FPad;
};

} // namespace kelvane
