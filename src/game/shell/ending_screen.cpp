/*
 * Draws the closing screen in layers: a night-coloured fill, then the ending picture scaled to
 * cover the screen when one was loaded, then a framed text panel, and after a delay a hint to
 * leave. The panel is rendered into an offscreen Bitmap and uploaded to an Image. It is rebuilt
 * only when the surface size differs from the size recorded for it; both recorded sizes start at
 * 0, so the first Draw builds it. Update only adds up elapsed time, and CanLeave compares that
 * total with the delay; acting on a key or click is left to the caller.
 */
#include "game/shell/ending_screen.h"

#include "common/files.h"
#include "common/numbers.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/nine_slice.h"
#include "platform/surface.h"

#include <algorithm>
#include <filesystem>

namespace kelvane {

namespace {

constexpr const char* kPictureFile = "gfx\\ending.png";
// The dialogs' frame: the ending speaks in the same voice as the game's characters.
constexpr const char* kFrameFile = "gfx\\misc\\dlg.bmp";
constexpr int kFrameBorder = 6;
// The total of Update's time gaps must reach this before CanLeave is true and the hint appears.
constexpr double kLeaveAfter = 1.5; // seconds
constexpr const char* kHint = EndingScreen::kLeaveHint;
// Used instead of kHint while the surface reports the controller in use.
constexpr const char* kPadHint = "Press any button to leave the game.";

constexpr Rgba kNight{8, 12, 28, 255};
constexpr Rgba kInk{20, 24, 36, 255};
constexpr Rgba kPaper{236, 228, 204, 255};
constexpr Rgba kHintColour{236, 228, 204, 255};

// The error_code overload makes a missing or unreadable file give false instead of throwing.
bool IsFile(const std::filesystem::path& path)
{
    std::error_code unknown;
    return std::filesystem::is_regular_file(path, unknown);
}

// Drops every '\r' and splits on '\n', always giving at least one line. Example: "A\r\nB\n" gives
// "A", "B", "".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

EndingScreen::EndingScreen(Surface& surface, EndingSettings settings)
    : surface_(surface), settings_(std::move(settings))
{
    const std::filesystem::path picture = ResolveGamePath(kPictureFile);
    // Without the picture, picture_ stays null and Draw shows only the night fill behind the
    // panel.
    if (IsFile(picture)) {
        picture_ = std::make_unique<Image>(surface_, "ending");
        picture_->LoadFromFile(picture);
    }
    // Created empty; BuildPanel fills it on the first Draw.
    panel_ = std::make_unique<Image>(surface_, "ending panel");
    hintFont_ =
        std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 11, .color = kHintColour});
}

EndingScreen::~EndingScreen() = default;

void EndingScreen::Update(double TimeGap)
{
    shown_ += TimeGap;
}

bool EndingScreen::CanLeave() const
{
    return shown_ >= kLeaveAfter;
}

void EndingScreen::BuildPanel()
{
    const int W = surface_.Width();
    const int H = surface_.Height();
    panelForWidth_ = W;
    panelForHeight_ = H;

    const Font title(
        FontSettings{.family = "Lucida Console", .size = 26, .style = {.bold = true}, .color = kInk});
    const Font body(FontSettings{.family = "Lucida Console", .size = 14, .color = kInk});
    const Font small(FontSettings{.family = "Lucida Console", .size = 11, .color = kInk});

    // The first line is the headline, the others its words; the summary closes the panel.
    const std::vector<std::string> lines = Lines(settings_.text);
    // Text width is three fifths of the screen, kept within 200..720. Examples: W 800 gives 480, W
    // 300 gives 200, W 1600 gives 720.
    const int innerWidth = std::clamp(W * 3 / 5, 200, 720);
    // This 1x1 bitmap is used only to measure wrapped text.
    const Bitmap measurer(1, 1);
    // The height is the 28 top margin, plus each line's height followed by 16 after the headline
    // or 6 after the others, plus 14 and a line for the summary, plus 22 at the bottom. The
    // drawing loop below must advance `top` by the same amounts, or the text would overrun the
    // box.
    int height = 28;
    std::vector<Size> sizes;
    for (size_t i = 0; i < lines.size(); ++i) {
        sizes.push_back(measurer.MeasureWrappedText(i == 0 ? title : body, lines[i], innerWidth));
        height += sizes.back().Height + (i == 0 ? 16 : 6);
    }
    if (!settings_.summary.empty())
        height += 14 + small.LineHeight();
    height += 22;

    // The 48 extra pixels are two 24-pixel margins, matching the text's x of 24.
    Bitmap box(innerWidth + 48, height);
    const std::filesystem::path frameFile = ResolveGamePath(kFrameFile);
    if (IsFile(frameFile)) {
        Bitmap frame;
        frame.LoadFromFile(frameFile);
        PaintNineSlice(box, frame, kFrameBorder);
    } else {
        // The drawn frame is an ink-coloured box with paper inside, inset by 3 pixels.
        box.Fill(kInk);
        box.FillRect({3, 3, box.Width() - 3, box.Height() - 3}, kPaper);
    }
    int top = 28;
    for (size_t i = 0; i < lines.size(); ++i) {
        box.DrawWrappedText(i == 0 ? title : body, lines[i],
                            Rect::FromSize(24, top, innerWidth, sizes[i].Height), TextAlign::Center);
        top += sizes[i].Height + (i == 0 ? 16 : 6);
    }
    if (!settings_.summary.empty()) {
        top += 14;
        box.DrawWrappedText(small, settings_.summary, Rect::FromSize(24, top, innerWidth, small.LineHeight()),
                            TextAlign::Center);
    }
    // Pixels of kMagenta in the box are drawn as see-through.
    box.SetTransparentColor(kMagenta);
    box.UploadTo(*panel_);
}

void EndingScreen::Draw()
{
    const int W = surface_.Width();
    const int H = surface_.Height();
    // The fill shows wherever there is no picture and around the panel.
    surface_.FillRect({0, 0, W, H}, kNight);
    if (picture_ && picture_->Width() > 0 && picture_->Height() > 0) {
        // Scaled to cover the whole screen, centred: the picture is cut, never bordered.
        const double scale =
            std::max(static_cast<double>(W) / picture_->Width(), static_cast<double>(H) / picture_->Height());
        const double width = picture_->Width() * scale;
        const double height = picture_->Height() * scale;
        picture_->DrawStretch(RectF{(W - width) / 2, (H - height) / 2, (W + width) / 2, (H + height) / 2});
    }
    // A window resize changes W or H, so the panel is laid out again for the new width.
    if (panelForWidth_ != W || panelForHeight_ != H)
        BuildPanel();
    // The panel sits below the middle, leaving the picture's sky and its light to be seen.
    const int left = RoundedInt(W / 2.0 - panel_->Width() / 2.0);
    // The panel's centre sits at 62% of the height, with its top no higher than 16. Example: H 600
    // and a panel 300 high give a top of 372-150=222.
    const int top = std::max(16, RoundedInt(H * 0.62 - panel_->Height() / 2.0));
    panel_->Draw(left, top);
    if (CanLeave()) {
        const char* hint = surface_.PadInUse() ? kPadHint : kHint;
        // The hint is centred horizontally, with its top 18 pixels plus one line height above the
        // bottom edge.
        hintFont_->TextOut(surface_, RoundedInt(W / 2.0 - hintFont_->TextWidth(hint) / 2.0),
                           H - hintFont_->LineHeight() - 18, hint);
    }
}

} // namespace kelvane
