// The GUI's drawing: every showing component after the skin, the hint and the mouse cursor.

#include "platform/gui.h"
#include "platform/gui_shared.h"
#include "platform/nine_slice.h"
#include "platform/surface.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kelvane {

using gui_detail::Geometry;
using gui_detail::ScrollBarGeometry;

// Wraps the surface so that skin colours with zero alpha and empty rectangles draw nothing,
// letting paint code pass any skin entry without checking it first.
struct Gui::Painter {
    Surface& surface;

    // Every later drawing call is cut to this rectangle until the clip is set again or cleared.
    void Clip(const Rect& rect) { surface.SetClipRect(rect); }

    void Fill(const Rect& rect, Rgba color)
    {
        if (color.a != 0 && !rect.IsEmpty())
            surface.FillRect(rect, color);
    }

    void Outline(const Rect& rect, Rgba color)
    {
        if (color.a != 0 && !rect.IsEmpty())
            surface.DrawRectOutline(rect, color, 1);
    }

    void Text(Font& font, Rgba color, int x, int y, std::string_view text)
    {
        if (text.empty() || color.a == 0)
            return;
        // The colour is set on each call because one font is shared by every state and component.
        font.SetColor(color);
        font.TextOut(surface, x, y, text);
    }

    // A solid triangle pointing up or down, centred in Box.
    // A small triangle pointing toward the start (up, or left when horizontal) or the end.
    void Arrow(const Rect& box, bool up, Rgba color, bool horizontal = false)
    {
        // Draws half lines, each widened by spread on both sides. Example: a 16 by 16 box gives
        // half 4, and pointing up the spreads are 0, 1, 2, 3, so the apex comes first and the base
        // is 7 pixels wide.
        const int half = std::max(2, std::min(box.Width(), box.Height()) / 4);
        const int cx = box.Left + box.Width() / 2;
        const int cy = box.Top + box.Height() / 2;
        const int top = box.Top + (box.Height() - half) / 2;
        const int left = box.Left + (box.Width() - half) / 2;
        for (int i = 0; i < half; ++i) {
            const int spread = up ? i : half - 1 - i;
            if (horizontal)
                surface.DrawLine(left + i, cy - spread, left + i, cy + spread, color);
            else
                surface.DrawLine(cx - spread, top + i, cx + spread, top + i, color);
        }
    }
};

namespace {

// An empty overlap is replaced by a zero-size rectangle at a's corner instead of an inverted one,
// so callers can test IsEmpty and clip to it.
Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        r = Rect{a.Left, a.Top, a.Left, a.Top};
    return r;
}

// Breaks text into lines no wider than Width at spaces; explicit line breaks are kept.
std::vector<std::string> WrapText(const Font& font, std::string_view text, int width)
{
    // Empty text gives one empty line, and text ending in a line break gives a trailing empty
    // line, because the outer loop runs while start <= size. A trailing '\r' is dropped so CRLF
    // text wraps like LF text. Runs of spaces are kept inside a line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t next = paragraph.find(' ', pos);
            if (next == std::string_view::npos)
                next = paragraph.size();
            const std::string_view word = paragraph.substr(pos, next - pos);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // Testing for a non-empty line means a single word wider than width still gets a line
            // of its own instead of being pushed forward forever.
            if (!line.empty() && font.TextWidth(candidate) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            pos = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

void Gui::Frame(double seconds)
{
    // Root is resized to the surface each frame, so it always spans the screen.
    root_->SetPosition(0, 0);
    root_->SetSize(surface_.Width(), surface_.Height());
    // Update runs before Draw so hover reflects forms opened since the last frame; the cursor
    // comes last so it lies on top.
    Update(seconds);
    Draw();
    DrawCursor();
}

void Gui::Draw()
{
    Painter painter{surface_};
    const Rect screen = Rect::FromSize(0, 0, surface_.Width(), surface_.Height());
    // Top-level forms paint in child order, so later ones cover earlier ones, matching the reverse
    // order used by HitTest and FrontForm.
    for (const auto& child : root_->Children()) {
        if (child->Visible())
            PaintComponent(painter, *child, screen);
    }
    // The clip is cleared because the focus frame and the hint may lie outside every component.
    surface_.ClearClipRect();
    PaintFocus();
    PaintHint(painter);
}

void Gui::PaintComponent(Painter& painter, const GuiComponent& component, const Rect& clip)
{
    const Skin& s = *skin_;
    const Rect r = component.ScreenBounds();
    // Each component draws only inside its parent's visible area, which is then passed on to its
    // children, mirroring the rule HitTest uses for hits.
    const Rect area = Intersect(r, clip);
    if (area.IsEmpty())
        return;
    painter.Clip(area);
    const bool enabled = component.IsEffectivelyEnabled();
    // Disabled components never show the hover state.
    const bool hovered = hovered_ == &component && enabled;
    Font& font = *s.textFont;
    const int lineHeight = font.LineHeight();

    switch (component.Kind()) {
    case GuiKind::Form: {
        const auto& form = static_cast<const GuiForm&>(component);
        if (s.formImage) {
            // A page is solid: whatever lies behind it (the game, another page) must not show
            // through its words. The picture's rounded corners keep their shape.
            const int inset = std::min(s.formSlice, std::min(r.Width(), r.Height()) / 2);
            const Rgba f = s.formFill;
            painter.Fill(Rect{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset},
                         Rgba{f.r, f.g, f.b, 255});
            DrawNineSlice(*s.formImage, s.formSlice, r);
        } else {
            painter.Fill(r, s.formFill);
            painter.Outline(r, s.formBorder);
        }
        const Rect caption{r.Left, r.Top, r.Right, r.Top + std::min(s.captionHeight, r.Height())};
        if (s.captionImage)
            DrawNineSlice(*s.captionImage, s.formSlice, caption);
        else
            painter.Fill(caption, s.captionFill);
        const Rect close = CloseControlRect(form);
        // Caption text stops 4 pixels before the close control, or 8 before the right edge, so a
        // long caption never runs under the cross. The clip is restored to area afterwards.
        const int textRight = form.Closable() ? close.Left - 4 : caption.Right - 8;
        painter.Clip(Intersect(Rect{caption.Left, caption.Top, textRight, caption.Bottom}, area));
        Font& captionFont = *s.captionFont;
        painter.Text(captionFont, s.captionText, caption.Left + 10,
                     caption.Top + (caption.Height() - captionFont.LineHeight()) / 2, form.Caption());
        painter.Clip(area);
        if (form.Closable()) {
            // The cross lights up only when the form itself is the hovered component, not one of
            // its children.
            const bool overClose = hovered_ == &form && close.Contains(mouseX_, mouseY_);
            const Rgba color = overClose ? s.closeHover : s.closeColor;
            // Two strokes of two pixels make the cross.
            for (int d = 0; d < 2; ++d) {
                // Each pass draws a pair of lines one pixel to either side of each diagonal, inset
                // from the box's edges.
                painter.surface.DrawLine(close.Left + 4 + d, close.Top + 4, close.Right - 5,
                                         close.Bottom - 5 - d, color);
                painter.surface.DrawLine(close.Left + 4, close.Top + 4 + d, close.Right - 5 - d,
                                         close.Bottom - 5, color);
                painter.surface.DrawLine(close.Right - 5 - d, close.Top + 4, close.Left + 4,
                                         close.Bottom - 5 - d, color);
                painter.surface.DrawLine(close.Right - 5, close.Top + 4 + d, close.Left + 4 + d,
                                         close.Bottom - 5, color);
            }
        }
        break;
    }
    case GuiKind::Button: {
        // The button looks pressed only while the pointer stays over it, the same rule MouseUp
        // uses to fire OnClick.
        const bool down = pressed_ == &component && hovered_ == &component;
        const Image* image = s.buttonImage.get();
        Rgba fill = s.buttonFill;
        if (!enabled) {
            // A state image falls back to the normal image when unset, while the fill always
            // follows the state.
            image = s.buttonDisabledImage ? s.buttonDisabledImage.get() : image;
            fill = s.buttonDisabledFill;
        } else if (down) {
            image = s.buttonDownImage ? s.buttonDownImage.get() : image;
            fill = s.buttonDownFill;
        } else if (hovered) {
            image = s.buttonHoverImage ? s.buttonHoverImage.get() : image;
            fill = s.buttonHoverFill;
        }
        if (image != nullptr) {
            DrawNineSlice(*image, s.buttonSlice, r);
        } else {
            painter.Fill(r, fill);
            painter.Outline(r, s.buttonBorder);
        }
        // When pressed, the caption shifts one pixel right and down.
        const int shift = down ? 1 : 0;
        const int textWidth = font.TextWidth(component.Caption());
        painter.Text(font, enabled ? s.buttonText : s.buttonDisabledText,
                     r.Left + (r.Width() - textWidth) / 2 + shift,
                     r.Top + (r.Height() - lineHeight) / 2 + shift, component.Caption());
        break;
    }
    case GuiKind::CheckBox: {
        const auto& box = static_cast<const GuiCheckBox&>(component);
        // The box is capped at the component's height and centred vertically.
        const int size = std::min(s.boxSize, r.Height());
        const Rect boxRect = Rect::FromSize(r.Left, r.Top + (r.Height() - size) / 2, size, size);
        const Image* image = box.Checked() ? s.boxCheckedImage.get() : s.boxImage.get();
        if (image != nullptr) {
            image->DrawStretch(boxRect);
        } else {
            painter.Fill(boxRect, s.boxFill);
            painter.Outline(boxRect, hovered ? s.checkMark : s.boxBorder);
            if (box.Checked()) {
                painter.Fill(Rect{boxRect.Left + 4, boxRect.Top + 4, boxRect.Right - 4, boxRect.Bottom - 4},
                             s.checkMark);
            }
        }
        // A disabled box is darkened with translucent black, whether it was drawn from an image or
        // from fills.
        if (!enabled)
            painter.Fill(boxRect, Rgba{0, 0, 0, 110});
        painter.Text(font, enabled ? s.checkText : s.checkDisabledText, boxRect.Right + 8,
                     r.Top + (r.Height() - lineHeight) / 2, component.Caption());
        break;
    }
    case GuiKind::Label: {
        int y = r.Top;
        // The caption is wrapped to the label's width and stacked one line height apart;
        // CaptionHeight measures with the same wrapping.
        for (const std::string& line : WrapText(font, component.Caption(), r.Width())) {
            painter.Text(font, enabled ? s.labelText : s.labelDisabledText, r.Left, y, line);
            y += lineHeight;
        }
        break;
    }
    case GuiKind::Container:
        painter.Fill(r, s.containerFill);
        painter.Outline(r, s.containerBorder);
        break;
    case GuiKind::ScrollBar: {
        const auto& bar = static_cast<const GuiScrollBar&>(component);
        const ScrollBarGeometry g = Geometry(bar);
        painter.Fill(r, s.scrollTrack);
        const Rgba arrow = enabled ? s.scrollArrow : s.scrollDisabled;
        painter.Arrow(g.upArrow, true, arrow, g.horizontal);
        painter.Arrow(g.downArrow, false, arrow, g.horizontal);
        const bool thumbHot =
            enabled && (thumbDragged_ == &bar || (hovered && g.thumb.Contains(mouseX_, mouseY_)));
        const Rgba thumb = !enabled ? s.scrollDisabled : thumbHot ? s.scrollThumbHover : s.scrollThumb;
        // The thumb is inset 2 pixels across the bar and 1 pixel along it.
        const Rect inset =
            g.horizontal ? Rect{g.thumb.Left + 1, g.thumb.Top + 2, g.thumb.Right - 1, g.thumb.Bottom - 2}
                         : Rect{g.thumb.Left + 2, g.thumb.Top + 1, g.thumb.Right - 2, g.thumb.Bottom - 1};
        painter.Fill(inset, thumb);
        break;
    }
    case GuiKind::ListBox: {
        auto& list = static_cast<const GuiListBox&>(component);
        painter.Fill(r, s.listFill);
        // Rows start inside the one-pixel border, matching the 1 that ListBoxPress subtracts.
        const Rect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        painter.Clip(Intersect(inner, area));
        const int rowHeight = list.RowHeight();
        for (int i = list.TopIndex(); i < static_cast<int>(list.Items().size()); ++i) {
            const int y = inner.Top + (i - list.TopIndex()) * rowHeight;
            // The loop stops at the first row starting at or below the bottom; a partly visible
            // last row is cut by the clip.
            if (y >= inner.Bottom)
                break;
            const bool selected = i == list.SelectedIndex();
            if (selected)
                painter.Fill(Rect{inner.Left, y, inner.Right, y + rowHeight}, s.listSelectedFill);
            painter.Text(font, selected ? s.listSelectedText : s.listText, inner.Left + 6,
                         y + (rowHeight - lineHeight) / 2, list.Items()[static_cast<size_t>(i)]);
        }
        painter.Clip(area);
        painter.Outline(r, s.listBorder);
        break;
    }
    case GuiKind::Root:
        break;
    }

    // Children paint after their parent, in order, so later children cover earlier ones.
    for (const auto& child : component.Children()) {
        if (child->Visible())
            PaintComponent(painter, *child, area);
    }
}

// The height a label needs at its current width, counting at least one line.
int Gui::CaptionHeight(const GuiComponent& label) const
{
    const Font& font = *skin_->textFont;
    const size_t lines = WrapText(font, label.Caption(), label.Width()).size();
    return static_cast<int>(std::max<size_t>(lines, 1)) * font.LineHeight();
}

// Shown only after hintDelay seconds over a component with a hint, and only while the pointer
// position is known.
void Gui::PaintHint(Painter& painter)
{
    if (hovered_ == nullptr || hovered_->Hint().empty() || hoverSeconds_ < skin_->hintDelay || !mouseKnown_)
        return;
    Font& font = *skin_->textFont;
    const int width = font.TextWidth(hovered_->Hint()) + 12;
    const int height = font.LineHeight() + 8;
    // Placed 14 right and 22 below the pointer, then kept on the surface. Example: surface width
    // 800, box width 120, pointer x 750 gives 764, clamped to 680.
    const int left = std::clamp(mouseX_ + 14, 0, std::max(0, surface_.Width() - width));
    const int top = std::clamp(mouseY_ + 22, 0, std::max(0, surface_.Height() - height));
    const Rect box = Rect::FromSize(left, top, width, height);
    painter.Fill(box, skin_->hintFill);
    painter.Outline(box, skin_->hintBorder);
    painter.Text(font, skin_->hintText, left + 6, top + 4, hovered_->Hint());
}

// Uses the "move" cursor while a form is dragged, falls back to "default" when that is missing,
// and places the image so its hot spot sits on the pointer.
void Gui::DrawCursor()
{
    if (cursors_ == nullptr || !mouseKnown_)
        return;
    const CursorLibrary::Cursor* cursor = nullptr;
    if (dragged_ != nullptr)
        cursor = cursors_->Find("move");
    if (cursor == nullptr)
        cursor = cursors_->Find("default");
    if (cursor != nullptr && cursor->image)
        cursor->image->Draw(mouseX_ - cursor->hotX, mouseY_ - cursor->hotY);
}

} // namespace kelvane
