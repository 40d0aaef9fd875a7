/*
 * Runs a scrolling bitmap-font text terminal. Source lines live in FText, whose every change calls
 * back into TextChange. They are wrapped into screen rows in FOutText, and lines added while
 * delays are set wait in a queue and are typed out over time. AddLine either appends a line at
 * once or queues it. Update drives RunTypingSteps, which alternates character and line steps as
 * WaitTime runs out, then reformats, and calls EndBusy when a burst ends. Draw shows the last
 * FMaxLines rows, each cached as a picture built from font tiles. DoNotFormat suppresses the
 * automatic reformat while a method makes several changes.
 */
#include "terminals/text_terminal.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/strings.h"
#include "common/utf8.h"
#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace kelvane {

// Multiplier for the designed delays; at Fast, a 0.05 s character delay becomes 0.01 s.
double TextDelayScale(TextSpeed speed)
{
    switch (speed) {
    case TextSpeed::AsDesigned:
        return 1;
    case TextSpeed::Fast:
        return 0.2;
    case TextSpeed::Instant:
        return 0;
    }
    // Reached only for a value outside the listed enumerators, which then keeps the designed
    // speed.
    return 1;
}

namespace {

// WrapLines joins the wrapped pieces of a line with this separator, and AppendRows splits them
// back into rows.
const std::string kLineBreak = "\r\n";

// Byte length of the character that starts at Pos; an invalid byte counts as one character.
size_t CharacterLength(std::string_view text, size_t pos)
{
    return utf8::DecodeAt(text, pos).length;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTerminalLines

void TTerminalLines::Changed() const
{
    if (OnChange)
        OnChange();
}

void TTerminalLines::Add(std::string line)
{
    lines_.push_back(std::move(line));
    Changed();
}

void TTerminalLines::Put(int index, std::string line)
{
    // at() makes an out-of-range index throw std::out_of_range instead of writing past the list.
    lines_.at(static_cast<size_t>(index)) = std::move(line);
    Changed();
}

void TTerminalLines::Delete(int index)
{
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(index));
    Changed();
}

void TTerminalLines::Clear()
{
    lines_.clear();
    Changed();
}

void TTerminalLines::Assign(StringList lines)
{
    lines_ = std::move(lines);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TTextTerminal

TTextTerminal::TTextTerminal(Surface& AParent) : FParent(AParent)
{
    // Every change to FText reformats the terminal unless DoNotFormat is set at that moment.
    FText.OnChange = [this] { TextChange(); };
}

TTextTerminal::~TTextTerminal() = default;

void TTextTerminal::SetFont(const std::string& FontName)
{
    // The new font is built completely before any member is replaced, so a failing description or
    // picture leaves the current font in place.
    auto info = std::make_unique<TFontInfo>("fnt\\" + FontName + ".cfi");
    const std::filesystem::path picture = ResolveGamePath("fnt\\" + FontName + ".bmp");
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(picture, ignored))
        ShowFatalError("Failed to load font image " + FontName + ".bmp.");

    // The Image, cut into tile-sized patterns, gives the tile rectangles; the separate Bitmap
    // holds the raw pixels that row pictures copy from.
    auto image = std::make_unique<Image>(FParent, FontName);
    Transparency transparency;
    if (info->TransparentColor())
        transparency = {.enabled = true, .color = *info->TransparentColor()};
    image->LoadFromFile(picture, transparency);
    image->SetPatternSize(info->Width(), info->Height());
    auto pixels = std::make_unique<Bitmap>();
    pixels->LoadFromFile(picture);

    FontInfo_ = std::move(info);
    FontImage = std::move(image);
    FontPixels = std::move(pixels);
    // Cached row pictures were built from the old font's tiles, so they must be rebuilt.
    RowPictures.clear();
}

std::bitset<256> TTextTerminal::SupportedChars() const
{
    // Without a font the set is empty, so no typed character is accepted.
    return FontInfo_ ? FontInfo_->CharSet() : std::bitset<256>{};
}

// Keeps the width; an area from 10 to 90 moved by SetLeft(20) spans 20 to 100.
void TTextTerminal::SetLeft(int left)
{
    const int width = FDisplayArea.Width();
    FDisplayArea.Left = left;
    FDisplayArea.Right = left + width;
}

void TTextTerminal::SetTop(int top)
{
    const int height = FDisplayArea.Height();
    FDisplayArea.Top = top;
    FDisplayArea.Bottom = top + height;
}

void TTextTerminal::TextChange()
{
    if (!DoNotFormat)
        Reformat();
}

void TTextTerminal::SetGlyphScale(int Scale)
{
    KELVANE_ASSERT(Scale >= 1);
    if (Scale == FGlyphScale)
        return;
    FGlyphScale = Scale;
    Reformat();
}

std::pair<int, int> TTextTerminal::Layout() const
{
    // For example, an 8x16 font at scale 2 in a 640x480 area gives 640/16 = 40 columns and 480/32
    // = 15 rows.
    const int tileWidth = FontInfo_ ? FontInfo_->Width() * FGlyphScale : 0;
    const int tileHeight = FontInfo_ ? FontInfo_->Height() * FGlyphScale : 0;
    // A screen smaller than the margins around the terminal leaves it no room at all, not a
    // negative amount of it.
    return {tileWidth > 0 ? std::max(0, FDisplayArea.Width()) / tileWidth : 0,
            tileHeight > 0 ? std::max(0, FDisplayArea.Height()) / tileHeight : 0};
}

void TTextTerminal::Reformat()
{
    std::tie(columns_, FMaxLines) = Layout();
    // AddLine may append rows incrementally only after a full layout has been done at least once.
    formatted_ = true;
    FOutText.clear();
    for (const std::string& line : FText)
        AppendRows(line);
}

void TTextTerminal::AppendRows(const std::string& Line)
{
    // An empty line splits into no pieces, so it takes no row.
    for (std::string& row : SplitString(kLineBreak, WrapLines(Line, columns_), 0))
        FOutText.push_back(std::move(row));
}

void TTextTerminal::AddLine(std::string_view Line)
{
    DoNotFormat = true;
    if (CharDelay <= 0 && LineDelay <= 0) {
        FText.Add(std::string(Line));
        // When the layout is unchanged, only the new line's rows are wrapped, and the earlier rows
        // are kept.
        if (formatted_ && Layout() == std::make_pair(columns_, FMaxLines))
            AppendRows(FText[FText.Count() - 1]);
        else
            Reformat();
    } else {
        FWaitingText.emplace_back(Line);
        // Only the line that starts a burst opens a typing line and sets the first wait; later
        // lines join the queue.
        if (!isAdding) {
            // The line the first characters are typed into.
            FText.Add("");
            Reformat();
            if (CharDelay > 0) {
                WaitTime = CharDelay;
            } else {
                // With no character delay, whole lines appear one per LineDelay, so the burst
                // starts in line mode.
                WaitTime = LineDelay;
                AddingLine = true;
            }
            isAdding = true;
        }
    }
    DoNotFormat = false;
}

void TTextTerminal::ClearText()
{
    // Ends any burst without calling EndBusy.
    FWaitingText.clear();
    FText.Clear();
    FOutText.clear();
    isAdding = false;
    AddingLine = false;
    WaitTime = 0;
}

void TTextTerminal::CharacterStep()
{
    // RunTypingSteps turns an empty front line into a line step, so there is always at least one
    // character here.
    std::string& typing = FWaitingText.front();
    const size_t length = CharacterLength(typing, 0);
    // An owner may have cleared the text directly during the burst; the characters then start
    // a new line instead of being lost.
    if (FText.IsEmpty())
        FText.Add("");
    const int last = FText.Count() - 1;
    FText.Put(last, FText[last] + typing.substr(0, length));
    typing.erase(0, length);
    if (!typing.empty()) {
        // WaitTime is increased rather than reset, so time left over carries forward. With
        // CharDelay 0.05 and a 0.12 s gap, WaitTime goes from 0.05 to -0.07, then -0.02, then
        // 0.03: two characters are typed in one update.
        WaitTime += CharDelay;
    } else {
        WaitTime += LineDelay;
        AddingLine = true;
    }
}

void TTextTerminal::LineStep()
{
    // Without character typing, the queued line is appended whole.
    if (CharDelay == 0) {
        FText.Add(FWaitingText.front());
        FWaitingText.pop_front();
        WaitTime += LineDelay;
        return;
    }
    // The typed line is complete: open the line the next characters go into.
    FText.Add("");
    FWaitingText.pop_front();
    // An empty queue makes RunTypingSteps end the burst.
    if (FWaitingText.empty())
        return;
    if (!FWaitingText.front().empty()) {
        AddingLine = false;
        WaitTime += CharDelay;
    } else {
        // An empty line has nothing to type; it is passed with the next line step.
        WaitTime += LineDelay;
    }
}

bool TTextTerminal::RunTypingSteps(double TimeGap)
{
    KELVANE_ASSERT(std::isfinite(TimeGap));
    // Returns true whenever a burst was running on entry, even if no step was due yet, so Update
    // reformats on every frame of a burst.
    if (!(CharDelay > 0 || LineDelay > 0) || !isAdding)
        return false;
    WaitTime -= TimeGap;
    while (WaitTime <= 0 && isAdding) {
        if (!FWaitingText.empty()) {
            // A line that is empty when its characters are due is already fully typed.
            if (!AddingLine && FWaitingText.front().empty())
                AddingLine = true;
            if (AddingLine)
                LineStep();
            else
                CharacterStep();
        }
        // The burst ends and the typing state is reset for the next AddLine.
        if (FWaitingText.empty()) {
            isAdding = false;
            AddingLine = false;
            WaitTime = 0;
        }
    }
    return true;
}

bool TTextTerminal::NotifyFinished()
{
    const std::weak_ptr<int> alive = lifetime_;
    // The handler may replace itself; the copy keeps the running one alive.
    const TOutputFinishedEvent handler = EndBusy;
    handler();
    // False means lifetime_ is gone after the handler ran; the caller then returns at once without
    // touching any member.
    return !alive.expired();
}

void TTextTerminal::Update(double TimeGap)
{
    DoNotFormat = true;
    const bool changed = RunTypingSteps(TimeGap);
    if (changed)
        Reformat();
    // Both conditions hold only in the update where a burst ended, so EndBusy fires once per
    // burst.
    if (!isAdding && changed && EndBusy) {
        if (!NotifyFinished())
            return;
    }
    DoNotFormat = false;
}

StringList TTextTerminal::VisibleRows() const
{
    // For example, 30 rows with room for 25 gives rows 5 to 29.
    const size_t first = static_cast<size_t>(
        std::max<ptrdiff_t>(0, static_cast<ptrdiff_t>(FOutText.size()) - static_cast<ptrdiff_t>(FMaxLines)));
    return StringList(FOutText.begin() + static_cast<ptrdiff_t>(first), FOutText.end());
}

void TTextTerminal::UpdateRowPicture(RowPicture& Picture, const std::string& Row) const
{
    // Unchanged text reuses the cached picture.
    if (Picture.image && Picture.text == Row)
        return;
    Picture.text = Row;
    const int tileWidth = FontInfo_->Width();
    const int tileHeight = FontInfo_->Height();
    // The width is in unscaled font pixels; Draw applies the glyph scale.
    int width = 0;
    for (size_t pos = 0; pos < Row.size();) {
        const utf8::Decoded character = utf8::DecodeAt(Row, pos);
        const char32_t code = character.valid ? character.codePoint : static_cast<unsigned char>(Row[pos]);
        // Wrapping counts a character outside the BMP as two columns; so does drawing.
        width += code > 0xFFFF ? 2 * tileWidth : tileWidth;
        pos += character.length;
    }
    if (!Picture.image)
        Picture.image = std::make_unique<Image>(FParent, FontImage->Name());
    // An empty row leaves a cleared image, which Draw skips.
    if (width <= 0 || tileHeight <= 0) {
        Picture.image->Clear();
        return;
    }
    // Glyph tiles never overlap, so copying them onto a clear row and blending the row once
    // shows the very pixels that blending glyph after glyph would.
    Bitmap row(width, tileHeight);
    row.Fill(Rgba{0, 0, 0, 0});
    row.SetTransparentColor(FontInfo_->TransparentColor());
    int x = 0;
    for (size_t pos = 0; pos < Row.size();) {
        const utf8::Decoded character = utf8::DecodeAt(Row, pos);
        const char32_t code = character.valid ? character.codePoint : static_cast<unsigned char>(Row[pos]);
        const int pattern = FontInfo_->IndexOf(code);
        // A glyph number beyond the picture's tile count leaves that place blank.
        if (pattern >= 0 && pattern < FontImage->PatternCount()) {
            const Rect source = FontImage->PatternRect(pattern);
            row.StretchCopy(*FontPixels, source, Rect{x, 0, x + source.Width(), source.Height()});
        }
        // The position advances even for blank glyphs, so columns stay aligned with wrapping.
        x += code > 0xFFFF ? 2 * tileWidth : tileWidth;
        pos += character.length;
    }
    Picture.image->LoadFromBitmap(row);
}

void TTextTerminal::Draw() const
{
    if (FOutText.empty() || !FontImage || !FontInfo_ || !FontPixels)
        return;
    const int tileHeight = FontInfo_->Height() * FGlyphScale;
    const size_t first = static_cast<size_t>(
        std::max<ptrdiff_t>(0, static_cast<ptrdiff_t>(FOutText.size()) - static_cast<ptrdiff_t>(FMaxLines)));
    const size_t rows = FOutText.size() - first;
    // Pictures are indexed by screen row and never removed. When text scrolls, each position's
    // text changes and its picture is rebuilt.
    if (RowPictures.size() < rows)
        RowPictures.resize(rows);
    int y = FDisplayArea.Top;
    for (size_t row = 0; row < rows; ++row) {
        RowPicture& picture = RowPictures[row];
        UpdateRowPicture(picture, FOutText[first + row]);
        const Image& image = *picture.image;
        // At scale 1 the picture is drawn as is; otherwise it is stretched by the scale both ways.
        if (!image.IsEmpty() && FGlyphScale == 1)
            image.Draw(FDisplayArea.Left, y);
        else if (!image.IsEmpty())
            image.DrawStretch(
                Rect::FromSize(FDisplayArea.Left, y, image.Width() * FGlyphScale, image.Height() * FGlyphScale));
        // The row position advances even for an empty row, keeping blank lines.
        y += tileHeight;
    }
}

StringList TTextTerminal::WaitingText() const
{
    // A copy of the lines still waiting, including the partly typed front line.
    return StringList(FWaitingText.begin(), FWaitingText.end());
}

} // namespace kelvane
