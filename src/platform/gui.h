#pragma once
// A small retained-mode widget toolkit for the pause menu and the setup dialog: forms that move
// by their title bar, buttons, check boxes, labels, containers, scroll bars (vertical, or across when wider
// than tall: sliders) and list boxes, laid out by an XML file, painted after a skin file, with mouse cursors
// from a cursor library.
//
// Sections:
//   [Files]       the three file formats (skin, cursor library, component tree)
//   [Components]  GuiComponent and its kinds
//   [Gui]         loading, finding by name, input, focus, per-frame update and drawing
//
// The implementation is split the same way: gui_component.cpp (the components), gui_files.cpp
// (the three formats), gui_input.cpp, gui_focus.cpp, gui_paint.cpp, and gui.cpp (the Gui's
// lifetime and lookups); gui_shared.h holds what they share.
//
// ---------------------------------------------------------------------------------------------
// [Files]
//
// Every file name inside these files is a path relative to the game folder ("gui\form.png"),
// and must stay inside it. Every load error is a LoadError whose text names the file, the line
// where known, and the problem.
//
// Skin (e.g. "gui\sunna.axs"): XML with the root element <skin>. Each child element styles one
// kind of component; every element and attribute is optional, anything left out keeps the
// built-in dark theme. Colours are "#RRGGBB" or "#RRGGBBAA" (alpha last, 00 = invisible).
// Images are drawn as nine-slice frames: the corners of `slice` pixels keep their size, the
// edges and the middle stretch.
//
//   <skin>
//     <font family="Carlito" size="11" bold="false"/>          text of every component
//     <caption-font family="Carlito" size="12" bold="true"/>   form captions
//     <form fill="#1D2026" border="#3E4550" text="#E6E8EB" caption-fill="#2B3038"
//           caption-text="#FFFFFF" caption-height="26" close="#C9CED6" close-hover="#FF6B6B"
//           image="gui\form.png" caption-image="gui\caption.png" slice="6"/>
//     <button fill=".." hover-fill=".." down-fill=".." disabled-fill=".." border=".."
//             text=".." disabled-text=".." image=".." hover-image=".." down-image=".."
//             disabled-image=".." slice="5"/>
//     <checkbox box-fill=".." box-border=".." check=".." text=".." disabled-text=".."
//               box-size="18" image=".." checked-image=".."/>
//     <label text=".." disabled-text=".."/>
//     <container fill=".." border=".."/>
//     <scrollbar track=".." thumb=".." thumb-hover=".." arrow=".." disabled=".."/>
//     <listbox fill=".." border=".." text=".." selected-fill=".." selected-text=".."/>
//     <hint fill=".." border=".." text=".." delay="0.6"/>                 delay in seconds
//     <focus ring=".."/>                       the frame around the focused control
//   </skin>
//
// Cursor library (e.g. "gui\cursors.xml"): the root <cursors> holds <cursor> elements with
// the attributes name, image, hotx, hoty (the pixel of the image that is the mouse position).
// A cursor named "default" is required; "move" (shown while a form is dragged) is optional.
//
//   <cursors>
//     <cursor name="default" image="gui\cursor_arrow.png" hotx="1" hoty="1"/>
//   </cursors>
//
// Component tree (e.g. "gui\menu.axg"): the root <gui> holds nested <component> elements.
// Positions are pixels relative to the parent's top-left corner (a form's title bar included).
// Required attributes: kind, name, width, height. Optional: x, y (0), caption, hint,
// visible, enabled (true), and per kind: form closable (false: no close control), checkbox
// checked (false), scrollbar position (0 .. 100). Booleans are "true"/"false" or "1"/"0".
// Kinds: form, button, checkbox, label, container, scrollbar, listbox. Only forms and
// containers hold components; names are unique.
//
//   <gui>
//     <component kind="form" name="MainForm" caption="Paused" width="300" height="200">
//       <component kind="button" name="ResumeBtn" caption="Resume" x="20" y="40"
//                  width="260" height="34" hint="Back to the game"/>
//     </component>
//   </gui>

#include "common/rect.h"
#include "common/rgba.h"
#include "platform/input.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Font;
class Gui;
class Image;
class Surface;

// ---------------------------------------------------------------------------------------------
// [Components]

enum class GuiKind { Root, Form, Button, CheckBox, Label, Container, ScrollBar, ListBox };

// The kind's name as the component tree writes it ("form", "checkbox", ...).
std::string_view GuiKindName(GuiKind kind);

class GuiComponent {
public:
    GuiComponent(GuiKind kind, std::string name);
    virtual ~GuiComponent();
    GuiComponent(const GuiComponent&) = delete;
    GuiComponent& operator=(const GuiComponent&) = delete;

    GuiKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }

    // Position relative to the parent's top-left corner, size; pixels.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetPosition(int left, int top);
    void SetSize(int width, int height);
    Rect Bounds() const { return Rect::FromSize(left_, top_, width_, height_); }
    // The rectangle in surface pixels.
    Rect ScreenBounds() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    // Shown in a small box when the mouse rests on the component.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    // Visible, and every parent too: only such a component is drawn and takes input.
    bool IsShowing() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled, and every parent too: only such a component reacts to input.
    bool IsEffectivelyEnabled() const;

    // Moves the component above its siblings: drawn last, hit first.
    void BringToFront();

    GuiComponent* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GuiComponent>>& Children() const { return children_; }
    // Takes ownership; returns the added component.
    GuiComponent& Add(std::unique_ptr<GuiComponent> child);
    // Only forms, containers and the root hold components.
    bool CanHoldChildren() const;

private:
    GuiKind kind_;
    std::string name_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string caption_;
    std::string hint_;
    bool visible_ = true;
    bool enabled_ = true;
    GuiComponent* parent_ = nullptr;
    std::vector<std::unique_ptr<GuiComponent>> children_;
};

class GuiForm : public GuiComponent {
public:
    explicit GuiForm(std::string name) : GuiComponent(GuiKind::Form, std::move(name)) {}
    // A form with a close control hides itself when the control is clicked.
    bool Closable() const { return closable_; }
    void SetClosable(bool closable) { closable_ = closable; }
    // Called after the close control hid the form.
    std::function<void()> OnClose;

private:
    bool closable_ = false;
};

class GuiButton : public GuiComponent {
public:
    explicit GuiButton(std::string name) : GuiComponent(GuiKind::Button, std::move(name)) {}
    // A left click: pressed and released over the button while it shows and is enabled.
    std::function<void()> OnClick;
};

class GuiCheckBox : public GuiComponent {
public:
    explicit GuiCheckBox(std::string name) : GuiComponent(GuiKind::CheckBox, std::move(name)) {}
    bool Checked() const { return checked_; }
    // Changes the state without calling OnClick.
    void SetChecked(bool checked) { checked_ = checked; }
    // A click toggles the state first, then calls OnClick, which reads the new state.
    std::function<void()> OnClick;

private:
    bool checked_ = false;
};

class GuiLabel : public GuiComponent {
public:
    explicit GuiLabel(std::string name) : GuiComponent(GuiKind::Label, std::move(name)) {}
};

class GuiContainer : public GuiComponent {
public:
    explicit GuiContainer(std::string name) : GuiComponent(GuiKind::Container, std::move(name)) {}
};

// A scroll bar with the position 0 .. 100: arrows at both ends, a track and a thumb. Vertical
// (0 at the top), or across when wider than tall (0 at the left), as a slider.
class GuiScrollBar : public GuiComponent {
public:
    explicit GuiScrollBar(std::string name) : GuiComponent(GuiKind::ScrollBar, std::move(name)) {}
    static constexpr int kMin = 0;
    static constexpr int kMax = 100;
    int Position() const { return position_; }
    // Clamps to 0 .. 100; does not call OnChange (only the user's changes do).
    void SetPosition(int position);
    // After the user changed the position (arrows, track, thumb, wheel).
    std::function<void()> OnChange;

private:
    int position_ = 0;
};

// A list of text rows, one of which may be selected.
class GuiListBox : public GuiComponent {
public:
    explicit GuiListBox(std::string name) : GuiComponent(GuiKind::ListBox, std::move(name)) {}
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    // -1 when nothing is selected.
    int SelectedIndex() const { return selected_; }
    // Out-of-range indexes select nothing; scrolls the row into view; no OnChange.
    void SetSelectedIndex(int index);
    // The first visible row.
    int TopIndex() const { return top_; }
    void SetTopIndex(int index);
    // After the user selected another row.
    std::function<void()> OnChange;

    // Row height in pixels, set by the Gui from its font.
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height) { rowHeight_ = height > 0 ? height : 1; }
    int VisibleRows() const;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
    int top_ = 0;
    int rowHeight_ = 18;
};

// ---------------------------------------------------------------------------------------------
// [Gui]

class Gui {
public:
    // Draws on Surface, which must be initialised and outlive the Gui. Starts with the built-in
    // skin, no cursors and an empty tree.
    explicit Gui(Surface& surface);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Each throws LoadError naming the file and the problem; on error the Gui keeps what it had.
    void LoadSkin(std::string_view file);
    void LoadCursors(std::string_view file);
    // Replaces the component tree.
    void LoadComponents(std::string_view file);
    // A tree from XML text (built-in dialogs); SourceName stands for the file in messages.
    void LoadComponentsFromText(std::string_view xml, std::string_view sourceName);

    // The root spans the surface; top-level components are its children.
    GuiComponent& Root() { return *root_; }

    // nullptr when no component has that name (names compare exactly).
    GuiComponent* Find(std::string_view name) const;
    // The component, or a LoadError naming the tree file and the missing or mistyped name.
    GuiComponent& FindComponent(std::string_view name) const;
    GuiForm& FindForm(std::string_view name) const;
    GuiButton& FindButton(std::string_view name) const;
    GuiCheckBox& FindCheckBox(std::string_view name) const;
    GuiLabel& FindLabel(std::string_view name) const;
    GuiContainer& FindContainer(std::string_view name) const;
    GuiScrollBar& FindScrollBar(std::string_view name) const;
    GuiListBox& FindListBox(std::string_view name) const;

    // Input, in surface pixels. Each returns true when the GUI consumed the event: a mouse
    // event over a showing component, or one that continues a press or drag that started on
    // one. A hidden component consumes nothing. Keys are never consumed: no component takes
    // keyboard input, so they always pass on.
    bool KeyDown(int key, ShiftState shift);
    bool KeyUp(int key, ShiftState shift);
    bool Character(std::string_view text);
    bool MouseDown(MouseButton button, int x, int y);
    bool MouseUp(MouseButton button, int x, int y);
    bool MouseMove(int x, int y);
    // Delta: 120 per notch, positive away from the user.
    bool MouseWheel(int delta, int x, int y);
    // Dispatches to the entry points above; Quit and controller events are never consumed.
    bool HandleEvent(const InputEvent& event);

    // The per-frame call: sizes the root to the surface, updates with the frame time
    // (seconds), draws every showing component, the hint and the mouse cursor.
    void Frame(double seconds);
    void Update(double seconds);
    // Components and hint, without the cursor.
    void Draw();
    // The height a label's caption takes, wrapped to the label's width in the skin's text font
    // (at least one line).
    int CaptionHeight(const GuiComponent& label) const;
    // The mouse cursor at the last mouse position (nothing before the first mouse event or
    // without a cursor library).
    void DrawCursor();

    // Forgets a press, drag or close-control press in progress (no click follows), e.g. when
    // the owner stops showing the GUI between a button's press and release.
    void CancelPress();

    // Focus, for a game controller: one control of the front form at a time, framed in the
    // skin's focus colour while the focus is in use (a mouse click hides the frame until the
    // focus moves again). Every kind of component that takes input can have the focus, so
    // controls added to a menu file later are reached without a change here; labels, forms and
    // containers cannot.
    //
    // The front form: the showing form drawn last (the one a click raised), or nullptr.
    GuiForm* FrontForm() const;
    // The focused control, or nullptr; a control that stopped showing, or that lies outside the
    // front form, is no longer focused.
    GuiComponent* Focused() const;
    // Focuses a control and shows the frame (nullptr: no control).
    void SetFocus(GuiComponent* component);
    bool FocusShown() const { return focusShown_ && Focused() != nullptr; }
    // Up and Down go to the nearest control that way (past the last, round to the first); Left
    // and Right go to the nearest control that way, else turn the focused control one wheel
    // notch (Left toward its start), as a scroll bar or a list takes it. Without a focused
    // control, any direction focuses the front form's first control (top, then left). False
    // when the front form has no control to focus.
    bool MoveFocus(Direction direction);
    // Clicks the focused control at its centre exactly as the mouse would (its press and
    // release; the pointer stays where it was). False when nothing is focused.
    bool ActivateFocus();

    // The component under the mouse, or nullptr.
    GuiComponent* Hovered() const { return hovered_; }
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }

    // The component under a point (topmost showing one), or nullptr; the root never counts.
    GuiComponent* ComponentAt(int x, int y) const;

    struct Skin;
    struct CursorLibrary;

private:
    struct Painter;
    void ResetInteraction();
    void PaintComponent(Painter& painter, const GuiComponent& component, const Rect& clip);
    void PaintHint(Painter& painter);
    GuiForm* FormCaptionAt(const GuiComponent& hit, int x, int y) const;
    bool InCloseControl(const GuiForm& form, int x, int y) const;
    Rect CloseControlRect(const GuiForm& form) const;
    void ScrollBarPress(GuiScrollBar& bar, int x, int y);
    void ScrollBarDrag(GuiScrollBar& bar, int x, int y);
    void ChangeScrollBar(GuiScrollBar& bar, int position);
    void ListBoxPress(GuiListBox& list, int y);
    void ApplyRowHeights(GuiComponent& component);
    std::vector<GuiComponent*> FocusCandidates() const;
    // Calls Act with the focused control's centre as the pointer's place, then puts the
    // pointer back where the mouse left it.
    void PointerAtFocus(const std::function<void(int x, int y)>& act);
    void PaintFocus();

    Surface& surface_;
    std::unique_ptr<Skin> skin_;
    std::unique_ptr<CursorLibrary> cursors_;
    std::unique_ptr<GuiComponent> root_;
    std::string treeFile_ = "(no component tree)";

    // Interaction state; raw pointers into the tree, cleared whenever the tree is replaced.
    GuiComponent* hovered_ = nullptr;
    GuiComponent* pressed_ = nullptr;
    GuiForm* closePressed_ = nullptr;
    GuiForm* dragged_ = nullptr;
    int dragOffsetX_ = 0;
    int dragOffsetY_ = 0;
    GuiScrollBar* thumbDragged_ = nullptr;
    int thumbGrab_ = 0;
    GuiComponent* focused_ = nullptr;
    bool focusShown_ = false;
    double hoverSeconds_ = 0;
    bool mouseKnown_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;
};

} // namespace kelvane
