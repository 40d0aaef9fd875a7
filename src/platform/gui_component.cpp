// The components: the tree they form and the state each kind keeps.

#include "common/fatal_error.h"
#include "platform/gui.h"

#include <algorithm>
#include <utility>

namespace kelvane {

std::string_view GuiKindName(GuiKind kind)
{
    switch (kind) {
    case GuiKind::Root:
        return "root";
    case GuiKind::Form:
        return "form";
    case GuiKind::Button:
        return "button";
    case GuiKind::CheckBox:
        return "checkbox";
    case GuiKind::Label:
        return "label";
    case GuiKind::Container:
        return "container";
    case GuiKind::ScrollBar:
        return "scrollbar";
    case GuiKind::ListBox:
        return "listbox";
    }
    // Reached only for a value outside the listed enumerators, since every kind returns above.
    return "component";
}

GuiComponent::GuiComponent(GuiKind kind, std::string name) : kind_(kind), name_(std::move(name))
{
}

GuiComponent::~GuiComponent() = default;

void GuiComponent::SetPosition(int left, int top)
{
    left_ = left;
    top_ = top;
}

void GuiComponent::SetSize(int width, int height)
{
    // Negative sizes become 0, so SetSize(-5, 10) leaves a 0 by 10 component; positions may stay
    // negative.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

Rect GuiComponent::ScreenBounds() const
{
    int x = left_;
    int y = top_;
    // Adds the offset of every ancestor, the root included: a button at (20, 40) in a form at
    // (100, 50) under a root at (0, 0) lands at (120, 90).
    for (const GuiComponent* p = parent_; p != nullptr; p = p->parent_) {
        x += p->left_;
        y += p->top_;
    }
    return Rect::FromSize(x, y, width_, height_);
}

bool GuiComponent::IsShowing() const
{
    for (const GuiComponent* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_)
            return false;
    }
    return true;
}

bool GuiComponent::IsEffectivelyEnabled() const
{
    for (const GuiComponent* c = this; c != nullptr; c = c->parent_) {
        if (!c->enabled_)
            return false;
    }
    return true;
}

void GuiComponent::BringToFront()
{
    if (parent_ == nullptr)
        return;
    auto& siblings = parent_->children_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (found != siblings.end())
        std::rotate(found, found + 1, siblings.end());
}

GuiComponent& GuiComponent::Add(std::unique_ptr<GuiComponent> child)
{
    // Only a non-null child added to a form, container or root passes the assertion.
    KELVANE_ASSERT(child != nullptr && CanHoldChildren());
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

bool GuiComponent::CanHoldChildren() const
{
    return kind_ == GuiKind::Root || kind_ == GuiKind::Form || kind_ == GuiKind::Container;
}

void GuiScrollBar::SetPosition(int position)
{
    position_ = std::clamp(position, kMin, kMax);
}

void GuiListBox::SetItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    // New items drop the old selection and scroll back to the first row.
    selected_ = -1;
    top_ = 0;
}

int GuiListBox::VisibleRows() const
{
    // Two pixels of the height are left out before dividing, and the result is at least 1: a
    // height of 40 with rows of 18 gives 38 / 18 = 2 rows.
    return std::max(1, (Height() - 2) / rowHeight_);
}

void GuiListBox::SetSelectedIndex(int index)
{
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    if (selected_ < 0)
        return;
    // Scrolls only as far as needed: with 2 visible rows and the top at 0, selecting row 5 sets
    // the top to 5 - 2 + 1 = 4.
    if (selected_ < top_)
        SetTopIndex(selected_);
    else if (selected_ >= top_ + VisibleRows())
        SetTopIndex(selected_ - VisibleRows() + 1);
}

void GuiListBox::SetTopIndex(int index)
{
    // With 10 items and 2 visible rows the top can be 0 .. 8; fewer items than rows pin the top at
    // 0.
    const int last = std::max(0, static_cast<int>(items_.size()) - VisibleRows());
    top_ = std::clamp(index, 0, last);
}

} // namespace kelvane
