// The GUI's focus: which control a game controller points at, how it moves and what activating
// it does.

#include "platform/focus_steps.h"
#include "platform/gui.h"
#include "platform/gui_shared.h"
#include "platform/surface.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace kelvane {

namespace {

// Whatever reacts to the pointer can take the focus; what only shows or holds others cannot.
bool TakesFocus(const GuiComponent& component)
{
    switch (component.Kind()) {
    case GuiKind::Root:
    case GuiKind::Form:
    case GuiKind::Label:
    case GuiKind::Container:
        return false;
    default:
        return true;
    }
}

void CollectFocusable(const GuiComponent& component, std::vector<GuiComponent*>& found)
{
    for (const auto& child : component.Children()) {
        if (!child->Visible() || !child->Enabled())
            continue;
        if (TakesFocus(*child))
            found.push_back(child.get());
        CollectFocusable(*child, found);
    }
}

GuiComponent* Nearest(const std::vector<GuiComponent*>& candidates, const GuiComponent& from,
                      Direction direction)
{
    GuiComponent* best = nullptr;
    long bestDistance = std::numeric_limits<long>::max();
    for (GuiComponent* candidate : candidates) {
        if (candidate == &from)
            continue;
        const std::optional<long> distance =
            FocusDistance(from.ScreenBounds(), candidate->ScreenBounds(), direction);
        if (distance && *distance < bestDistance) {
            best = candidate;
            bestDistance = *distance;
        }
    }
    return best;
}

// The first control in reading order (the topmost, of those the leftmost), or, Last, the
// leftmost of the lowest: where Down and Up go on past the end.
GuiComponent* EndOfColumn(const std::vector<GuiComponent*>& candidates, bool last)
{
    GuiComponent* found = nullptr;
    for (GuiComponent* candidate : candidates) {
        const Rect a = candidate->ScreenBounds();
        const Rect b = found ? found->ScreenBounds() : a;
        const bool higher = last ? a.Top > b.Top : a.Top < b.Top;
        if (found == nullptr || higher || (a.Top == b.Top && a.Left < b.Left))
            found = candidate;
    }
    return found;
}

} // namespace

GuiForm* Gui::FrontForm() const
{
    const auto& forms = root_->Children();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if ((*it)->Kind() == GuiKind::Form && (*it)->Visible())
            return static_cast<GuiForm*>(it->get());
    }
    return nullptr;
}

std::vector<GuiComponent*> Gui::FocusCandidates() const
{
    std::vector<GuiComponent*> found;
    if (const GuiForm* front = FrontForm(); front != nullptr && front->Enabled())
        CollectFocusable(*front, found);
    return found;
}

GuiComponent* Gui::Focused() const
{
    if (focused_ == nullptr)
        return nullptr;
    for (GuiComponent* candidate : FocusCandidates()) {
        if (candidate == focused_)
            return focused_;
    }
    return nullptr;
}

void Gui::SetFocus(GuiComponent* component)
{
    focused_ = component;
    focusShown_ = component != nullptr;
}

bool Gui::MoveFocus(Direction direction)
{
    const std::vector<GuiComponent*> candidates = FocusCandidates();
    GuiComponent* current = Focused();
    focusShown_ = true;
    if (current == nullptr) {
        focused_ = EndOfColumn(candidates, false);
        return focused_ != nullptr;
    }
    if (GuiComponent* next = Nearest(candidates, *current, direction)) {
        focused_ = next;
        return true;
    }
    if (direction == Direction::Up || direction == Direction::Down) {
        focused_ = EndOfColumn(candidates, direction == Direction::Up);
        return true;
    }
    if (direction == Direction::Left || direction == Direction::Right) {
        const int delta = direction == Direction::Left ? kWheelNotch : -kWheelNotch;
        PointerAtFocus([&](int x, int y) { MouseWheel(delta, x, y); });
    }
    return true;
}

void Gui::PointerAtFocus(const std::function<void(int x, int y)>& act)
{
    const Rect bounds = focused_->ScreenBounds();
    const int savedX = mouseX_;
    const int savedY = mouseY_;
    const bool known = mouseKnown_;
    act((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2);
    // The act's handler may have hidden the whole form: what the pointer is over is asked anew.
    mouseX_ = savedX;
    mouseY_ = savedY;
    mouseKnown_ = known;
    hovered_ = known ? ComponentAt(mouseX_, mouseY_) : nullptr;
}

bool Gui::ActivateFocus()
{
    GuiComponent* current = Focused();
    if (current == nullptr)
        return false;
    PointerAtFocus([this](int x, int y) {
        MouseDown(MouseButton::Left, x, y);
        MouseUp(MouseButton::Left, x, y);
    });
    // The press hid the frame as a mouse click does; this click was the controller's.
    focusShown_ = true;
    return true;
}

void Gui::PaintFocus()
{
    if (!focusShown_)
        return;
    const GuiComponent* current = Focused();
    if (current == nullptr)
        return;
    const Rect r = current->ScreenBounds();
    surface_.DrawRectOutline(Rect{r.Left - 3, r.Top - 3, r.Right + 3, r.Bottom + 3}, skin_->focusRing, 2);
}

} // namespace kelvane
