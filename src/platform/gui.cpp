/*
 * Builds the GUI root sized to the surface with the skin's fonts open, and finds components in the
 * tree by name. A missing name, or a name that belongs to a component of another kind, fails with
 * a LoadError naming the tree file. Every typed lookup goes through FindComponent and checks the
 * kind before casting.
 */
#include "platform/gui.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "platform/gui_shared.h"
#include "platform/surface.h"

#include <utility>

namespace kelvane {

using gui_detail::FailIn;
using gui_detail::FindIn;

namespace gui_detail {

[[noreturn]] void FailIn(std::string_view file, const std::string& problem)
{
    throw LoadError(std::string(file), "", "", problem);
}

GuiComponent* FindIn(const GuiComponent& component, std::string_view name)
{
    // The search is depth first in child order: a match deep under an earlier child wins over a
    // later sibling, and the component passed in is never matched itself.
    for (const auto& child : component.Children()) {
        if (child->Name() == name)
            return child.get();
        if (GuiComponent* found = FindIn(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace gui_detail

Gui::Gui(Surface& surface)
    : surface_(surface), skin_(std::make_unique<Skin>()),
      root_(std::make_unique<GuiComponent>(GuiKind::Root, ""))
{
    // The fonts open here, before ApplyRowHeights or anything else reads the skin's text font.
    skin_->OpenFonts();
    root_->SetSize(surface_.Width(), surface_.Height());
}

Gui::~Gui() = default;

void Gui::ResetInteraction()
{
    hovered_ = nullptr;
    pressed_ = nullptr;
    closePressed_ = nullptr;
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
    hoverSeconds_ = 0;
    focused_ = nullptr;
    focusShown_ = false;
}

// Unlike ResetInteraction, this keeps the hover and focus state.
void Gui::CancelPress()
{
    pressed_ = nullptr;
    closePressed_ = nullptr;
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
}

void Gui::ApplyRowHeights(GuiComponent& component)
{
    if (component.Kind() == GuiKind::ListBox)
        static_cast<GuiListBox&>(component).SetRowHeight(skin_->textFont->LineHeight() + 4);
    for (const auto& child : component.Children())
        ApplyRowHeights(*child);
}

GuiComponent* Gui::Find(std::string_view name) const
{
    return FindIn(*root_, name);
}

GuiComponent& Gui::FindComponent(std::string_view name) const
{
    GuiComponent* component = Find(name);
    // A missing name throws here instead of returning null as Find does.
    if (component == nullptr)
        FailIn(treeFile_, "there is no component named " + Quoted(name));
    return *component;
}

namespace {

template <typename T>
T& FindTyped(const Gui& gui, std::string_view name, GuiKind kind, const std::string& treeFile)
{
    GuiComponent& component = gui.FindComponent(name);
    if (component.Kind() != kind) {
        FailIn(treeFile, "the component " + Quoted(name) + " is a " +
                             std::string(GuiKindName(component.Kind())) + ", not a " +
                             std::string(GuiKindName(kind)));
    }
    // The kind check above is what makes this static_cast valid.
    return static_cast<T&>(component);
}

} // namespace

GuiForm& Gui::FindForm(std::string_view name) const
{
    return FindTyped<GuiForm>(*this, name, GuiKind::Form, treeFile_);
}
GuiButton& Gui::FindButton(std::string_view name) const
{
    return FindTyped<GuiButton>(*this, name, GuiKind::Button, treeFile_);
}
GuiCheckBox& Gui::FindCheckBox(std::string_view name) const
{
    return FindTyped<GuiCheckBox>(*this, name, GuiKind::CheckBox, treeFile_);
}
GuiLabel& Gui::FindLabel(std::string_view name) const
{
    return FindTyped<GuiLabel>(*this, name, GuiKind::Label, treeFile_);
}
GuiContainer& Gui::FindContainer(std::string_view name) const
{
    return FindTyped<GuiContainer>(*this, name, GuiKind::Container, treeFile_);
}
GuiScrollBar& Gui::FindScrollBar(std::string_view name) const
{
    return FindTyped<GuiScrollBar>(*this, name, GuiKind::ScrollBar, treeFile_);
}
GuiListBox& Gui::FindListBox(std::string_view name) const
{
    return FindTyped<GuiListBox>(*this, name, GuiKind::ListBox, treeFile_);
}

} // namespace kelvane
