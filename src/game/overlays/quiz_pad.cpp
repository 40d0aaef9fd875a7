/*
 * Lets a game controller drive the quiz by turning the quiz's current layout into a list of places
 * that can hold a focus frame, then steering that frame among them. Places is rebuilt from the
 * quiz's rectangles and question state on each HandlePad, Draw and Focused call, so the focus
 * survives only as a Target that FocusedPlace finds again, with a fallback when its place has
 * gone. Pressing A becomes either a left click at the centre of the framed rectangle or, on the
 * answer line, the opening of the on-screen keyboard. The keyboard's output lambdas send
 * characters, Backspace and Return into the quiz's own key handlers. While the keyboard is open it
 * takes every controller event except Back.
 */
#include "game/overlays/quiz_pad.h"

#include "game/overlays/on_screen_keyboard.h"
#include "game/overlays/quiz_master.h"
#include "platform/focus_steps.h"
#include "platform/surface.h"
#include "terminals/input_terminal.h"

#include <bit>

namespace kelvane {

namespace {

constexpr Rgba kFocusFrame{240, 190, 60, 255};
// The frame is drawn this many pixels outside the focused area on each side, so it surrounds the
// item instead of covering its edge.
constexpr int kFrameOutset = 4;
constexpr const char* kKeyboardCaption = "Your answer: A types, B erases, Y space, Start enters, X closes";

// A rectangle with zero or negative width or height counts as not laid out, and its arrow or help
// offer gets no place.
bool HasArea(const Rect& area)
{
    return area.Width() > 0 && area.Height() > 0;
}

} // namespace

QuizPad::QuizPad(TCQuizMaster& quiz, Surface& surface)
    : quiz_(quiz), surface_(surface), keyboard_(std::make_unique<OnScreenKeyboard>(surface))
{
    // The keyboard writes through the quiz's key handlers, so a controller-typed answer takes the
    // same path as a real keyboard's; `line` gives the keyboard the answer line's current text.
    keyboard_->SetOutput({
        .type = [this](const std::string& character) { quiz_.KeyPressJack(character); },
        .erase = [this] { quiz_.KeyDownJack(key::Backspace, {}); },
        .enter = [this] { quiz_.KeyDownJack(key::Return, {}); },
        .line = [this] { return quiz_.Input().Input(); },
    });
}

QuizPad::~QuizPad() = default;

bool QuizPad::KeyboardOpen() const
{
    return keyboard_->IsOpen();
}

std::vector<QuizPad::Place> QuizPad::Places() const
{
    std::vector<Place> places;
    const int shown = quiz_.ActiveQuestion();
    // An empty list means nothing can be focused: the quiz is hidden or its active question index
    // is outside the list. HandlePad then hands the event back, and Draw draws nothing.
    if (!quiz_.Visible() || shown < 0 || shown >= static_cast<int>(quiz_.Questions().size()))
        return places;
    // With only one open question, the arrows are left out even when they have an area.
    if (quiz_.OpenQuestionCount() > 1) {
        if (HasArea(quiz_.LeftArrowRect()))
            places.push_back({Target::LeftArrow, quiz_.LeftArrowRect()});
        if (HasArea(quiz_.RightArrowRect()))
            places.push_back({Target::RightArrow, quiz_.RightArrowRect()});
    }
    // Choices is a bit mask over the answers' own order, while ChoiceRects follow the display
    // order. For slot q, bit DisplayOrder()[q] is tested. Example: DisplayOrder {2,0,3,1} with
    // Choices 0b0101 offers slot 0 (answer 2) and slot 1 (answer 0) as Choice0 and Choice1, and
    // leaves out slots 2 and 3. A mask of 0 means a typed answer.
    const uint8_t choices = quiz_.Questions()[static_cast<size_t>(shown)].State.Choices;
    if (choices != 0) {
        for (size_t q = 0; q < quiz_.ChoiceRects().size(); ++q) {
            // An answer taken away stays on screen, greyed, but cannot be picked.
            if ((choices & (1 << quiz_.DisplayOrder()[q])) != 0)
                places.push_back(
                    {static_cast<Target>(static_cast<int>(Target::Choice0) + static_cast<int>(q)),
                     quiz_.ChoiceRects()[q]});
        }
    } else {
        places.push_back({Target::AnswerLine, quiz_.Input().DisplayRect()});
    }
    // Help is on offer for a typed answer and for the whole four answers, as the quiz draws it.
    const int selectable = std::popcount(choices);
    // Example: with one answer taken away, popcount is 3 and Help gets no place; with a typed
    // answer it is 0, and with none taken away it is 4.
    if (HasArea(quiz_.HelpRect()) && (selectable == 0 || selectable == 4))
        places.push_back({Target::Help, quiz_.HelpRect()});
    return places;
}

// Needs a non-empty list. The order is: the stored target; then the first place that is not an
// arrow (the first remaining answer, or the answer line); then, when only arrows remain, the first
// arrow.
QuizPad::Place QuizPad::FocusedPlace(const std::vector<Place>& places) const
{
    for (const Place& place : places) {
        if (place.target == focus_)
            return place;
    }
    // What had the focus went (an answer taken away, another question): the first answer, or
    // the answer line, has it now.
    for (const Place& place : places) {
        if (place.target != Target::LeftArrow && place.target != Target::RightArrow)
            return place;
    }
    return places.front();
}

QuizPad::Target QuizPad::Focused() const
{
    const std::vector<Place> places = Places();
    // With nothing to focus, the stored target is reported unchanged.
    return places.empty() ? focus_ : FocusedPlace(places).target;
}

bool QuizPad::HandlePad(const InputEvent& event)
{
    if (!quiz_.Visible()) {
        // Closing here means a quiz that is hidden and shown again does not come back with the
        // keyboard still open.
        keyboard_->Close();
        return false;
    }
    if (keyboard_->IsOpen()) {
        // Back is returned unused so the form can act on it even while the keyboard is open.
        if (event.type == InputEventType::PadButtonDown && event.padButton == PadButton::Back)
            return false;
        keyboard_->HandlePad(event);
        return true;
    }
    const std::vector<Place> places = Places();
    // The direction tracker is fed on every event, even when the list is empty.
    steps_.Feed(event);
    const Direction step = steps_.TakeStep();
    if (places.empty())
        return false;
    const Place current = FocusedPlace(places);
    // Storing the found target makes a fallback from FocusedPlace stick for later calls.
    focus_ = current.target;
    if (step != Direction::None) {
        // The areas run parallel to places, and `self` marks the current one for NearestThatWay.
        // When nothing lies in that direction, the focus stays where it is, but the step still
        // counts as used.
        std::vector<Rect> areas;
        std::optional<size_t> self;
        for (size_t i = 0; i < places.size(); ++i) {
            areas.push_back(places[i].area);
            if (places[i].target == current.target)
                self = i;
        }
        if (const std::optional<size_t> next = NearestThatWay(current.area, areas, step, self))
            focus_ = places[*next].target;
        return true;
    }
    // Only A acts on the framed place; every other button is left to the form.
    if (event.type != InputEventType::PadButtonDown || event.padButton != PadButton::A)
        return false;
    if (current.target == Target::AnswerLine) {
        keyboard_->Open();
        return true;
    }
    // Exactly the click a mouse would make there.
    const Rect& area = current.area;
    // Integer centre: for Left 100 and Right 201, x is 150.
    quiz_.MouseDownJack(MouseButton::Left, {}, (area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
    return true;
}

void QuizPad::Draw()
{
    // The frame is shown only while the controller is the device in use.
    if (!surface_.PadInUse() || !quiz_.Visible())
        return;
    const std::vector<Place> places = Places();
    if (places.empty())
        return;
    // While the keyboard is open, it is drawn in place of the focus frame.
    if (keyboard_->IsOpen()) {
        keyboard_->Draw(kKeyboardCaption);
        return;
    }
    const Rect area = FocusedPlace(places).area;
    // For an area {100,50,300,80}, the outline spans {96,46,304,84} and is 2 pixels thick.
    surface_.DrawRectOutline({area.Left - kFrameOutset, area.Top - kFrameOutset, area.Right + kFrameOutset,
                              area.Bottom + kFrameOutset},
                             kFocusFrame, 2);
}

} // namespace kelvane
