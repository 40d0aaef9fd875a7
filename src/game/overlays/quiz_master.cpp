/*
 * Runs the quiz overlay. Questions are read from an INI file, unlocked by scripts, shown over the
 * game, and answered by typing or by picking one of four alternatives. FQs holds each question
 * with its state, FActiveQuestion is the one shown, and Order maps screen places to alternatives.
 * BuildQuestionBox derives the box picture, the choice rectangles CPos, the help rectangle HPos
 * and FBoxHeight, which Draw and the input handlers use, so the layout is rebuilt through Open
 * whenever the shown question or its alternatives change. Attempts and help spend the Help Tokens
 * in FPills, and Save and Load carry all of it through the save file.
 */
#include "game/overlays/quiz_master.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/strings.h"
#include "common/utf8.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_pad.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/nine_slice.h"
#include "platform/speech.h"
#include "platform/surface.h"
#include "terminals/input_terminal.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace kelvane {

namespace {

// Where the save manager keeps the quiz state; named in load errors.
constexpr const char* kSaveEntry = "sav\\savefile.csf, entry \"q\"";

// Border width of the frame picture around the question box, in pixels.
constexpr int kFrameBorder = 6;
// Typed attempts that cost nothing; every further one costs a Help Token.
constexpr int kFreeTypedAttempts = 10;
// The question picture's zoom stays within these limits, both for the wheel and for the fit in
// Open.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 10;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kDarkGrey{30, 30, 30, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kShade{0, 0, 0, 80};
constexpr Rgba kProgressColor{220, 220, 50, 128};
constexpr Rgba kProgressTrack{0, 0, 0, 140};
constexpr Rgba kProgressLabelBack{0, 0, 0, 170};
constexpr Rgba kProgressLabel{236, 232, 200, 255};
constexpr uint8_t kArrowHoverAlpha = 200;
constexpr Rgba kPanelNight{22, 28, 44, 255};
constexpr Rgba kPanelEdge{214, 200, 160, 255};

const std::string kNoQuestions = "There currently are no questions available.";
const std::string kHelpOffer = "Help me! (1 Help Token)";
const std::string kNoMoreHelp = "No more help for you...";
const std::string kOneToken = "You got a Help Token, yay!";
const std::string kCorrect = "Correct!";
const std::string kWrong = "Wrong!";
const std::string kFreeGuessesUsed =
    "You have used up your free guesses, each further attempt will cost 1 Help Token";
const std::string kFreeGuess = "This was your free guess, each further attempt will cost 1 Help Token.";
const std::string kLastChance = "If you get the next one wrong,you will fail this question.";
const std::string kFailed =
    "You had a 50% chance to get it right without having any idea at all... You failed.";
const std::string kNotEnoughTokens = "You don't have enough tokens. Try again once you've found some.";
const std::string kNoService = "No tokens, no service.";
const std::string kThereYouGo = "There you go!";
const std::string kRemember = "Remember: if you fail this one, you fail the question.";

bool IsFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// Lengths compare in UTF-16 code units, as the answers were authored: a character outside
// the BMP counts twice.
size_t Utf16Length(std::string_view text)
{
    size_t length = 0;
    for (size_t pos = 0; pos < text.size();) {
        const utf8::Decoded character = utf8::DecodeAt(text, pos);
        // Invalid bytes count one unit each and move on by the decoder's length.
        length += character.valid && character.codePoint > 0xFFFF ? 2 : 1;
        pos += character.length;
    }
    return length;
}

int CountChoices(uint8_t choices)
{
    // Bit n stands for alternative n, where 0 is the answer. The count is how many can still be
    // picked, and 0 means the question is typed.
    return CountSetBits(&choices, 1);
}

const char* Flag(bool value)
{
    // Load compares against "1" only, so these two strings are what survive a save.
    return value ? "1" : "0";
}

int32_t ReadSavedCount(const StringList& list, const std::string& section, const std::string& key)
{
    // A non-number and a negative count both throw LoadError naming the entry, section and key;
    // Load reads all of these before changing anything.
    const std::string value = getConfigValue(list, section, key);
    const std::optional<int32_t> number = ParseInt32(value);
    if (!number)
        throw LoadError(kSaveEntry, section, key, "\"" + value + "\" is not a decimal number");
    // Every number the quiz saves counts something.
    if (*number < 0)
        throw LoadError(kSaveEntry, section, key, "the count " + value + " is negative");
    return *number;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Lifecycle

TCQuizMaster::TCQuizMaster(Surface& AParent, TMessageHandler& MsgHook, std::string_view QFile)
    : FParent(AParent), FMsgSys(MsgHook)
{
    // Every picture starts empty, and each frame or arrow file is loaded only when it exists, so a
    // missing one leaves an empty image instead of an error.
    FMsgFont = std::make_unique<Font>(FontSettings{.family = "Times New Roman", .size = 10});
    FQImage = std::make_unique<Image>(FParent);
    BGImage = std::make_unique<Image>(FParent);
    FEmptyImage = std::make_unique<Image>(FParent);
    FrameBMP = std::make_unique<Bitmap>();
    LAImage = std::make_unique<Image>(FParent);
    RAImage = std::make_unique<Image>(FParent);

    const std::filesystem::path frameFile = ResolveGamePath("gfx\\misc\\dlg.bmp");
    if (IsFile(frameFile))
        FrameBMP->LoadFromFile(frameFile);
    const std::filesystem::path leftArrow = ResolveGamePath("gfx\\misc\\left_arrow.png");
    if (IsFile(leftArrow))
        LAImage->LoadFromFile(leftArrow);
    const std::filesystem::path rightArrow = ResolveGamePath("gfx\\misc\\right_arrow.png");
    if (IsFile(rightArrow))
        RAImage->LoadFromFile(rightArrow);

    FSmallFont =
        std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 10, .color = kDarkGrey});
    FSmallBoldFont = std::make_unique<Font>(
        FontSettings{.family = "Lucida Console", .size = 10, .style = {.bold = true}, .color = kBlack});
    FChoiceFont =
        std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 11, .color = kBlack});
    FChoiceBoldFont = std::make_unique<Font>(
        FontSettings{.family = "Lucida Console", .size = 11, .style = {.bold = true}, .color = kBlack});
    FEmptyFont =
        std::make_unique<Font>(FontSettings{.family = "Times New Roman", .size = 16, .color = kWhite});
    FQuestionFont = std::make_unique<Font>(
        FontSettings{.family = "Lucida Console", .height = 12, .style = {.bold = true}, .color = kBlack});

    // Questions are loaded before the terminal and the pad exist; a malformed file throws out of
    // the constructor.
    LoadQuestions(QFile);

    FInput = std::make_unique<TInputTerminal>(FParent);
    FInput->SetFont("Lucida Dialog");
    // The pad is made last, after every member it could reach through *this is set up.
    FPad = std::make_unique<QuizPad>(*this, FParent);
}

TCQuizMaster::~TCQuizMaster() = default;

void TCQuizMaster::LoadQuestions(std::string_view QFile)
{
    const std::filesystem::path path = ResolveGamePath(QFile);
    // A missing questions file gives a quiz with no questions, not an error.
    if (!IsFile(path))
        return;
    const std::string file(QFile);
    const IniFile ini(path);
    if (!ini.exists())
        throw LoadError(file, "", "", "the file exists but cannot be read");

    const int count = ini.ReadInteger("main", "Count", 0);
    if (count < 0)
        throw LoadError(file, "main", "Count", "the number of questions must not be negative");
    // Questions are numbered by their sections. One whose section is missing is left out: it
    // keeps its number free, so the questions after it keep theirs, and unlocking it does
    // nothing (an empty answer would accept every text). The sections present decide how many
    // places are kept, so a count far beyond them allocates nothing.
    int places = 0;
    for (const std::string& name : ini.SectionNames()) {
        const std::optional<int32_t> number = ParseInt32(name);
        // Only canonical decimal names below Count are taken. With Count 5 and sections "0", "1",
        // "3" and "07", "07" is ignored, places is 4, and question 2 is Missing.
        if (number && *number >= 0 && *number < count && std::to_string(*number) == name)
            places = std::max(places, *number + 1);
    }
    for (int i = 0; i < places; ++i) {
        const std::string section = std::to_string(i);
        TCQuestion question;
        if (!ini.HasSection(section)) {
            question.Missing = true;
            FQs.push_back(std::move(question));
            continue;
        }
        question.Q = ini.ReadString(section, "Q");
        // A1 is the correct answer and A2 to A4 are the distractors; Order later shuffles all four
        // on screen.
        question.A = ini.ReadString(section, "A1");
        question.D1 = ini.ReadString(section, "A2");
        question.D2 = ini.ReadString(section, "A3");
        question.D3 = ini.ReadString(section, "A4");
        FQs.push_back(std::move(question));
    }
}

// -------------------------------------------------------------------------------------------------
// Scripts

void TCQuizMaster::Activate(int AIndex)
{
    // Unknown, left-out, already pending, answered and failed questions are ignored, so a script
    // may activate the same index repeatedly.
    if (AIndex < 0 || AIndex >= static_cast<int>(FQs.size()) || FQs[static_cast<size_t>(AIndex)].Missing)
        return;
    TCQuestionState& state = FQs[static_cast<size_t>(AIndex)].State;
    if (state.Active || state.Answered || state.Failed)
        return;
    state.Active = true;
    // The count is taken after Active is set, so it includes this question.
    Notice("There's a new question waiting for you, press " + OpenQuizKeys() + " to see it.\r\n(" +
               std::to_string(OpenQuestionCount()) + " unanswered in total)",
           200, 50, mpLeftCenter);
}

void TCQuizMaster::GivePills(int Amount)
{
    if (Amount <= 0)
        return;
    // Tokens given by scripts add up without bound; the count stops at the largest it holds.
    FPills = static_cast<int>(std::min<int64_t>(int64_t{FPills} + Amount, std::numeric_limits<int>::max()));
    // A single token gets its own wording; 3 tokens give "You got 3 Help Tokens, yay!".
    Notice(Amount == 1 ? kOneToken : "You got " + std::to_string(Amount) + " Help Tokens, yay!", 200, 40,
           mpLeftCenter);
}

double TCQuizMaster::Completion() const
{
    // A quiz without questions has nothing left to answer; 0 keeps every completion
    // condition above 0 unmet rather than dividing by zero. Questions left out of the file
    // cannot be answered, so they do not count.
    const auto present =
        std::count_if(FQs.begin(), FQs.end(), [](const TCQuestion& q) { return !q.Missing; });
    if (present == 0)
        return 0;
    const auto answered =
        std::count_if(FQs.begin(), FQs.end(), [](const TCQuestion& q) { return q.State.Answered; });
    // Four places, one of them Missing and two answered, give 2 / 3.
    return static_cast<double>(answered) / static_cast<double>(present);
}

int TCQuizMaster::OpenQuestionCount() const
{
    // Questions activated and neither answered nor failed, since success and failure both clear
    // Active.
    return static_cast<int>(std::count_if(
        FQs.begin(), FQs.end(), [](const TCQuestion& q) { return q.State.Active && !q.State.Answered; }));
}

// -------------------------------------------------------------------------------------------------
// Showing a question

void TCQuizMaster::SelectQuestion(int Start, bool Forward)
{
    const int count = static_cast<int>(FQs.size());
    // A start out of range begins at the first or last question: with 5 questions, a backward
    // search from -1 visits 4, 3, 2, 1 and 0.
    if (Start < 0 || Start >= count)
        Start = Forward ? 0 : count - 1;
    for (int step = 0; step < count; ++step) {
        // Adding count keeps the backward index from going negative.
        const int index = Forward ? (Start + step) % count : (Start - step + count) % count;
        if (FQs[static_cast<size_t>(index)].State.Active) {
            FActiveQuestion = index;
            return;
        }
    }
    // When no question is active, or there are none, -1 makes QuestionShown false and Draw shows
    // the empty panel.
    FActiveQuestion = -1;
}

void TCQuizMaster::Show()
{
    // Show draws a new answer order; Load's reopening passes Keep to restore the saved one.
    Open(AnswerOrder::Shuffle);
}

void TCQuizMaster::Open(AnswerOrder order)
{
    FVisible = true;
    // Starting at the current question keeps it while it is still active. Once it is answered or
    // failed, the search moves on to the next active one after it.
    SelectQuestion(FActiveQuestion, true);
    // What was typed and answered belongs to the question shown before; the next question
    // starts with an empty answer line.
    FInput->ClearText();
    FInput->InputClear();
    if (FActiveQuestion < 0) {
        if (Voice)
            Voice->Say(kNoQuestions, {.priority = SpeechPriority::Interface, .channel = "quiz"});
        return;
    }

    // The picture file is named by the question's number, so question 3 reads "q\3.bmp"; without
    // that file the image is cleared to nothing.
    const std::filesystem::path picture = ResolveGamePath("q\\" + std::to_string(FActiveQuestion) + ".bmp");
    if (IsFile(picture))
        FQImage->LoadFromFile(picture);
    else
        FQImage->Clear();

    if (order == AnswerOrder::Shuffle)
        ShuffleOrder();
    // The box is built before the zoom because its height decides how much room is left for the
    // picture.
    BuildQuestionBox();

    const double W = FParent.Width();
    const double H = FParent.Height();
    const double pw = FQImage->Width();
    const double ph = FQImage->Height();
    if (pw > 0 && ph > 0) {
        // The picture is fitted between the top and the box with 30 pixels spare, then to the
        // width less 20. Example: an 800 x 600 surface, a box 150 high and a 400 x 300 picture
        // give zoom 420 / 300 = 1.4; the 560-pixel width fits, and the position is (120, 10).
        FQZoom = (H - FBoxHeight - 30) / ph;
        if (W - 20 < pw * FQZoom)
            FQZoom = (W - 20) / pw;
        // A box that leaves no room above it would give a picture of negative size.
        FQZoom = std::max(FQZoom, kMinZoom);
    } else {
        // Without a picture, the position works out to the middle of the free area and ImageRect
        // has no size.
        FQZoom = 1;
    }
    FQPos = {RoundedInt(W / 2 - pw * FQZoom / 2), RoundedInt((H - FBoxHeight - 10) / 2 - ph * FQZoom / 2)};
    SayQuestion();
}

void TCQuizMaster::SayQuestion()
{
    if (!Voice || !QuestionShown())
        return;
    std::vector<std::string> parts{Shown().Q};
    if (SelectableCount() > 0) {
        for (size_t q = 0; q < CPos.size(); ++q) {
            // Removed alternatives are skipped, but the number read out is the screen place, which
            // is the key 1 to 4 that picks it.
            if ((Shown().State.Choices & (1 << Order[q])) != 0)
                parts.push_back(std::to_string(q + 1) + ": " + Alternative(Order[q]));
        }
    } else {
        parts.emplace_back("Type the answer and press Return");
    }
    // The player opened the quiz over the game: it comes before the story still being told.
    Voice->Say(Sentences(parts), {.priority = SpeechPriority::Interface, .channel = "quiz"});
}

void TCQuizMaster::Hide()
{
    FVisible = false;
    if (Voice)
        Voice->Silence("quiz");
}

void TCQuizMaster::ShuffleOrder()
{
    // One of the four for position 0, one of the remaining three for position 1, ...: a
    // uniform permutation drawn from the game's one generator, so a seeded run repeats it.
    std::vector<int16_t> remaining{0, 1, 2, 3};
    // Order[position] is the alternative shown at that place: {2, 0, 3, 1} puts A3 first and the
    // correct A1 second.
    for (size_t position = 0; position < Order.size(); ++position) {
        const int pick = RandomInt(static_cast<int>(remaining.size()));
        Order[position] = remaining[static_cast<size_t>(pick)];
        remaining.erase(remaining.begin() + pick);
    }
}

std::string TCQuizMaster::HelpCaption() const
{
    if (!QuestionShown())
        return "";
    const int n = SelectableCount();
    // Help is offered only on a typed question, where it buys the four alternatives, or while all
    // four are selectable, where it removes two.
    return n == 0 || n == 4 ? kHelpOffer : kNoMoreHelp;
}

void TCQuizMaster::BuildQuestionBox()
{
    const int W = FParent.Width();
    const int H = FParent.Height();
    const TCQuestion& question = Shown();
    const std::string caption = HelpCaption();

    const Font* measure = FSmallBoldFont.get();
    // The box's height starts with the caption line plus 12 pixels and adds the question's wrapped
    // height, measured at the surface width less 32.
    int boxHeight = measure->TextHeight(caption) + 12;

    const Bitmap measurer(1, 1);
    const Size text = measurer.MeasureWrappedText(*FQuestionFont, question.Q, W - 32);
    const int th = text.Height;
    boxHeight += th;

    // Cleared so that a typed question keeps no choice rectangles from the question before.
    CPos = {};
    if (SelectableCount() > 0) {
        measure = FChoiceBoldFont.get();
        int widest = 0;
        for (int alternative = 0; alternative < 4; ++alternative) {
            // Heights are summed in alternative order while the rectangles follow Order; both
            // cover the same four texts.
            boxHeight += measure->TextHeight(Alternative(alternative));
            widest = std::max(widest, measure->TextWidth(Alternative(alternative)));
        }
        boxHeight += 14;
        const int boxTop = H - boxHeight - 10;
        // Every choice rectangle has the widest text's width and is centred, so all four start at
        // the same left edge.
        const int left = RoundedInt(W / 2.0 - widest / 2.0);
        // The question sits 6 pixels below the box's top; the choices start 2 pixels below it and
        // are spaced 5 pixels apart.
        int top = boxTop + 6 + th + 2;
        for (size_t q = 0; q < CPos.size(); ++q) {
            const int height = measure->TextHeight(Alternative(Order[q]));
            CPos[q] = {left, top, left + widest, top + height};
            top = CPos[q].Bottom + 5;
        }
    }
    FBoxHeight = boxHeight;

    // The help caption's clickable place, 16 pixels in from the bottom-left corner of the surface.
    HPos = {16, H - 16 - measure->TextHeight(caption), 16 + measure->TextWidth(caption), H - 16};
    if (SelectableCount() == 0) {
        // Two rows, the last answer and the prompt, between the question and the help caption;
        // the terminal shows its newest rows that fit, so none of them reaches the caption.
        const int rowHeight = FInput->FontInfo() ? FInput->FontInfo()->Height() : 0;
        // A typed question adds room for two terminal rows, and FBoxHeight is set again so that
        // Open and BoxRect see the taller box.
        boxHeight += 2 * rowHeight + 4;
        FBoxHeight = boxHeight;
        const int inputTop = H - boxHeight - 10 + 6 + th + 2;
        // The bottom never rises above the top, so the rectangle cannot turn negative on a short
        // surface.
        FInput->SetDisplayRect({26, inputTop, W - 26, std::max(HPos.Top - 2, inputTop)});
    }

    // At least 1 x 1 pixel. The box is 20 pixels narrower than the surface, and Draw places it 10
    // pixels in from each side.
    Bitmap box(std::max(W - 20, 1), std::max(boxHeight, 1));
    PaintNineSlice(box, *FrameBMP, kFrameBorder);
    const int textLeft = RoundedInt(box.Width() / 2.0 - text.Width / 2.0);
    box.DrawWrappedText(*FQuestionFont, question.Q, Rect::FromSize(textLeft, 6, text.Width, th),
                        TextAlign::Center);
    box.SetTransparentColor(kMagenta);
    box.UploadTo(*BGImage);
}

// -------------------------------------------------------------------------------------------------
// Answers and help

void TCQuizMaster::CheckTypedAnswer(const std::string& Text)
{
    const std::string& answer = Shown().A;
    // Accepted when the typed text equals the answer ignoring case, when it is over half the
    // answer's length and lies inside it, or when it contains the whole answer. For "Leonardo da
    // Vinci" (17 units): "leonardo da" (11) passes, "da vinci" (8, not over 8.5) fails, and "it
    // was Leonardo da Vinci" passes.
    const bool correct =
        EqualsIgnoreCase(Text, answer) ||
        (static_cast<double>(Utf16Length(Text)) > static_cast<double>(Utf16Length(answer)) * 0.5 &&
         FindIgnoreCase(answer, Text) != std::string_view::npos) ||
        FindIgnoreCase(Text, answer) != std::string_view::npos;
    // Picked is 0, so a typed attempt removes no alternative.
    Attempt(correct ? Outcome::Correct : Outcome::Wrong, 0);
}

void TCQuizMaster::Attempt(Outcome result, uint8_t Picked)
{
    TCQuestionState& state = Shown().State;
    const int n = CountChoices(state.Choices);

    // A typed attempt costs a token once 10 have been made, so the 11th is the first paid one. A
    // pick among 4 alternatives is free, and a pick among 3 or 2 costs a token.
    const bool costsToken = (n == 0 && state.Attempts >= kFreeTypedAttempts) || n == 2 || n == 3;
    if (costsToken) {
        // Without a token the attempt is refused before it is counted, so the question stays
        // exactly as it was.
        if (FPills < 1) {
            Notice(kNotEnoughTokens, 200, 50, mpCenter);
            return;
        }
        --FPills;
    }
    ++state.Attempts;

    if (result == Outcome::Correct) {
        Notice(kCorrect, 100, 30, mpCenter);
        state.Answered = true;
        state.Active = false;
        // The answered question is no longer active, so Show brings up the next active one after
        // it, with its alternatives shuffled again.
        Show();
        return;
    }

    switch (n) {
    case 0:
        // The 10th wrong typed attempt warns that the attempts after it cost a token.
        Notice(state.Attempts == kFreeTypedAttempts ? kFreeGuessesUsed : kWrong,
               state.Attempts == kFreeTypedAttempts ? 200 : 100,
               state.Attempts == kFreeTypedAttempts ? 50 : 30, mpCenter);
        break;
    case 4:
        Notice(kFreeGuess, 200, 50, mpCenter);
        // Clearing the picked bit greys that alternative, and picking it again does nothing.
        state.Choices &= static_cast<uint8_t>(~Picked);
        break;
    case 3:
        Notice(kLastChance, 200, 50, mpCenter);
        state.Choices &= static_cast<uint8_t>(~Picked);
        break;
    case 2:
        Notice(kFailed, 200, 50, mpCenter);
        // Activate ignores failed questions, so this one cannot come back.
        state.Active = false;
        state.Failed = true;
        Show();
        break;
    default:
        Notice(kWrong, 100, 30, mpCenter);
        state.Choices &= static_cast<uint8_t>(~Picked);
        break;
    }
}

void TCQuizMaster::BuyHelp()
{
    TCQuestionState& state = Shown().State;
    const int n = CountChoices(state.Choices);
    // Without tokens, only a click on an offer of help gets a notice; a click on "No more help"
    // does nothing.
    if (FPills < 1) {
        if (n == 0 || n == 4)
            Notice(kNoService, 100, 30, mpCenter);
        return;
    }
    if (n == 0) {
        --FPills;
        // The typed question becomes a four-way choice; Show rebuilds the box in the choice layout
        // and keeps the typed attempt count.
        state.Choices = kAllChoices;
        Notice(kThereYouGo, 100, 30, mpCenter);
        Show();
    } else if (n == 4) {
        // The answer and D2 remain, so the next wrong pick is the one that fails the question.
        --FPills;
        // The removed alternatives stay on screen, greyed; the box keeps its layout.
        state.Choices = chA | chD2;
        Notice(kRemember, 200, 50, mpCenter);
    }
}

// -------------------------------------------------------------------------------------------------
// Frame

void TCQuizMaster::Update(double TimeGap)
{
    // The terminal runs only while a typed question is shown.
    if (QuestionShown() && SelectableCount() == 0)
        FInput->Update(TimeGap);
}

void TCQuizMaster::Draw()
{
    if (!FVisible)
        return;
    const int W = FParent.Width();
    const int H = FParent.Height();
    // A translucent shade over the whole surface sets the quiz apart from the game.
    FParent.FillRect({0, 0, W, H}, kShade);

    if (!QuestionShown()) {
        // The no-questions panel is built once and then kept in FEmptyImage.
        if (FEmptyImage->IsEmpty()) {
            Bitmap panel(FEmptyFont->TextWidth(kNoQuestions) + 48, FEmptyFont->TextHeight(kNoQuestions) + 36);
            // The words keep their white; the panel is the night behind them, edged like paper.
            panel.Fill(kPanelEdge);
            panel.FillRect({2, 2, panel.Width() - 2, panel.Height() - 2}, kPanelNight);
            panel.TextOut(*FEmptyFont, 24, 18, kNoQuestions);
            panel.SetTransparentColor(kMagenta);
            panel.UploadTo(*FEmptyImage);
        }
        const Rect panel = EmptyPanelRect();
        FEmptyImage->Draw(panel.Left, panel.Top);
    } else {
        FQImage->DrawStretch(ImageRect());

        // Arrows are drawn, and take clicks, only with more than one open question; the arrow
        // under the pointer is drawn a little transparent.
        if (OpenQuestionCount() > 1) {
            const Rect left = LeftArrowRect();
            const Rect right = RightArrowRect();
            LAImage->DrawAlpha(left, 0, left.Contains(MousePos.X, MousePos.Y) ? kArrowHoverAlpha : 255);
            RAImage->DrawAlpha(right, 0, right.Contains(MousePos.X, MousePos.Y) ? kArrowHoverAlpha : 255);
        }

        // Drawn where BoxRect describes, with the box's bottom 10 pixels above the surface's.
        BGImage->Draw(10, H - BGImage->Height() - 10);

        const std::string tokens = "You have " + std::to_string(FPills) + " help token(s).";
        FSmallFont->SetColor(kDarkGrey);
        FSmallFont->TextOut(FParent, W - FSmallFont->TextWidth(tokens) - 16,
                            H - FSmallFont->TextHeight(tokens) - 16, tokens);

        const int n = SelectableCount();
        const std::string caption = HelpCaption();
        Font* captionFont = FSmallFont.get();
        // While help is on offer, the caption is black and turns bold under the pointer; otherwise
        // it is grey.
        if (n == 0 || n == 4) {
            if (HPos.Contains(MousePos.X, MousePos.Y))
                captionFont = FSmallBoldFont.get();
            captionFont->SetColor(kBlack);
        } else {
            captionFont->SetColor(kDarkGrey);
        }
        captionFont->TextOut(FParent, 16, H - captionFont->TextHeight(caption) - 16, caption);

        if (n > 0) {
            const uint8_t choices = Shown().State.Choices;
            for (size_t q = 0; q < CPos.size(); ++q) {
                const int alternative = Order[q];
                Font& font = CPos[q].Contains(MousePos.X, MousePos.Y) ? *FChoiceBoldFont : *FChoiceFont;
                // Removed alternatives stay at their place, drawn in grey.
                font.SetColor((choices & (1 << alternative)) != 0 ? kBlack : kGrey);
                font.TextOut(FParent, CPos[q].Left, CPos[q].Top, Alternative(alternative));
            }
        } else {
            FInput->Draw();
        }
    }

    // The bar runs along a dark track, so its length reads against the whole width, and says in
    // words what it measures.
    FParent.FillRect({0, 0, W, 5}, kProgressTrack);
    // Completion's share of the width: half the questions answered on an 800-pixel surface give a
    // 400-pixel bar.
    const int progress = RoundedInt(Completion() * W);
    if (progress > 0)
        FParent.FillRect({0, 0, progress, 5}, kProgressColor);
    const auto answered =
        std::count_if(FQs.begin(), FQs.end(), [](const TCQuestion& q) { return q.State.Answered; });
    const std::string label =
        "Quiz progress: " + std::to_string(answered) + " of " + std::to_string(FQs.size()) + " answered";
    const int labelWidth = FSmallFont->TextWidth(label);
    const int labelHeight = FSmallFont->LineHeight();
    const Rect chip{W - labelWidth - 16, 5, W, 5 + labelHeight + 6};
    FParent.FillRect(chip, kProgressLabelBack);
    FSmallFont->SetColor(kProgressLabel);
    FSmallFont->TextOut(FParent, chip.Left + 8, chip.Top + 3, label);
    // The pad is drawn last, so it lies over the rest of the quiz.
    FPad->Draw();
}

bool TCQuizMaster::PadJack(const InputEvent& event)
{
    // Every controller event goes to the pad.
    return FPad->HandlePad(event);
}

// -------------------------------------------------------------------------------------------------
// Input

void TCQuizMaster::KeyDownJack(int key, ShiftState shift)
{
    if (!FVisible) {
        // Ctrl+Q only opens; closing is Escape's job.
        if (key == key::Letter('Q') && shift.ctrl)
            Show();
        return;
    }
    if (key == key::Escape) {
        Hide();
        return;
    }
    // The keys 1 to 4 pick the answer at that place, as a click on it would.
    if (QuestionShown() && SelectableCount() > 0 && key >= key::Digit(1) && key <= key::Digit(4)) {
        // Key 1 is place 0, so the keys follow screen places, not alternatives.
        PickChoice(static_cast<size_t>(key - key::Digit(1)));
        return;
    }
    // Return and Backspace act only on a typed question; while alternatives are shown they are
    // ignored.
    if (!QuestionShown() || SelectableCount() > 0)
        return;
    // Enter hands over the typed line, which is checked against the shown question.
    if (key == key::Return)
        CheckTypedAnswer(FInput->Enter());
    else if (key == key::Backspace)
        FInput->InputDel();
}

void TCQuizMaster::KeyPressJack(const std::string& character)
{
    // Characters reach the terminal only while a typed question is shown.
    if (QuestionShown() && SelectableCount() == 0)
        FInput->InputAdd(character);
}

void TCQuizMaster::MouseMoveJack(ShiftState shift, int x, int y)
{
    if (!QuestionShown())
        return;
    // Dragging with the left button moves the picture by the pointer's movement since the last
    // event, unless the pointer is over an arrow or the box, which lie on top of the picture.
    if (shift.left && ImageRect().Contains(x, y) && !LeftArrowRect().Contains(x, y) &&
        !RightArrowRect().Contains(x, y) && !BoxRect().Contains(x, y)) {
        FQPos.X += x - MousePos.X;
        FQPos.Y += y - MousePos.Y;
    }
    // Stored on every move, both for dragging and for the hover looks in Draw.
    MousePos = {x, y};
}

void TCQuizMaster::MouseDownJack(MouseButton, ShiftState, int x, int y)
{
    if (!QuestionShown())
        return;
    // On a desktop the pointer has moved to the click before the click arrives; input that
    // clicks without moving (the script runner, touch screens) must hit the same place.
    MousePos = {x, y};
    // The same condition as in Draw, so hidden arrows take no clicks.
    const bool arrows = OpenQuestionCount() > 1;
    if (arrows && LeftArrowRect().Contains(x, y)) {
        // Backward from the question before and forward from the one after, so the arrows go round
        // the active questions and wrap at the ends.
        SelectQuestion(FActiveQuestion - 1, false);
        Show();
        return;
    }
    if (arrows && RightArrowRect().Contains(x, y)) {
        SelectQuestion(FActiveQuestion + 1, true);
        Show();
        return;
    }
    if (HPos.Contains(x, y)) {
        BuyHelp();
        return;
    }
    // A typed question has no choice rectangles to hit.
    if (SelectableCount() == 0)
        return;
    for (size_t q = 0; q < CPos.size(); ++q) {
        if (CPos[q].Contains(x, y)) {
            PickChoice(q);
            return;
        }
    }
}

void TCQuizMaster::PickChoice(size_t Q)
{
    // Q is a screen place; Order turns it into an alternative, of which 0 (A1) is the correct one.
    const int alternative = Order[Q];
    const auto bit = static_cast<uint8_t>(1 << alternative);
    // Greyed alternatives are still on screen, but clicking them does nothing.
    if ((Shown().State.Choices & bit) != 0)
        Attempt(alternative == 0 ? Outcome::Correct : Outcome::Wrong, bit);
}

void TCQuizMaster::MouseWheelJack(ShiftState, int, int, int wheelDelta)
{
    if (!QuestionShown())
        return;
    const Rect before = ImageRect();
    // Each wheel unit changes the zoom by a thousandth, so a delta of 120 multiplies it by 1.12.
    FQZoom = std::clamp(FQZoom * (1 + wheelDelta / 1000.0), kMinZoom, kMaxZoom);
    const Rect after = ImageRect();
    // The top-left corner stays at FQPos, so the right and bottom edges move by the whole change
    // in size. Moving back by half of it keeps the picture's centre in place.
    FQPos.X -= RoundedInt((after.Right - before.Right) / 2.0);
    FQPos.Y -= RoundedInt((after.Bottom - before.Bottom) / 2.0);
}

// -------------------------------------------------------------------------------------------------
// Save game

StringList TCQuizMaster::Save()
{
    StringList list;
    // Count is the number of places, Missing ones included, so Load pairs sections with the same
    // numbers.
    writeConfigValue(list, "main", "Count", std::to_string(FQs.size()));
    writeConfigValue(list, "main", "Pills", std::to_string(FPills));
    // An open quiz stays open across a close and a new start, on the same question and with
    // its answers where they were.
    writeConfigValue(list, "main", "Visible", Flag(FVisible));
    writeConfigValue(list, "main", "Question", std::to_string(FActiveQuestion));
    // Order is saved as four digits, for example "2031".
    std::string order;
    for (int16_t answer : Order)
        order += static_cast<char>('0' + answer);
    writeConfigValue(list, "main", "Order", order);
    static constexpr const char* kChoiceKeys[] = {"A1", "A2", "A3", "A4"};
    for (size_t i = 0; i < FQs.size(); ++i) {
        const TCQuestionState& state = FQs[i].State;
        const std::string section = std::to_string(i);
        writeConfigValue(list, section, "Active", Flag(state.Active));
        writeConfigValue(list, section, "Attempts", std::to_string(state.Attempts));
        writeConfigValue(list, section, "Answered", Flag(state.Answered));
        writeConfigValue(list, section, "Failed", Flag(state.Failed));
        // Only the alternatives still selectable are written; Load treats a key that is not "1" as
        // removed.
        for (int alternative = 0; alternative < 4; ++alternative) {
            if ((state.Choices & (1 << alternative)) != 0)
                writeConfigValue(list, section, kChoiceKeys[alternative], "1");
        }
    }
    return list;
}

void TCQuizMaster::Load(const StringList& list)
{
    // A save without a quiz entry hands over an empty list: there is nothing to restore.
    if (list.empty())
        return;

    // Everything is read before anything changes, so a damaged entry leaves the quiz as it was.
    const int32_t count = ReadSavedCount(list, "main", "Count");
    const int32_t pills = ReadSavedCount(list, "main", "Pills");
    // Only questions present in both the save and the file are restored. Later questions in the
    // file keep their current state, and extra saved ones are ignored.
    const size_t restored = std::min(static_cast<size_t>(std::max(count, 0)), FQs.size());
    static constexpr const char* kChoiceKeys[] = {"A1", "A2", "A3", "A4"};
    std::vector<TCQuestionState> states(restored);
    for (size_t i = 0; i < restored; ++i) {
        const std::string section = std::to_string(i);
        TCQuestionState& state = states[i];
        // Flags are true only for exactly "1", as Flag writes them.
        state.Active = getConfigValue(list, section, "Active") == "1";
        state.Answered = getConfigValue(list, section, "Answered") == "1";
        state.Failed = getConfigValue(list, section, "Failed") == "1";
        state.Attempts = ReadSavedCount(list, section, "Attempts");
        for (int alternative = 0; alternative < 4; ++alternative) {
            if (getConfigValue(list, section, kChoiceKeys[alternative]) == "1")
                state.Choices |= static_cast<uint8_t>(1 << alternative);
        }
    }

    FPills = pills;
    for (size_t i = 0; i < restored; ++i) {
        // A question left out of the file since the save was made stays out.
        if (!FQs[i].Missing)
            FQs[i].State = states[i];
    }

    // Saves without these keys left the quiz closed.
    const std::string order = getConfigValue(list, "main", "Order");
    std::string sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorting accepts exactly the digits 0 to 3, once each; any other value leaves Order as it is.
    if (sorted == "0123") {
        for (size_t position = 0; position < Order.size(); ++position)
            Order[position] = static_cast<int16_t>(order[position] - '0');
    }
    const std::optional<int32_t> question = ParseInt32(getConfigValue(list, "main", "Question"));
    // A question number out of range leaves FActiveQuestion unchanged.
    if (question && *question >= 0 && *question < static_cast<int32_t>(FQs.size()))
        FActiveQuestion = *question;
    // Keep reopens the quiz with the saved order instead of drawing a new one; Order and
    // FActiveQuestion are set first because Open reads both.
    if (getConfigValue(list, "main", "Visible") == "1")
        Open(AnswerOrder::Keep);
    else
        FVisible = false;

    const int open = OpenQuestionCount();
    // After every load that leaves questions open, a notice reminds the player of them.
    if (open > 0)
        Notice("There are " + std::to_string(open) + " unanswered " + "questions waiting for you, press " +
                   OpenQuizKeys() + " to see them.",
               200, 50, mpLeftCenter);
}

// -------------------------------------------------------------------------------------------------
// Layout

std::vector<std::string> TCQuizMaster::ShownText() const
{
    if (!QuestionShown())
        return {};
    // The text on screen in reading order: the question, the terminal's visible rows, then the
    // help caption.
    std::vector<std::string> shown{Shown().Q};
    for (const std::string& row : FInput->VisibleRows())
        shown.push_back(row);
    shown.push_back(HelpCaption());
    return shown;
}

std::string TCQuizMaster::OpenQuizKeys() const
{
    // The hint names the keys of the input in use.
    return FParent.PadInUse() ? "[Back]" : "[Ctrl]+[Q]";
}

bool TCQuizMaster::QuestionShown() const
{
    // The guard for every call to Shown(): the quiz is visible and the question index is valid.
    return FVisible && FActiveQuestion >= 0 && FActiveQuestion < static_cast<int>(FQs.size());
}

int TCQuizMaster::SelectableCount() const
{
    return QuestionShown() ? CountChoices(Shown().State.Choices) : 0;
}

const std::string& TCQuizMaster::Alternative(int index) const
{
    const TCQuestion& question = Shown();
    // Index 0 is the correct answer, and any index above 2 gives D3.
    switch (index) {
    case 0:
        return question.A;
    case 1:
        return question.D1;
    case 2:
        return question.D2;
    default:
        return question.D3;
    }
}

Rect TCQuizMaster::ImageRect() const
{
    // The picture's place at the current zoom; it has no size when no picture is loaded.
    return {FQPos.X, FQPos.Y, FQPos.X + RoundedInt(FQImage->Width() * FQZoom),
            FQPos.Y + RoundedInt(FQImage->Height() * FQZoom)};
}

Rect TCQuizMaster::LeftArrowRect() const
{
    // Each arrow sits 5 pixels from its side edge, is centred vertically, and takes the size of
    // its picture.
    const int top = RoundedInt(FParent.Height() / 2.0 - LAImage->Height() / 2.0);
    return {5, top, 5 + LAImage->Width(), top + LAImage->Height()};
}

Rect TCQuizMaster::RightArrowRect() const
{
    const int top = RoundedInt(FParent.Height() / 2.0 - RAImage->Height() / 2.0);
    return {FParent.Width() - 5 - RAImage->Width(), top, FParent.Width() - 5, top + RAImage->Height()};
}

Rect TCQuizMaster::EmptyPanelRect() const
{
    const int width = FEmptyFont->TextWidth(kNoQuestions) + 48;
    const int height = FEmptyFont->TextHeight(kNoQuestions) + 36;
    // The result of an answer is a notice in the middle of the screen (several stack there);
    // the last answer leaves no question, and its result must not hide, or be hidden by, this
    // text. So the panel sits a third of the way down, clear of them.
    const int left = RoundedInt(FParent.Width() / 2.0 - width / 2.0);
    const int top = RoundedInt(FParent.Height() / 3.0 - height / 2.0);
    return {left, top, left + width, top + height};
}

Rect TCQuizMaster::BoxRect() const
{
    const int W = FParent.Width();
    const int H = FParent.Height();
    // The box as Draw places it; MouseMoveJack uses it to keep drags that start on the box from
    // moving the picture.
    return {10, H - FBoxHeight - 10, W - 10, H - 10};
}

void TCQuizMaster::Notice(const std::string& text, int width, int height, TMsgPosition position)
{
    // Every quiz notice uses the quiz's message font, with no icon and the default sound.
    FMsgSys.DisplayMessage(text, *FMsgFont, width, height, position);
}

} // namespace kelvane
