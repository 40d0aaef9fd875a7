// The GUI's input: hit testing, hover, presses, drags, clicks and the wheel.

#include "common/numbers.h"
#include "platform/gui.h"
#include "platform/gui_shared.h"

#include <algorithm>
#include <utility>

namespace kelvane {

namespace gui_detail {

// Splits the bar into an arrow box at each end, the track between them and a thumb on the track.
// Position is read as a percentage of the thumb's travel, so at 0 the thumb touches the start
// arrow and at 100 it touches the end arrow. Example: a vertical bar 16 wide and 200 tall gives
// arrow = min(16, 66) = 16, track 168, thumb 33 and travel 135. At Position 50 that is 67.5, which
// rounds half-even to 68, so the thumb starts at Top + 16 + 68.
ScrollBarGeometry Geometry(const GuiScrollBar& bar)
{
    // A bar wider than tall lies across (a slider): its minimum is at the left.
    const Rect r = bar.ScreenBounds();
    ScrollBarGeometry g;
    g.horizontal = r.Width() > r.Height();
    const int length = g.horizontal ? r.Width() : r.Height();
    const int breadth = g.horizontal ? r.Height() : r.Width();
    const int arrow = std::min(breadth, length / 3);
    const int start = g.horizontal ? r.Left : r.Top;
    const int end = g.horizontal ? r.Right : r.Bottom;
    const int trackLength = length - 2 * arrow;
    // The thumb is a fifth of the track, but no shorter than 12 pixels unless the track itself is
    // shorter.
    const int thumbLength = std::clamp(trackLength / 5, std::min(12, trackLength), std::max(trackLength, 0));
    const int travel = trackLength - thumbLength;
    const int thumbStart = start + arrow + static_cast<int>(RoundHalfEven(travel * bar.Position() / 100.0));
    // Along the bar, then placed across it.
    const auto span = [&](int from, int to) {
        return g.horizontal ? Rect{from, r.Top, to, r.Bottom} : Rect{r.Left, from, r.Right, to};
    };
    g.upArrow = span(start, start + arrow);
    g.downArrow = span(end - arrow, end);
    g.track = span(start + arrow, end - arrow);
    g.thumb = span(thumbStart, thumbStart + thumbLength);
    return g;
}

} // namespace gui_detail

using gui_detail::Geometry;
using gui_detail::kCloseSize;
using gui_detail::ScrollBarGeometry;

namespace {

// Tests children from last to first because the last child is drawn on top, so it wins where
// children overlap. Clip narrows to each child's visible part on the way down. A point inside a
// child but inside none of that child's visible children returns the child itself. Returns nullptr
// when no child contains the point, so the component passed in is never returned.
GuiComponent* HitTest(GuiComponent& component, int x, int y, const Rect& clip, int originX, int originY)
{
    // Children are hit only inside their parent, as they are drawn only there.
    for (auto it = component.Children().rbegin(); it != component.Children().rend(); ++it) {
        GuiComponent& child = **it;
        if (!child.Visible())
            continue;
        // Child Left and Top are relative to the parent, so the parent's screen origin is added
        // here.
        const Rect bounds =
            Rect::FromSize(originX + child.Left(), originY + child.Top(), child.Width(), child.Height());
        const Rect visible{std::max(bounds.Left, clip.Left), std::max(bounds.Top, clip.Top),
                           std::min(bounds.Right, clip.Right), std::min(bounds.Bottom, clip.Bottom)};
        if (!visible.Contains(x, y))
            continue;
        if (GuiComponent* inner = HitTest(child, x, y, visible, bounds.Left, bounds.Top))
            return inner;
        return &child;
    }
    return nullptr;
}

// Both steps are in Position units, which are percent of the thumb's travel.
constexpr int kArrowStep = 10;
constexpr int kPageStep = 25;

} // namespace

// The huge clip lets root's children be tested without any screen limit. Root itself is never
// returned, so a point over no form gives nullptr.
GuiComponent* Gui::ComponentAt(int x, int y) const
{
    const Rect everywhere{-1000000, -1000000, 1000000, 1000000};
    return HitTest(*root_, x, y, everywhere, root_->Left(), root_->Top());
}

// A kCloseSize square 6 pixels in from the form's right edge, centred in a caption whose height is
// capped at the form's height.
Rect Gui::CloseControlRect(const GuiForm& form) const
{
    const Rect r = form.ScreenBounds();
    const int captionHeight = std::min(skin_->captionHeight, r.Height());
    return Rect::FromSize(r.Right - 6 - kCloseSize, r.Top + (captionHeight - kCloseSize) / 2, kCloseSize,
                          kCloseSize);
}

bool Gui::InCloseControl(const GuiForm& form, int x, int y) const
{
    return form.Closable() && CloseControlRect(form).Contains(x, y);
}

// Only a hit on the form itself counts, not on one of its children, and only above the caption's
// bottom. The x coordinate is not consulted.
GuiForm* Gui::FormCaptionAt(const GuiComponent& hit, int /*x*/, int y) const
{
    if (hit.Kind() != GuiKind::Form)
        return nullptr;
    const Rect r = hit.ScreenBounds();
    if (y >= r.Top + skin_->captionHeight)
        return nullptr;
    return const_cast<GuiForm*>(static_cast<const GuiForm*>(&hit));
}

// Keyboard and text input are not handled: each of these returns false, reporting the event as not
// consumed.
bool Gui::KeyDown(int /*key*/, ShiftState /*shift*/)
{
    return false;
}
bool Gui::KeyUp(int /*key*/, ShiftState /*shift*/)
{
    return false;
}
bool Gui::Character(std::string_view /*text*/)
{
    return false;
}

// Records the pointer, moves a dragged form so the grab point stays under the pointer, feeds a
// thumb drag, and resets the hint timer whenever the hovered component changes. The return value
// says whether the GUI had a use for the move: a drag, something under the pointer, or a press
// still armed.
bool Gui::MouseMove(int x, int y)
{
    mouseKnown_ = true;
    mouseX_ = x;
    mouseY_ = y;
    bool consumed = false;
    if (dragged_ != nullptr) {
        const GuiComponent* parent = dragged_->Parent();
        int left = x - dragOffsetX_;
        int top = y - dragOffsetY_;
        if (parent != nullptr) {
            // A form stays inside its parent so its title bar can always be reached again.
            const Rect p = parent->ScreenBounds();
            // Example: parent spans 0 to 800, form width 300, wanted left 650. Clamped to 500,
            // then made parent-relative. The std::max pins a form wider than its parent to the
            // parent's left edge.
            left = std::clamp(left, p.Left, std::max(p.Left, p.Right - dragged_->Width())) - p.Left;
            top = std::clamp(top, p.Top, std::max(p.Top, p.Bottom - dragged_->Height())) - p.Top;
        }
        dragged_->SetPosition(left, top);
        consumed = true;
    }
    if (thumbDragged_ != nullptr) {
        ScrollBarDrag(*thumbDragged_, x, y);
        consumed = true;
    }
    GuiComponent* hit = ComponentAt(x, y);
    if (hit != hovered_) {
        hovered_ = hit;
        hoverSeconds_ = 0;
    }
    return consumed || hit != nullptr || pressed_ != nullptr || closePressed_ != nullptr;
}

bool Gui::MouseDown(MouseButton button, int x, int y)
{
    // Running the move first makes hovered_ the component under the press point.
    MouseMove(x, y);
    // The pointer took over: the focus frame waits until the controller moves it again.
    focusShown_ = false;
    GuiComponent* hit = hovered_;
    if (hit == nullptr)
        return false;
    // Other buttons are consumed over the GUI but do nothing.
    if (button != MouseButton::Left)
        return true;
    hoverSeconds_ = 0;

    // A click anywhere on a form raises it above the other forms.
    for (GuiComponent* c = hit; c != nullptr; c = c->Parent()) {
        if (c->Kind() == GuiKind::Form)
            c->BringToFront();
    }
    if (!hit->IsEffectivelyEnabled())
        return true;

    // On the caption, the close control only arms closePressed_; anywhere else on it starts a drag
    // that keeps the grab offset from the form's corner.
    if (GuiForm* form = FormCaptionAt(*hit, x, y)) {
        if (InCloseControl(*form, x, y)) {
            closePressed_ = form;
        } else {
            const Rect r = form->ScreenBounds();
            dragged_ = form;
            dragOffsetX_ = x - r.Left;
            dragOffsetY_ = y - r.Top;
        }
        return true;
    }
    // Buttons and check boxes are only armed here; their action waits for MouseUp over the same
    // component.
    switch (hit->Kind()) {
    case GuiKind::Button:
    case GuiKind::CheckBox:
        pressed_ = hit;
        break;
    case GuiKind::ScrollBar:
        ScrollBarPress(static_cast<GuiScrollBar&>(*hit), x, y);
        break;
    case GuiKind::ListBox:
        ListBoxPress(static_cast<GuiListBox&>(*hit), y);
        break;
    default:
        break;
    }
    return true;
}

bool Gui::MouseUp(MouseButton button, int x, int y)
{
    // Refreshes hovered_ to the release point before it is compared with what was pressed.
    MouseMove(x, y);
    if (button != MouseButton::Left)
        return hovered_ != nullptr;
    const bool wasActive =
        pressed_ != nullptr || closePressed_ != nullptr || dragged_ != nullptr || thumbDragged_ != nullptr;
    // All press and drag state is cleared before any handler runs, so a handler finds nothing
    // still armed.
    GuiComponent* pressed = std::exchange(pressed_, nullptr);
    GuiForm* closePressed = std::exchange(closePressed_, nullptr);
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
    const bool consumed = wasActive || hovered_ != nullptr;

    // Events run last: a handler may hide forms or change anything in the tree.
    if (closePressed != nullptr && hovered_ == closePressed && InCloseControl(*closePressed, x, y) &&
        closePressed->IsShowing() && closePressed->IsEffectivelyEnabled()) {
        closePressed->Hide();
        if (closePressed->OnClose)
            closePressed->OnClose();
        return true;
    }
    // The press and the release must land on the same component; sliding off before releasing
    // cancels the click.
    if (pressed == nullptr || pressed != hovered_ || !pressed->IsShowing() ||
        !pressed->IsEffectivelyEnabled())
        return consumed;
    if (pressed->Kind() == GuiKind::Button) {
        auto& buttonComponent = static_cast<GuiButton&>(*pressed);
        if (buttonComponent.OnClick) {
            // The handler is called through a copy, so it keeps running even if it reassigns
            // OnClick.
            auto handler = buttonComponent.OnClick;
            handler();
        }
    } else if (pressed->Kind() == GuiKind::CheckBox) {
        auto& box = static_cast<GuiCheckBox&>(*pressed);
        // The box toggles before OnClick, so the handler reads the new state.
        box.SetChecked(!box.Checked());
        if (box.OnClick) {
            auto handler = box.OnClick;
            handler();
        }
    }
    return true;
}

bool Gui::MouseWheel(int delta, int x, int y)
{
    MouseMove(x, y);
    GuiComponent* hit = hovered_;
    if (hit == nullptr)
        return false;
    if (!hit->IsEffectivelyEnabled())
        return true;
    // One notch is one arrow step; partial deltas of fine-grained wheels round to whole steps.
    const int notches = static_cast<int>(RoundHalfEven(static_cast<double>(delta) / kWheelNotch));
    if (hit->Kind() == GuiKind::ScrollBar) {
        auto& bar = static_cast<GuiScrollBar&>(*hit);
        ChangeScrollBar(bar, bar.Position() - notches * kArrowStep);
    } else if (hit->Kind() == GuiKind::ListBox) {
        auto& list = static_cast<GuiListBox&>(*hit);
        list.SetTopIndex(list.TopIndex() - notches);
    }
    return true;
}

// Routes one input event to its handler. Quit and pad events are reported as not consumed. The
// trailing return covers values outside the listed enumerators.
bool Gui::HandleEvent(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::KeyDown:
        return KeyDown(event.key, event.shift);
    case InputEventType::KeyUp:
        return KeyUp(event.key, event.shift);
    case InputEventType::Character:
        return Character(event.text);
    case InputEventType::MouseDown:
        return MouseDown(event.button, event.x, event.y);
    case InputEventType::MouseUp:
        return MouseUp(event.button, event.x, event.y);
    case InputEventType::MouseMove:
        return MouseMove(event.x, event.y);
    case InputEventType::MouseWheel:
        return MouseWheel(event.wheelDelta, event.x, event.y);
    case InputEventType::Quit:
    case InputEventType::PadAdded:
    case InputEventType::PadRemoved:
    case InputEventType::PadButtonDown:
    case InputEventType::PadButtonUp:
    case InputEventType::PadStick:
        return false;
    }
    return false;
}

// Compares Position before and after instead of with the request, so a request that SetPosition
// does not take raises no OnChange.
void Gui::ChangeScrollBar(GuiScrollBar& bar, int position)
{
    const int before = bar.Position();
    bar.SetPosition(position);
    if (bar.Position() != before && bar.OnChange) {
        auto handler = bar.OnChange;
        handler();
    }
}

// The arrows are tested first, then the track on either side of the thumb as page steps. A press
// on the thumb itself starts a drag and stores where inside the thumb it was grabbed, so the thumb
// does not jump.
void Gui::ScrollBarPress(GuiScrollBar& bar, int x, int y)
{
    const ScrollBarGeometry g = Geometry(bar);
    const int along = g.horizontal ? x : y;
    const auto start = [&](const Rect& part) { return g.horizontal ? part.Left : part.Top; };
    const auto end = [&](const Rect& part) { return g.horizontal ? part.Right : part.Bottom; };
    if (along < end(g.upArrow)) {
        ChangeScrollBar(bar, bar.Position() - kArrowStep);
    } else if (along >= start(g.downArrow)) {
        ChangeScrollBar(bar, bar.Position() + kArrowStep);
    } else if (along < start(g.thumb)) {
        ChangeScrollBar(bar, bar.Position() - kPageStep);
    } else if (along >= end(g.thumb)) {
        ChangeScrollBar(bar, bar.Position() + kPageStep);
    } else {
        thumbDragged_ = &bar;
        thumbGrab_ = along - start(g.thumb);
    }
}

// Maps the thumb's would-be start along the track to 0..100. Example: travel 135, track top 100,
// pointer y 180, grab 10 gives 70 / 135 = 0.5185, which rounds to 52. A thumb that fills the track
// has no travel, and returning early also avoids dividing by zero.
void Gui::ScrollBarDrag(GuiScrollBar& bar, int x, int y)
{
    const ScrollBarGeometry g = Geometry(bar);
    const int travel = g.horizontal ? g.track.Width() - g.thumb.Width() : g.track.Height() - g.thumb.Height();
    if (travel <= 0)
        return;
    const int along = g.horizontal ? x - g.track.Left : y - g.track.Top;
    const double fraction = static_cast<double>(along - thumbGrab_) / travel;
    ChangeScrollBar(bar, static_cast<int>(RoundHalfEven(fraction * 100.0)));
}

void Gui::ListBoxPress(GuiListBox& list, int y)
{
    const Rect r = list.ScreenBounds();
    // The 1 skips the list's border. Example: RowHeight 20, TopIndex 5, y = Top + 45 gives 44 / 20
    // = 2, so row 7.
    const int row = list.TopIndex() + (y - r.Top - 1) / list.RowHeight();
    // A press below the last item or on the already selected row changes nothing and raises no
    // OnChange.
    if (row < 0 || row >= static_cast<int>(list.Items().size()) || row == list.SelectedIndex())
        return;
    list.SetSelectedIndex(row);
    if (list.OnChange) {
        auto handler = list.OnChange;
        handler();
    }
}

// The hit test runs again each frame unless a press or a drag holds the pointer.
void Gui::Update(double seconds)
{
    // A form that opened or closed under a resting pointer changes what it points at; its hint
    // must not stay behind from the component now covered.
    if (pressed_ == nullptr && dragged_ == nullptr) {
        GuiComponent* hit = ComponentAt(mouseX_, mouseY_);
        if (hit != hovered_) {
            hovered_ = hit;
            hoverSeconds_ = 0;
        }
    }
    // The hint timer runs only while something is hovered and nothing is held; negative frame
    // times add nothing.
    if (hovered_ != nullptr && pressed_ == nullptr && dragged_ == nullptr)
        hoverSeconds_ += std::max(0.0, seconds);
}

} // namespace kelvane
