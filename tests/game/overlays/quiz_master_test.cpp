/*
 * Tests the quiz overlay in a temporary game folder that holds a generated bitmap answer font,
 * frame and arrow artwork, and a question file each test writes itself. The fixture feeds input as
 * the main form would: keys through KeyDownJack and KeyPressJack, and the mouse through move,
 * press and wheel calls. Click targets come from the quiz's own rectangles, so the tests follow
 * its layout rather than fixed coordinates. Notices go to a TMessageHandler that lives for the
 * whole test and are read back by position. QuizPadTest adds SDL's virtual controller, whose
 * events reach PadJack first.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/random.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_master.h"
#include "game/overlays/quiz_pad.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/render_test_support.h"
#include "platform/surface.h"
#include "support/pad_driver.h"
#include "support/test_support.h"
#include "terminals/input_terminal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The key colour of the answer font and of the 2-pixel corners of the dialog frame.
constexpr Rgba kMagentaRgba{255, 0, 255, 255};
// The frame's 6-pixel rim, its centre and the solid question picture each have their own colour,
// so a probe shows which of them is on screen.
constexpr Rgba kFrameEdge{90, 60, 30, 255};
constexpr Rgba kFrameInside{240, 230, 200, 255};
constexpr Rgba kPictureColor{40, 160, 90, 255};

// In each numbered section A1 holds the answer and A2..A4 the decoys, which the quiz reads as A
// and D1..D3; the tests count 0 as the answer and 1..3 as the decoys.
const std::string kThreeQuestions = "[main]\r\nCount=3\r\n"
                                    "[0]\r\nQ=What is the capital of France?\r\nA1=Paris\r\nA2=Lyon\r\n"
                                    "A3=Marseille\r\nA4=Nice\r\n"
                                    "[1]\r\nQ=Which colour has a clear sky?\r\nA1=Blue\r\nA2=Green\r\n"
                                    "A3=Red\r\nA4=Yellow\r\n"
                                    "[2]\r\nQ=How many legs has a spider?\r\nA1=Eight\r\nA2=Six\r\n"
                                    "A3=Four\r\nA4=Ten\r\n";

// The answer line's bitmap font "Lucida Dialog": printable ASCII in 8 x 14 tiles, 16 to a row,
// glyph k for character 32 + k, drawn in black on the magenta key from a real monospace font.
void WriteAnswerFont(const std::filesystem::path& folder)
{
    constexpr int tileWidth = 8;
    constexpr int tileHeight = 14;
    constexpr int first = 32;
    constexpr int last = 126;
    constexpr int perRow = 16;
    // This rounds up to whole rows: (126 - 32 + 16) / 16 = 6 rows of 16, room for all 95 printable
    // characters.
    const int rows = (last - first + perRow) / perRow;
    Font glyphs(FontSettings{.family = "Lucida Console", .height = 13, .color = {0, 0, 0, 255}});
    Bitmap sheet(perRow * tileWidth, rows * tileHeight);
    sheet.Fill(kMagentaRgba);
    std::string description = "[main]\r\nTileWidth=8\r\nTileHeight=14\r\nTransCol=#FF00FF\r\n[font]\r\n";
    for (int code = first; code <= last; ++code) {
        const int glyph = code - first;
        // Glyph k goes to column k % 16 and row k / 16. For example 'A' (65) is glyph 33, drawn at
        // x 8, y 28.
        sheet.TextOut(glyphs, (glyph % perRow) * tileWidth, (glyph / perRow) * tileHeight,
                      std::string(1, static_cast<char>(code)));
        // The mapping gets no line for '[' or ';', so the answer font has no glyph listed for
        // either character.
        if (code != '[' && code != ';')
            description += std::string(1, static_cast<char>(code)) + "=" + std::to_string(glyph) + "\r\n";
    }
    // Crisp glyphs: every pixel is either ink or the key.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixel(x, y, sheet.PixelAt(x, y).r < 160 ? Rgba{0, 0, 0, 255} : kMagentaRgba);
    std::filesystem::create_directories(folder / "fnt");
    sheet.SavePng(folder / "fnt" / "Lucida Dialog.bmp");
    testing::WriteFile(folder / "fnt" / "Lucida Dialog.cfi", description);
}

// Frame artwork with a 6-pixel edge, and arrows: blue triangles on transparency.
void WriteArtwork(const std::filesystem::path& folder)
{
    // The dialog frame is 24 x 24. Its corners are magenta where both x and y lie in the outer 2
    // pixels, a 6-pixel rim runs inside them, and the 12 x 12 middle holds the inside colour.
    std::filesystem::create_directories(folder / "gfx" / "misc");
    testing::WritePicture(
        folder / "gfx" / "misc" / "dlg.bmp", 24, 24,
        [](int x, int y) {
            if ((x < 2 || x > 21) && (y < 2 || y > 21))
                return kMagentaRgba;
            return x < 6 || x >= 18 || y < 6 || y >= 18 ? kFrameEdge : kFrameInside;
        },
        testing::PictureFormat::Bmp);
    const auto arrow = [](bool pointsLeft) {
        return [pointsLeft](int x, int y) {
            // The blue area is where the distance from row 20, scaled by 24 / 20, is no more than
            // 24 - reach. For the left arrow that is x, so its tip sits at x 0, row 20, and it
            // widens to the right. The right arrow mirrors this with its tip at x 24. Everything
            // else is fully transparent.
            const int reach = pointsLeft ? 24 - x : x;
            return std::abs(y - 20) * 24 / 20 <= 24 - reach ? Rgba{30, 60, 200, 255} : Rgba{0, 0, 0, 0};
        };
    };
    testing::WritePicture(folder / "gfx" / "misc" / "left_arrow.png", 24, 40, arrow(true));
    testing::WritePicture(folder / "gfx" / "misc" / "right_arrow.png", 24, 40, arrow(false));
}

class QuizTest : public ::testing::Test {
protected:
    // The seed fixes the order in which alternatives are shown, so picks and pad moves replay the
    // same way on every run.
    void SetUp() override
    {
        SetGameFolder(dir.path());
        WriteAnswerFont(dir.path());
        WriteArtwork(dir.path());
        surface = testing::MakeHeadlessSurface(kWidth, kHeight);
        messages = std::make_unique<TMessageHandler>(*surface);
        SeedRandom(7);
    }

    void TearDown() override
    {
        // The quiz was built on the message handler and the surface, so it goes first.
        quiz.reset();
        messages.reset();
        surface.reset();
    }

    void WriteQuestions(const std::string& text) { testing::WriteFile(dir / "q/q.q", text); }
    void WriteQuestionPicture(int index, int width, int height)
    {
        std::filesystem::create_directories(dir / "q");
        testing::WritePicture(dir / ("q/" + std::to_string(index) + ".bmp"), width, height,
                              testing::Solid(kPictureColor), testing::PictureFormat::Bmp);
    }

    // The old quiz is dropped before the new one reads the file. The message handler is kept, so
    // notices pile up across calls; that is why tests compare notice counts with a count taken
    // before.
    TCQuizMaster& MakeQuiz(const std::string& questions = kThreeQuestions)
    {
        WriteQuestions(questions);
        quiz.reset();
        quiz = std::make_unique<TCQuizMaster>(*surface, *messages, "q\\q.q");
        return *quiz;
    }

    // Input as the main form hands it over.
    void CtrlQ() { quiz->KeyDownJack(key::Letter('Q'), ShiftState{.ctrl = true}); }
    void Escape() { quiz->KeyDownJack(key::Escape, {}); }
    // Each character goes in as its own key press, the way typed text reaches the quiz.
    void Type(const std::string& text)
    {
        for (char c : text)
            quiz->KeyPressJack(std::string(1, c));
    }
    void Answer(const std::string& text)
    {
        Type(text);
        quiz->KeyDownJack(key::Return, {});
    }
    // The move comes before the press, so the quiz sees the pointer over the target before the
    // left button goes down.
    void Click(int x, int y)
    {
        quiz->MouseMoveJack({}, x, y);
        quiz->MouseDownJack(MouseButton::Left, ShiftState{.left = true}, x, y);
    }
    void ClickCentre(const Rect& rect) { Click((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2); }
    void ClickHelp() { ClickCentre(quiz->HelpRect()); }
    // Alternative: 0 = the answer, 1..3 the decoys.
    void Pick(int alternative)
    {
        // DisplayOrder maps a screen position to an alternative. For example, with order {2, 0, 3,
        // 1}, Pick(0) finds position 1 and clicks the second choice rectangle.
        const auto& order = quiz->DisplayOrder();
        const auto position = std::find(order.begin(), order.end(), alternative) - order.begin();
        ClickCentre(quiz->ChoiceRects()[static_cast<size_t>(position)]);
    }

    const TCQuestionState& State(int index) const
    {
        return quiz->Questions()[static_cast<size_t>(index)].State;
    }

    size_t NoticeCount(TMsgPosition position) const { return messages->MsgList(position).size(); }
    std::string LastNotice(TMsgPosition position) const
    {
        const auto& list = messages->MsgList(position);
        // With no notice at that position the result is the empty string, so the comparisons in
        // the tests still work.
        return list.empty() ? "" : list.back().Text;
    }

    void DrawFrame()
    {
        surface->Clear({0, 0, 0, 255});
        surface->BeginScene();
        // A sixtieth of a second is passed to Update before each draw, one frame's worth of time.
        quiz->Update(1.0 / 60);
        quiz->Draw();
        surface->EndScene();
        surface->Flip();
    }

    // The last frame as PNG, checked always; kept in the folder KELVANE_QUIZ_SCREENSHOTS names
    // for a person to look at.
    void KeepScreenshot(const std::string& name)
    {
        // The screenshot is always saved into the temporary folder, so a failed save fails the
        // test; it is copied out only when the variable is set.
        const std::filesystem::path file = dir / (name + ".png");
        ASSERT_TRUE(surface->SaveScreenshot(file)) << surface->LastError();
        if (const char* folder = std::getenv("KELVANE_QUIZ_SCREENSHOTS"))
            std::filesystem::copy_file(file, std::filesystem::path(folder) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    testing::TempDir dir;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TMessageHandler> messages;
    std::unique_ptr<TCQuizMaster> quiz;
};

// -------------------------------------------------------------------------------------------------
// Question file

TEST_F(QuizTest, ReadsQuestionsInFileOrderWithMissingKeysEmpty)
{
    // The sections come in reverse order, yet Questions()[0] is section [0]: questions are placed
    // by section number. Question 1 has no A2..A4, so its decoys are empty.
    MakeQuiz("[main]\r\nCount=2\r\n[1]\r\nQ=Second\r\nA1=Two\r\n[0]\r\nQ=First\r\nA1=One\r\nA2=x\r\nA3="
             "y\r\nA4=z\r\n");
    ASSERT_EQ(quiz->Questions().size(), 2u);
    EXPECT_EQ(quiz->Questions()[0].Q, "First");
    EXPECT_EQ(quiz->Questions()[0].D3, "z");
    EXPECT_EQ(quiz->Questions()[1].A, "Two");
    EXPECT_EQ(quiz->Questions()[1].D1, "");
    EXPECT_EQ(State(1), TCQuestionState{});
    EXPECT_EQ(quiz->Pills(), 0);
    EXPECT_FALSE(quiz->Visible());
}

// A count beyond the sections leaves the missing questions out; the others keep their numbers
// and play. Only a count that is no count at all refuses the file.
TEST_F(QuizTest, QuestionsTheCountNamesWithoutASectionAreLeftOut)
{
    struct Case {
        const char* name;
        std::string text;
        size_t places;
        int missing;  // a question left out, -1 for none beyond the places
        int answered; // the present question answered
        double completion;
    };
    const Case cases[] = {
        {"count far beyond the one section", "[main]\r\nCount=2000000000\r\n[0]\r\nQ=a\r\nA1=b\r\n", 1, 5, 0,
         1.0},
        {"a gap in the middle", "[main]\r\nCount=3\r\n[0]\r\nQ=a\r\nA1=b\r\n[2]\r\nQ=c\r\nA1=d\r\n", 3, 1, 2,
         0.5},
        {"sections beyond the count are not questions",
         "[main]\r\nCount=1\r\n[0]\r\nQ=a\r\nA1=b\r\n[1]\r\nQ=c\r\nA1=d\r\n", 1, 1, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeQuiz(c.text);
        EXPECT_EQ(quiz->Questions().size(), c.places);
        const size_t notices = NoticeCount(mpLeftCenter);
        quiz->Activate(c.missing);
        EXPECT_EQ(NoticeCount(mpLeftCenter), notices) << "unlocking a question left out does nothing";
        quiz->Activate(c.answered);
        CtrlQ();
        ASSERT_EQ(quiz->ActiveQuestion(), c.answered);
        Answer(quiz->Questions()[static_cast<size_t>(c.answered)].A);
        EXPECT_TRUE(State(c.answered).Answered);
        EXPECT_DOUBLE_EQ(quiz->Completion(), c.completion);
        Escape();
    }

    // A count of -1 cannot be read as a count, so building the quiz must throw a LoadError whose
    // text names the file.
    WriteQuestions("[main]\r\nCount=-1\r\n");
    // Only LoadError is caught: a quiz built without throwing is flagged by ADD_FAILURE, and any
    // other exception escapes and fails the test.
    try {
        TCQuizMaster broken(*surface, *messages, "q\\q.q");
        ADD_FAILURE() << "a negative count was accepted";
    } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("q\\q.q"), std::string::npos) << error.what();
    }
}

TEST_F(QuizTest, WithoutQuestionFileCtrlQShowsThatNoQuestionIsAvailable)
{
    // No question file is written, so the quiz starts with nothing. Ctrl+Q still opens it, with no
    // question shown and no help caption.
    quiz = std::make_unique<TCQuizMaster>(*surface, *messages, "q\\q.q");
    EXPECT_TRUE(quiz->Questions().empty());
    EXPECT_EQ(quiz->Completion(), 0.0);
    quiz->Activate(0);
    EXPECT_EQ(NoticeCount(mpLeftCenter), 0u);

    CtrlQ();
    EXPECT_TRUE(quiz->Visible());
    EXPECT_EQ(quiz->ActiveQuestion(), -1);
    EXPECT_EQ(quiz->HelpCaption(), "");
    DrawFrame();
    // The empty-quiz text is white on the darkened screen, in the middle of its width.
    const Rect panel = quiz->EmptyPanelRect();
    // Left + Right equal to the surface width means the panel is centred across it.
    EXPECT_EQ(panel.Left + panel.Right, kWidth);
    const auto pixels = surface->ReadPixels(panel);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](Rgba p) { return p.r > 200 && p.g > 200; }));

    // On its own dark panel: over a white level, whatever its text, the words still read. The
    // panel's margin left of the words is dark, and so is the line below them.
    surface->Clear({255, 255, 255, 255});
    surface->BeginScene();
    quiz->Draw();
    surface->EndScene();
    const int middle = (panel.Top + panel.Bottom) / 2;
    int panelLeft = kWidth;
    // Over a white level, the first dark pixel in the 20 rows around the panel's middle is the
    // panel's left edge; the loop stops at the first hit.
    for (int x = 0; x < kWidth && panelLeft == kWidth; ++x)
        for (int y = middle - 10; y < middle + 10; ++y)
            if (Rgba p = surface->PixelAt(x, y); p.r < 100)
                panelLeft = x;
    ASSERT_LT(panelLeft, kWidth / 2) << "no panel drawn";
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{panelLeft + 8, middle}, {kWidth / 2, panel.Bottom - 8}})
        EXPECT_LT(surface->PixelAt(x, y).r, 100) << x << ", " << y;
}

// -------------------------------------------------------------------------------------------------
// Opening and closing

TEST_F(QuizTest, CtrlQOpensEscapeClosesAndTheShownQuestionSurvives)
{
    MakeQuiz();
    // Plain Q, without Ctrl, is ignored.
    quiz->KeyDownJack(key::Letter('Q'), {});
    EXPECT_FALSE(quiz->Visible()) << "Q without Ctrl";

    CtrlQ();
    EXPECT_TRUE(quiz->Visible());
    EXPECT_EQ(quiz->ActiveQuestion(), -1) << "nothing unlocked yet";
    Escape();
    EXPECT_FALSE(quiz->Visible());

    // With questions 1 and 2 open, the lowest open number is shown first.
    quiz->Activate(1);
    quiz->Activate(2);
    CtrlQ();
    EXPECT_EQ(quiz->ActiveQuestion(), 1);
    CtrlQ();
    EXPECT_TRUE(quiz->Visible()) << "Ctrl+Q does not close";
    ClickCentre(quiz->RightArrowRect());
    EXPECT_EQ(quiz->ActiveQuestion(), 2);
    Escape();
    CtrlQ();
    EXPECT_EQ(quiz->ActiveQuestion(), 2) << "reopening shows the question shown last";
}

// With questions 0 and 2 open the arrows step among open questions only and wrap at both ends.
TEST_F(QuizTest, ArrowsAppearAndNavigateOnlyWithTwoOpenQuestions)
{
    MakeQuiz();
    quiz->Activate(0);
    quiz->Activate(2);
    CtrlQ();
    ASSERT_EQ(quiz->ActiveQuestion(), 0);
    ASSERT_FALSE(quiz->LeftArrowRect().IsEmpty());
    ClickCentre(quiz->LeftArrowRect());
    EXPECT_EQ(quiz->ActiveQuestion(), 2) << "backwards wraps to the end";
    ClickCentre(quiz->RightArrowRect());
    EXPECT_EQ(quiz->ActiveQuestion(), 0) << "forwards wraps to the start";

    const Rect left = quiz->LeftArrowRect();
    // The tip probe is 2 pixels in from the left edge at the vertical middle, inside the blue
    // triangle.
    const int tipX = left.Left + 2;
    const int tipY = (left.Top + left.Bottom) / 2;
    DrawFrame();
    EXPECT_GT(surface->PixelAt(tipX, tipY).b, 150) << "arrows drawn";

    // Answering question 0 leaves only question 2 open, so the arrows go away: clicking where the
    // left arrow was changes nothing, and its tip pixel stays black.
    Answer("Paris");
    EXPECT_EQ(quiz->ActiveQuestion(), 2);
    ClickCentre(quiz->LeftArrowRect());
    EXPECT_EQ(quiz->ActiveQuestion(), 2) << "a single open question has no arrows";
    DrawFrame();
    EXPECT_EQ(surface->PixelAt(tipX, tipY).b, 0) << "arrows hidden";
}

// -------------------------------------------------------------------------------------------------
// Unlocking and tokens

TEST_F(QuizTest, ActivateAnnouncesNewQuestionsOnlyOnce)
{
    MakeQuiz();
    quiz->Activate(0);
    // The count in brackets is the number of open, unanswered questions, which goes from 1 to 2
    // here.
    EXPECT_EQ(
        LastNotice(mpLeftCenter),
        "There's a new question waiting for you, press [Ctrl]+[Q] to see it.\r\n(1 unanswered in total)");
    quiz->Activate(2);
    EXPECT_EQ(
        LastNotice(mpLeftCenter),
        "There's a new question waiting for you, press [Ctrl]+[Q] to see it.\r\n(2 unanswered in total)");
    EXPECT_TRUE(State(2).Active);

    // None of the calls that follow is a new unlock: an open question, numbers outside the list,
    // and an answered question. None posts a notice, and the answered question stays inactive.
    const size_t before = NoticeCount(mpLeftCenter);
    quiz->Activate(0); // already open
    quiz->Activate(3); // no such question
    quiz->Activate(-1);
    CtrlQ();
    Answer("paris");
    Escape();
    quiz->Activate(0); // answered
    EXPECT_EQ(NoticeCount(mpLeftCenter), before);
    EXPECT_FALSE(State(0).Active);
}

TEST_F(QuizTest, GivePillsCountsAndAnnouncesTokens)
{
    MakeQuiz();
    // A gift of zero or fewer tokens posts no notice. The notice text is singular for one token
    // and names the count otherwise; the total is 1 + 3 = 4.
    quiz->GivePills(0);
    quiz->GivePills(-2);
    EXPECT_EQ(NoticeCount(mpLeftCenter), 0u);
    quiz->GivePills(1);
    EXPECT_EQ(LastNotice(mpLeftCenter), "You got a Help Token, yay!");
    quiz->GivePills(3);
    EXPECT_EQ(LastNotice(mpLeftCenter), "You got 3 Help Tokens, yay!");
    EXPECT_EQ(quiz->Pills(), 4);
}

// -------------------------------------------------------------------------------------------------
// Typed answers

TEST_F(QuizTest, TypedAnswerIsRightWhenEqualContainedOrContainingIgnoringCase)
{
    struct Case {
        std::string typed;
        bool correct;
    };
    // The answer is "Paris" (5 characters): a typed part must be longer than 2.5 characters.
    const std::vector<Case> cases = {
        {"Paris", true}, {"PARIS", true},  {"paris!", true}, {"It is paris, of course", true},
        {"Par", true},   {"aris", true},   {"ari", true},    {"Pa", false},
        {"ar", false},   {"Pxris", false}, {"Parix", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // A fresh quiz for each case, so every case starts at zero attempts.
        MakeQuiz();
        quiz->Activate(0);
        CtrlQ();
        Answer(c.typed);
        EXPECT_EQ(State(0).Answered, c.correct);
        EXPECT_EQ(State(0).Attempts, 1) << "every Enter is an attempt, the empty one included";
        EXPECT_EQ(LastNotice(mpCenter), c.correct ? "Correct!" : "Wrong!");
        EXPECT_EQ(quiz->Input().Input(), "") << "Enter takes the line";
    }
}

TEST_F(QuizTest, TenFreeTypedAttemptsThenEachCostsAToken)
{
    MakeQuiz();
    quiz->Activate(0);
    CtrlQ();
    Type("Lyonx");
    // Backspace takes the last character off the line, so the first attempt is "Lyon".
    quiz->KeyDownJack(key::Backspace, {});
    EXPECT_EQ(quiz->Input().Input(), "Lyon");
    quiz->KeyDownJack(key::Return, {});
    // Nine wrong attempts each give "Wrong!". The tenth gives the notice that free guesses are
    // used up instead.
    for (int i = 2; i <= 9; ++i)
        Answer("Lyon");
    EXPECT_EQ(LastNotice(mpCenter), "Wrong!");
    Answer("Lyon");
    EXPECT_EQ(State(0).Attempts, 10);
    EXPECT_EQ(LastNotice(mpCenter),
              "You have used up your free guesses, each further attempt will cost 1 Help Token");

    // With no tokens the eleventh attempt is refused and not counted. Once two tokens arrive, each
    // attempt costs one, the right answer included: 2 → 1 → 0.
    Answer("Lyon");
    EXPECT_EQ(LastNotice(mpCenter), "You don't have enough tokens. Try again once you've found some.");
    EXPECT_EQ(State(0).Attempts, 10) << "a refused attempt is not counted";

    quiz->GivePills(2);
    Answer("Lyon");
    EXPECT_EQ(State(0).Attempts, 11);
    EXPECT_EQ(quiz->Pills(), 1);
    EXPECT_EQ(LastNotice(mpCenter), "Wrong!");
    Answer("Paris");
    EXPECT_TRUE(State(0).Answered);
    EXPECT_EQ(quiz->Pills(), 0) << "the right answer costs a token too";
}

// -------------------------------------------------------------------------------------------------
// Help and choice mode

TEST_F(QuizTest, HelpWithOneTokenOffersFourAlternativesAndOneFreeWrongPick)
{
    MakeQuiz();
    quiz->Activate(0);
    quiz->GivePills(1);
    CtrlQ();
    // The caption shows the price of help. Buying it takes the only token, opens all four
    // alternatives and shuffles them into a display order covering 0..3.
    EXPECT_EQ(quiz->HelpCaption(), "Help me! (1 Help Token)");
    ClickHelp();
    EXPECT_EQ(quiz->Pills(), 0);
    EXPECT_EQ(State(0).Choices, kAllChoices);
    EXPECT_EQ(LastNotice(mpCenter), "There you go!");
    auto order = quiz->DisplayOrder();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::array<int16_t, 4>{0, 1, 2, 3}));

    Type("Paris");
    EXPECT_EQ(quiz->Input().Input(), "") << "no typing in choice mode";

    // The first wrong pick removes that decoy and counts as an attempt, but costs nothing.
    Pick(3);
    EXPECT_EQ(LastNotice(mpCenter), "This was your free guess, each further attempt will cost 1 Help Token.");
    EXPECT_EQ(State(0).Choices, chA | chD1 | chD2);
    EXPECT_EQ(State(0).Attempts, 1);

    // After one wrong pick, a second help is no longer offered. The help click and a pick on the
    // removed decoy both post nothing.
    EXPECT_EQ(quiz->HelpCaption(), "No more help for you...");
    const size_t notices = NoticeCount(mpCenter);
    ClickHelp();
    Pick(3); // greyed: ignored
    EXPECT_EQ(NoticeCount(mpCenter), notices);

    // Any further pick needs a token. With none left the pick is refused and neither attempts nor
    // alternatives change.
    Pick(1);
    EXPECT_EQ(LastNotice(mpCenter), "You don't have enough tokens. Try again once you've found some.");
    EXPECT_EQ(State(0).Attempts, 1);
    EXPECT_EQ(State(0).Choices, chA | chD1 | chD2);
}

TEST_F(QuizTest, ThreeWrongPicksAmongFourFailTheQuestion)
{
    MakeQuiz();
    quiz->Activate(0);
    quiz->Activate(1);
    // The three tokens are spent as follows: help costs one (2 left), the first wrong pick is free
    // (2), the second costs one (1), and the third costs the last (0).
    quiz->GivePills(3);
    CtrlQ();
    ClickHelp();
    Pick(1);
    EXPECT_EQ(quiz->Pills(), 2) << "the first wrong pick is free";
    Pick(2);
    EXPECT_EQ(LastNotice(mpCenter), "If you get the next one wrong,you will fail this question.");
    EXPECT_EQ(quiz->Pills(), 1);
    EXPECT_EQ(State(0).Choices, chA | chD3);
    // A third wrong pick fails the question, and the notice speaks of the 50% chance left by two
    // alternatives. The quiz moves on to question 1, and a failed question cannot be unlocked
    // again.
    Pick(3);
    EXPECT_EQ(LastNotice(mpCenter),
              "You had a 50% chance to get it right without having any idea at all... You failed.");
    EXPECT_EQ(quiz->Pills(), 0);
    EXPECT_TRUE(State(0).Failed);
    EXPECT_FALSE(State(0).Active);
    EXPECT_EQ(State(0).Attempts, 3);
    EXPECT_EQ(quiz->ActiveQuestion(), 1) << "moves on to the next open question";
    quiz->Activate(0);
    EXPECT_FALSE(State(0).Active) << "failed is final";
}

TEST_F(QuizTest, SecondHelpLeavesAnswerAndSecondDecoyAndEveryPickThenCosts)
{
    for (const bool pickRight : {false, true}) {
        SCOPED_TRACE(pickRight ? "right pick" : "wrong pick");
        MakeQuiz();
        quiz->Activate(0);
        quiz->GivePills(2);
        CtrlQ();
        ClickHelp();
        const auto orderAfterFirstHelp = quiz->DisplayOrder();
        // A second help, bought at once, leaves the answer and the second decoy, whatever order
        // the alternatives were shown in. It spends the last token and keeps the display order.
        ClickHelp();
        EXPECT_EQ(LastNotice(mpCenter), "Remember: if you fail this one, you fail the question.");
        EXPECT_EQ(State(0).Choices, chA | chD2);
        EXPECT_EQ(quiz->Pills(), 0);
        EXPECT_EQ(quiz->DisplayOrder(), orderAfterFirstHelp) << "the box is not rebuilt";

        // With no tokens every pick is refused, the still-present D2 and the answer alike, and no
        // attempt is counted.
        Pick(2);
        Pick(0);
        EXPECT_EQ(LastNotice(mpCenter), "You don't have enough tokens. Try again once you've found some.");
        EXPECT_EQ(State(0).Attempts, 0);

        quiz->GivePills(1);
        // With one token the pick decides the question either way. No other question is open, so
        // none is shown after it, and completion is 1 of 3 only for a right pick.
        Pick(pickRight ? 0 : 2);
        EXPECT_EQ(quiz->Pills(), 0);
        EXPECT_EQ(State(0).Answered, pickRight);
        EXPECT_EQ(State(0).Failed, !pickRight);
        EXPECT_EQ(quiz->ActiveQuestion(), -1);
        EXPECT_EQ(quiz->Completion(), pickRight ? 1.0 / 3 : 0.0);
    }
}

TEST_F(QuizTest, HelpWithoutTokensIsRefused)
{
    MakeQuiz();
    quiz->Activate(0);
    CtrlQ();
    ClickHelp();
    EXPECT_EQ(LastNotice(mpCenter), "No tokens, no service.");
    // A Choices value of 0 means the question stays in typed mode.
    EXPECT_EQ(State(0).Choices, 0);
}

// -------------------------------------------------------------------------------------------------
// Completion and drawing

TEST_F(QuizTest, AnsweringTheLastOpenQuestionLeavesNoneAndFillsTheProgressBar)
{
    MakeQuiz();
    EXPECT_EQ(quiz->Completion(), 0.0);
    quiz->Activate(1);
    CtrlQ();
    Answer("blue");
    EXPECT_EQ(LastNotice(mpCenter), "Correct!");
    EXPECT_EQ(quiz->ActiveQuestion(), -1);
    EXPECT_TRUE(quiz->Visible());
    // Completion is answered questions over all questions: 1 / 3.
    EXPECT_DOUBLE_EQ(quiz->Completion(), 1.0 / 3);

    DrawFrame();
    // The bar at the top is yellowish. It ends near 800 / 3 ≈ 266 pixels, so x 271 is dark, and at
    // y 6 it is dark again.
    const Rgba bar = surface->PixelAt(10, 2);
    EXPECT_GT(bar.r, 80);
    EXPECT_GT(bar.g, 80);
    EXPECT_LT(bar.b, 60);
    EXPECT_LT(surface->PixelAt(kWidth / 3 + 5, 2).r, 20) << "a third of the width";
    EXPECT_LT(surface->PixelAt(10, 6).r, 20) << "5 pixels high";

    // The result of the last answer and the words that no question is left both read: the
    // notice in the middle of the screen does not cover the panel.
    ASSERT_EQ(NoticeCount(mpCenter), 1u);
    const TMessageRecord& notice = messages->MsgList(mpCenter).front();
    // This rectangle places the notice as the message handler centres it, so the check is that
    // panel and notice do not overlap in height.
    const Rect noticeRect = Rect::FromSize(kWidth / 2 - notice.Width / 2, kHeight / 2 - notice.Height / 2,
                                           notice.Width, notice.Height);
    const Rect panel = quiz->EmptyPanelRect();
    EXPECT_TRUE(panel.Bottom <= noticeRect.Top || panel.Top >= noticeRect.Bottom)
        << "panel " << panel.Top << ".." << panel.Bottom << ", notice " << noticeRect.Top << ".."
        << noticeRect.Bottom;
}

// The answer line belongs to the question it was typed for: the next question shown starts
// without the last answer or what was being typed.
TEST_F(QuizTest, TheNextQuestionStartsWithAnEmptyAnswerLine)
{
    struct Case {
        const char* name;
        std::function<void()> moveOn;
    };
    // Three ways to leave question 0 for question 1: a right answer, a wrong answer with
    // half-typed text and the right arrow, and closing and reopening after a wrong answer.
    const Case cases[] = {
        {"after a right answer", [this] { Answer("Paris"); }},
        {"after a wrong answer and the arrow",
         [this] {
             Answer("Rome");
             Type("Ly");
             ClickCentre(quiz->RightArrowRect());
         }},
        {"after closing and opening again",
         [this] {
             Answer("Rome");
             Escape();
             CtrlQ();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeQuiz();
        quiz->Activate(0);
        quiz->Activate(1);
        CtrlQ();
        ASSERT_EQ(quiz->ActiveQuestion(), 0);
        c.moveOn();
        DrawFrame();
        EXPECT_TRUE(quiz->Input().Text().IsEmpty()) << quiz->Input().Text().Lines().front();
        EXPECT_EQ(quiz->Input().Input(), "");
    }
}

TEST_F(QuizTest, OpenQuizDrawsPictureBoxAndAlternatives)
{
    // A 200 x 100 picture keeps its 2:1 shape across the full width less 10-pixel margins: 780 x
    // 390, above a box that ends 10 pixels above the bottom.
    WriteQuestionPicture(0, 200, 100);
    MakeQuiz();
    quiz->Activate(0);
    quiz->Activate(1);
    quiz->GivePills(2);
    CtrlQ();

    // The picture fills the width above the box unless the height limits it.
    const Rect box = quiz->BoxRect();
    EXPECT_EQ(box.Bottom, kHeight - 10);
    const Rect picture = quiz->ImageRect();
    EXPECT_EQ(picture.Width(), kWidth - 20);
    EXPECT_EQ(picture.Height(), (kWidth - 20) / 2);
    EXPECT_LE(picture.Bottom, box.Top);

    // Help and one wrong pick give the screenshot four alternatives, one of them greyed. The
    // pointer rests on the help caption.
    ClickHelp();
    Pick(1);
    quiz->MouseMoveJack({}, (quiz->HelpRect().Left + quiz->HelpRect().Right) / 2, quiz->HelpRect().Top + 2);
    DrawFrame();
    KeepScreenshot("choice_mode");

    // Picture and box over the darkened level, alternatives inside the box.
    const Rect choiceBox = quiz->BoxRect();
    EXPECT_LT(choiceBox.Top, box.Top) << "four alternatives need a taller box";
    const Rect shown = quiz->ImageRect();
    EXPECT_EQ(surface->PixelAt((shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2),
              kPictureColor);
    // Probes 3 pixels in from the box's left edge and top land inside the 6-pixel rim of the
    // dialog frame.
    EXPECT_EQ(surface->PixelAt(choiceBox.Left + 3, (choiceBox.Top + choiceBox.Bottom) / 2), kFrameEdge);
    EXPECT_EQ(surface->PixelAt(choiceBox.Left + 20, choiceBox.Top + 3), kFrameEdge);
    for (const Rect& choice : quiz->ChoiceRects()) {
        EXPECT_GE(choice.Top, choiceBox.Top + 6);
        EXPECT_LE(choice.Bottom, choiceBox.Bottom - 6);
    }
}

TEST_F(QuizTest, TypedAnswerLineShowsWhatIsTyped)
{
    MakeQuiz();
    quiz->Activate(0);
    CtrlQ();
    Answer("Lyon");
    Type("Nice");
    DrawFrame();
    KeepScreenshot("typed_mode");
    const auto& rows = quiz->Input().VisibleRows();
    ASSERT_FALSE(rows.empty());
    // The last visible row is the prompt '>' followed by the text being typed; the wrong "Lyon"
    // sits in the row above.
    EXPECT_EQ(rows.back().substr(0, 5), ">Nice");
    const Rect area = quiz->Input().DisplayRect();
    EXPECT_GT(area.Top, quiz->BoxRect().Top);
    EXPECT_LE(area.Bottom, quiz->BoxRect().Bottom);
    EXPECT_GE(area.Height(), 2 * 14) << "room for the prompt and the last answer";
    EXPECT_LT(area.Bottom, quiz->HelpRect().Top) << "the rows stay above the help caption";
    EXPECT_EQ(quiz->Input().MaxLines(), 2);
}

// -------------------------------------------------------------------------------------------------
// Picture zoom and drag

TEST_F(QuizTest, WheelZoomsAboutThePictureCentreBetweenATenthAndTenfold)
{
    // A wheel turn down shrinks the picture about its centre: each pair of opposite edges keeps
    // its sum within 2 pixels.
    WriteQuestionPicture(0, 40, 20);
    MakeQuiz();
    quiz->Activate(0);
    CtrlQ();
    const Rect start = quiz->ImageRect();
    quiz->MouseWheelJack({}, 0, 0, -kWheelNotch);
    const Rect smaller = quiz->ImageRect();
    EXPECT_LT(smaller.Width(), start.Width());
    EXPECT_NEAR(smaller.Left + smaller.Right, start.Left + start.Right, 2);
    EXPECT_NEAR(smaller.Top + smaller.Bottom, start.Top + start.Bottom, 2);

    // A hundred notches either way run into the limits of 10 and 0.1. A single turn far past them
    // still stops at 0.1.
    for (int i = 0; i < 100; ++i)
        quiz->MouseWheelJack({}, 0, 0, kWheelNotch);
    EXPECT_DOUBLE_EQ(quiz->QZoom(), 10);
    for (int i = 0; i < 100; ++i)
        quiz->MouseWheelJack({}, 0, 0, -kWheelNotch);
    EXPECT_DOUBLE_EQ(quiz->QZoom(), 0.1);
    quiz->MouseWheelJack({}, 0, 0, -5000);
    EXPECT_DOUBLE_EQ(quiz->QZoom(), 0.1) << "a huge turn never makes the zoom negative";
}

TEST_F(QuizTest, DraggingWithTheLeftButtonMovesThePicture)
{
    WriteQuestionPicture(0, 200, 100);
    MakeQuiz();
    quiz->Activate(0);
    CtrlQ();
    const TCQuizMaster::Point start = quiz->QPos();
    const Rect picture = quiz->ImageRect();
    const int x = (picture.Left + picture.Right) / 2;
    const int y = (picture.Top + picture.Bottom) / 2;
    // A move without a button sets where the drag starts. The next move with the left button
    // shifts QPos by the same amount as the pointer: (+10, -4).
    quiz->MouseMoveJack({}, x, y);
    quiz->MouseMoveJack(ShiftState{.left = true}, x + 10, y - 4);
    EXPECT_EQ(quiz->QPos(), (TCQuizMaster::Point{start.X + 10, start.Y - 4}));

    quiz->MouseMoveJack({}, x + 30, y);
    EXPECT_EQ(quiz->QPos(), (TCQuizMaster::Point{start.X + 10, start.Y - 4})) << "no button, no drag";
    const Rect box = quiz->BoxRect();
    // A drag that starts over the answer box does not move the picture.
    quiz->MouseMoveJack({}, 400, box.Top + 5);
    quiz->MouseMoveJack(ShiftState{.left = true}, 410, box.Top + 6);
    EXPECT_EQ(quiz->QPos(), (TCQuizMaster::Point{start.X + 10, start.Y - 4})) << "not over the box";
}

// -------------------------------------------------------------------------------------------------
// Save game

TEST_F(QuizTest, SaveAndLoadRestoreTokensAttemptsFlagsAndAlternatives)
{
    MakeQuiz();
    quiz->Activate(0);
    quiz->Activate(1);
    quiz->Activate(2);
    quiz->GivePills(3);
    CtrlQ();
    // By the save, pills have gone 3 → 2 for help, and the free wrong pick of D2 kept them at 2.
    // Questions 1 and 2 are left open, which is what the notice after loading counts.
    Answer("Paris"); // question 0 answered
    ClickHelp();     // question 1 in choice mode
    Pick(2);         // ... with D2 gone
    ClickCentre(quiz->RightArrowRect());
    Answer("Seven"); // question 2: one wrong typed attempt
    const std::vector<TCQuestion> saved = quiz->Questions();
    const StringList list = quiz->Save();

    // The fresh quiz is built with a reset, so only the restored state can account for what
    // follows; loading posts exactly one summary notice.
    MakeQuiz();
    const size_t notices = NoticeCount(mpLeftCenter);
    quiz->Load(list);
    EXPECT_EQ(quiz->Pills(), 2);
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(quiz->Questions()[i].State, saved[i].State) << "question " << i;
    EXPECT_EQ(State(1).Choices, chA | chD1 | chD3);
    EXPECT_EQ(NoticeCount(mpLeftCenter), notices + 1);
    EXPECT_EQ(LastNotice(mpLeftCenter),
              "There are 2 unanswered questions waiting for you, press [Ctrl]+[Q] to see them.");
}

TEST_F(QuizTest, DamagedSaveEntryIsRefusedAndChangesNothing)
{
    MakeQuiz();
    quiz->Activate(0);
    StringList list = quiz->Save();
    MakeQuiz();
    quiz->GivePills(1);

    // Five damaged variants: the Count line removed, a non-numeric attempt count, and negative
    // values for the count, the pills and the attempts.
    StringList noCount = list;
    std::erase_if(noCount, [](const std::string& line) { return line.starts_with("Count="); });
    StringList badAttempts = list;
    std::replace(badAttempts.begin(), badAttempts.end(), std::string("Attempts=0"),
                 std::string("Attempts=x"));
    // Every saved number counts something: a negative one is damage too.
    const auto replaced = [&list](const std::string& from, const std::string& to) {
        StringList copy = list;
        std::replace(copy.begin(), copy.end(), from, to);
        return copy;
    };
    const StringList negativeCount =
        replaced("Count=" + std::to_string(quiz->Questions().size()), "Count=-3");
    const StringList negativePills = replaced("Pills=0", "Pills=-3");
    const StringList negativeAttempts = replaced("Attempts=0", "Attempts=-1");
    // These asserts make sure the replaced lines were really in the save, so each variant differs
    // from it.
    ASSERT_NE(negativeCount, list);
    ASSERT_NE(negativePills, list);
    // After each refused load the state from before it remains: the one token given and question 0
    // closed.
    for (const StringList& damaged : {noCount, badAttempts, negativeCount, negativePills, negativeAttempts}) {
        EXPECT_THROW(quiz->Load(damaged), LoadError);
        EXPECT_EQ(quiz->Pills(), 1);
        EXPECT_FALSE(State(0).Active);
    }

    // An empty list holds no stored state, so loading it changes nothing.
    quiz->Load({});
    EXPECT_EQ(quiz->Pills(), 1) << "no stored state: nothing changes";
}

// ---------------------------------------------------------------------------------------------
// By controller, on SDL's virtual pad: the form hands the quiz every pad event first and closes
// it on Back or B when the quiz did not take them.

class QuizPadTest : public QuizTest {
protected:
    // The pad goes first: pulling it out still reaches the quiz.
    void TearDown() override
    {
        driver.reset();
        QuizTest::TearDown();
    }
    // Each call rebuilds the quiz with questions 0 and 1 open and the given tokens, opens it, and
    // only then attaches the pad. The pad's handler gives each event to PadJack first. A Back or B
    // press that the quiz did not take closes it, as the form does. The driver is also given a
    // callback that draws a frame.
    void Open(int pills)
    {
        driver.reset();
        MakeQuiz();
        quiz->Activate(0);
        quiz->Activate(1);
        quiz->GivePills(pills);
        CtrlQ();
        driver = std::make_unique<testing::PadDriver>(
            *surface,
            [this](const InputEvent& event) {
                if (quiz->PadJack(event) || event.type != InputEventType::PadButtonDown)
                    return;
                if (event.padButton == PadButton::Back || event.padButton == PadButton::B)
                    Escape();
            },
            [this] { DrawFrame(); });
        ASSERT_TRUE(driver->Ready()) << SDL_GetError();
    }
    // The moves up the answers from the lowest to the right one.
    std::string UpToTheAnswer() const
    {
        const auto& order = quiz->DisplayOrder();
        // One "Up" is added for each place between the lowest alternative (position 3) and the
        // answer. For example, an answer at position 1 gives "Up Up ".
        const auto position = std::find(order.begin(), order.end(), 0) - order.begin();
        std::string moves;
        for (long i = position; i < 3; ++i)
            moves += "Up ";
        return moves;
    }

    std::unique_ptr<testing::PadDriver> driver;
};

TEST_F(QuizPadTest, TheFocusStepsBetweenWhatTheMouseWouldClickAndAClicksIt)
{
    // A typed question: the answer line has the focus, help lies below it, the arrows aside.
    Open(2);
    // A typed question starts with the focus on the answer line. Down moves it to help, and A on
    // help buys it as a click would.
    ASSERT_EQ(quiz->ActiveQuestion(), 0);
    EXPECT_EQ(quiz->Pad().Focused(), QuizPad::Target::AnswerLine);
    driver->Play("Down");
    EXPECT_EQ(quiz->Pad().Focused(), QuizPad::Target::Help);
    // Help bought with A, exactly as a click: four answers to pick from, the lowest of them
    // right of the help offer.
    driver->Play("A");
    EXPECT_EQ(quiz->Pills(), 1);
    EXPECT_EQ(State(0).Choices, kAllChoices);
    EXPECT_EQ(quiz->Pad().Focused(), QuizPad::Target::Help);
    // Right from help reaches the lowest alternative, Choice3. From there the moves go up to the
    // answer, and A picks it.
    driver->Play("Right");
    EXPECT_EQ(quiz->Pad().Focused(), QuizPad::Target::Choice3);
    driver->Play(UpToTheAnswer() + "A");
    EXPECT_TRUE(State(0).Answered);
    // The next open question is shown; Back closes the quiz.
    ASSERT_EQ(quiz->ActiveQuestion(), 1);
    driver->Play("Back");
    EXPECT_FALSE(quiz->Visible());
}

TEST_F(QuizPadTest, ChosenAnswersAndArrowsAsTheMouseWouldPickThem)
{
    struct Case {
        const char* moves;
        int shownAfter; // the question shown afterwards; -1: the picked answer decides
        int attempts;   // on question 0
    };
    // "Up A" goes from the answer line to an arrow and shows question 1. "Down A Right A" buys
    // help and picks the lowest alternative, one attempt; whether that is right depends on the
    // shuffled order, hence -1. A lone B closes the quiz through the fixture's handler.
    const Case cases[] = {
        {"Up A", 1, 0},            // an arrow: the other question
        {"StickUp A", 1, 0},       // the stick steps as the D-pad does
        {"Down A Right A", -1, 1}, // help, then the lowest answer picked
        {"B", 0, 0},               // the quiz closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        Open(1);
        driver->Play(c.moves);
        EXPECT_EQ(State(0).Attempts, c.attempts);
        if (std::string(c.moves) == "B") {
            EXPECT_FALSE(quiz->Visible());
        } else if (c.shownAfter >= 0) {
            EXPECT_EQ(quiz->ActiveQuestion(), c.shownAfter);
        }
    }
}

TEST_F(QuizPadTest, ATypedAnswerIsWrittenOnTheKeyboard)
{
    Open(0);
    // On the typed question, A opens the on-screen keyboard.
    driver->Play("A");
    EXPECT_TRUE(quiz->Pad().KeyboardOpen());
    // Rows a-j and k-t: P, a, r, i, s; B erases a letter typed too many.
    driver->Play("Down Right Right Right Right Right A Up Left Left Left Left Left A Down Right Right Right "
                 "Right Right Right Right A Up Right A A B Down A");
    EXPECT_EQ(quiz->Input().Input(), "Paris");
    // Start enters the answer, and the keyboard closes.
    driver->Play("Start");
    EXPECT_FALSE(quiz->Pad().KeyboardOpen());
    EXPECT_TRUE(State(0).Answered);
}

} // namespace
} // namespace kelvane
