/*
 * Renders and runs the notices. DisplayMessage announces a notice by sound and speech, renders its
 * text, icon and frame once into a picture through BuildMessageImage, and appends it to its
 * anchor's list. Update ages every notice and drops those past both fades and the hold. Draw
 * stacks each anchor's pictures on the parent surface, blended with Opacity's value for their age.
 * FMsgList's nine lists are the only state these share, and a notice's look is fixed when it is
 * added.
 */
#include "game/overlays/message_handler.h"

#include "common/files.h"
#include "common/numbers.h"
#include "platform/audio.h"
#include "platform/font.h"
#include "platform/nine_slice.h"
#include "platform/speech.h"
#include "platform/surface.h"
#include "terminals/text_access.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// Width of the frame picture's border, and the margin around a notice's inner area.
constexpr int kBorder = 9;
// Twice the border, once on each side: a requested inner size of 200 x 40 gives a picture of 218 x
// 58.
constexpr int kMargin = 2 * kBorder;

} // namespace

TMessageHandler::TMessageHandler(Surface& Parent) : FParent(Parent)
{
    // A missing frame picture leaves FrameBMP empty; the error_code overload keeps an unreadable
    // path from throwing.
    const std::filesystem::path frameFile = ResolveGamePath("gfx\\misc\\msg.bmp");
    std::error_code ignored;
    if (std::filesystem::is_regular_file(frameFile, ignored))
        FrameBMP.LoadFromFile(frameFile);
}

TMessageHandler::~TMessageHandler() = default;

void TMessageHandler::DisplayMessage(std::string_view AMsg, const Font& AFont, int AWidth, int AHeight,
                                     TMsgPosition APos, const Bitmap* AIcon, InterfaceSound Sound)
{
    if (Sounds)
        Sounds->PlayInterfaceSound(Sound);
    if (Voice)
        Voice->Say(AMsg);
    // Indexing FMsgList with an unknown anchor would run past its nine lists.
    if (APos < mpTopLeft || APos > mpBottomRight)
        APos = mpTopLeft;
    TMessageRecord record;
    record.Text = std::string(AMsg);
    record.Font = &AFont;
    record.Age = 0;
    // Width and Height copy the finished picture's size, which exceeds the request when the text
    // is tall.
    record.Image = BuildMessageImage(AMsg, AFont, AWidth, AHeight, AIcon);
    record.Width = record.Image->Width();
    record.Height = record.Image->Height();
    FMsgList[APos].push_back(std::move(record));
}

std::unique_ptr<Image> TMessageHandler::BuildMessageImage(std::string_view AMsg, const Font& AFont,
                                                          int AWidth, int AHeight, const Bitmap* AIcon) const
{
    const bool hasIcon = AIcon != nullptr && !AIcon->IsEmpty();
    const int iconWidth = hasIcon ? AIcon->Width() : 0;
    const int iconHeight = hasIcon ? AIcon->Height() : 0;

    int width = std::max(AWidth + kMargin, 0);
    int height = std::max(AHeight + kMargin, 0);
    if (hasIcon) {
        width = std::max(width, iconWidth + kMargin);
        height = std::max(height, iconHeight + kMargin);
    }

    Bitmap picture(width, height);
    // The wrap width leaves out the margin, one more pixel and the icon, and never drops below 1,
    // so even a tiny notice can be measured.
    const int measureWidth = std::max(width - (kMargin + 1) - iconWidth, 1);
    const Size text = picture.MeasureWrappedText(AFont, AMsg, measureWidth);
    const double tw = text.Width;
    const double th = text.Height;

    Rect textRect;
    if (hasIcon) {
        // With an icon the text is centred in the part right of it: a 218-pixel picture, a
        // 64-pixel icon and text 100 wide give area 136, Left 64 + 9 + 18 = 91 and Right 191.
        const double area = width - (iconWidth + kMargin);
        textRect.Left = iconWidth + kBorder + RoundedInt(area / 2 - tw / 2);
        textRect.Right = iconWidth + kBorder + RoundedInt(area / 2 + tw / 2);
    } else {
        // Without an icon the text is centred on the whole picture: width 218 and text 100 give
        // Left 59 and Right 159.
        textRect.Left = RoundedInt(width / 2.0 - tw / 2);
        textRect.Right = RoundedInt(width / 2.0 + tw / 2);
    }
    textRect.Top = RoundedInt(height / 2.0 - th / 2);
    textRect.Bottom = RoundedInt(height / 2.0 + th / 2);

    // A text taller than the inner area grows the picture; its width never grows, so a word
    // too long for the line is clipped instead.
    if (text.Height > height - kMargin) {
        height = text.Height + kMargin;
        picture.SetSize(width, height);
        textRect.Top = kBorder;
        textRect.Bottom = height - kBorder;
    }

    // High contrast draws a plain panel instead of the frame and recolours the ink; no transparent
    // colour is set on this path.
    if (Access && Access->highContrast) {
        PaintContrastPanel(picture);
        FontSettings ink = AFont.Settings();
        ink.color = kContrastInk;
        picture.DrawWrappedText(Font(ink), AMsg, textRect, TextAlign::Center);
        if (hasIcon)
            picture.Draw(kBorder, kBorder, *AIcon);
        return picture.ToImage(FParent);
    }
    // The frame's centre goes first so that text and icon lie on it; corners and edges go last
    // so that a text running wide is cut off at the frame.
    PaintNineSlice(picture, FrameBMP, kBorder, NineSliceParts::Centre);
    picture.DrawWrappedText(AFont, AMsg, textRect, TextAlign::Center);
    if (hasIcon)
        picture.Draw(kBorder, kBorder, *AIcon);
    PaintNineSlice(picture, FrameBMP, kBorder, NineSliceParts::Border);

    picture.SetTransparentColor(kMagenta);
    return picture.ToImage(FParent);
}

void TMessageHandler::Update(double TimeGap)
{
    // With the defaults, 0.5 + 0.5 + 2.0 gives 3 seconds from adding to removal.
    const double lifetime = 2 * FadeTime + MessageLifeTime;
    for (std::vector<TMessageRecord>& list : FMsgList) {
        for (TMessageRecord& record : list)
            record.Age += TimeGap;
        // erase_if keeps the order of the rest, so each list stays oldest first.
        std::erase_if(list, [lifetime](const TMessageRecord& record) { return record.Age >= lifetime; });
    }
}

int TMessageHandler::Opacity(double Age) const
{
    // Fade in over F, hold for L, fade out over F: with F 0.5 and L 2, age 0.1 gives 51, age 1
    // gives 255 and age 2.6 gives 255 - 51 = 204. Without fades a notice is fully shown for L
    // seconds.
    const double F = FadeTime;
    const double L = MessageLifeTime;
    int opacity;
    if (F <= 0)
        opacity = Age < L ? 255 : 0;
    else if (Age <= F)
        opacity = RoundedInt(Age / F * 255);
    else if (Age < F + L)
        opacity = 255;
    else
        opacity = RoundedInt(255 - (Age - F - L) / F * 255);
    // Past the fade-out the formula goes negative, and the clamp turns it into 0.
    return std::clamp(opacity, 0, 255);
}

const std::vector<TMessageRecord>& TMessageHandler::MsgList(TMsgPosition APos) const
{
    if (APos < mpTopLeft || APos > mpBottomRight)
        APos = mpTopLeft;
    return FMsgList[APos];
}

void TMessageHandler::Draw()
{
    const int W = FParent.Width();
    const int H = FParent.Height();
    // Anchors are drawn in enum order, so a later anchor's notices cover an earlier one's where
    // they overlap.
    for (int position = mpTopLeft; position <= mpBottomRight; ++position) {
        const std::vector<TMessageRecord>& list = FMsgList[position];
        if (list.empty())
            continue;
        // Anchors come in rows of three: left, centre, right.
        const int column = position % 3;
        const int row = position / 3;

        // The summed height centres a middle-row stack: notices 68 and 50 high on a 600-pixel
        // surface start at 300 - 59 = 241, the second at 309.
        int stackHeight = 0;
        for (const TMessageRecord& record : list)
            stackHeight += record.Height;

        int y = 0;
        if (row == 1)
            y = RoundedInt(H / 2.0 - stackHeight / 2.0);
        bool first = true;
        for (const TMessageRecord& record : list) {
            const int w = record.Width;
            const int h = record.Height;
            int x = 0;
            if (column == 1)
                x = RoundedInt(W / 2.0 - w / 2.0);
            else if (column == 2)
                x = W - w;
            // At the bottom the oldest notice sits lowest and newer ones pile upwards.
            if (row == 2)
                y = first ? H - h : y - h;
            const int alpha = Opacity(record.Age);
            // A new notice has opacity 0 while fades are on, so it is skipped until it has aged.
            if (alpha > 0)
                record.Image->DrawAlpha(Rect::FromSize(x, y, w, h), 0, static_cast<uint8_t>(alpha));
            // Bottom-row places are worked out above from the previous y, so only the other rows
            // advance here.
            if (row != 2)
                y += h;
            first = false;
        }
    }
}

} // namespace kelvane
