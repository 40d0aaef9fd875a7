#pragma once
// Short notices on top of the game (achievement unlocks, quiz and inventory notices). Each
// notice is a framed picture rendered once when it is added; it fades in, holds, fades out and
// removes itself. Notices are anchored to one of nine places of the surface; notices at the
// same anchor stack, the oldest first.

#include "common/sound_file.h"
#include "platform/bitmap.h"
#include "platform/image.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Audio;
class Font;
class Speech;
class Surface;
struct TextAccess;

// Where a notice sits on the surface. The order is the drawing order of the anchors.
enum TMsgPosition : int {
    mpTopLeft,
    mpTopCenter,
    mpTopRight,
    mpLeftCenter,
    mpCenter,
    mpRightCenter,
    mpBottomLeft,
    mpBottomCenter,
    mpBottomRight,
};
inline constexpr int kMsgPositionCount = 9;

struct TMessageRecord {
    std::string Text;
    int Width = 0;  // of Image, pixels
    int Height = 0; // of Image, pixels
    // Borrowed from the caller of DisplayMessage; only the picture is drawn later, so the font
    // may die before the notice does.
    const kelvane::Font* Font = nullptr;
    double Age = 0; // seconds since the notice was added
    std::unique_ptr<kelvane::Image> Image;
};

class TMessageHandler {
public:
    // The frame picture "gfx\misc\msg.bmp" is read now when it exists. Parent must outlive the
    // handler.
    explicit TMessageHandler(Surface& Parent);
    ~TMessageHandler();
    TMessageHandler(const TMessageHandler&) = delete;
    TMessageHandler& operator=(const TMessageHandler&) = delete;

    // Adds a notice. AWidth x AHeight is the minimum inner size in pixels (the picture is 18
    // pixels larger each way, and taller when the text needs it). AIcon (optional, not kept) is
    // drawn at the top left inside the frame. An anchor outside the nine counts as mpTopLeft.
    // Sound is the interface sound the notice is announced with.
    void DisplayMessage(std::string_view AMsg, const Font& AFont, int AWidth, int AHeight, TMsgPosition APos,
                        const Bitmap* AIcon = nullptr, InterfaceSound Sound = InterfaceSound::Popup);

    // Ages every notice by TimeGap seconds and removes the expired ones. Not called while the
    // game is paused, so notices then keep their opacity.
    void Update(double TimeGap);
    // Draws every live notice at its place with its current opacity.
    void Draw();

    // 0..255 for a notice of that age in seconds.
    int Opacity(double Age) const;
    // The live notices of an anchor, oldest first.
    const std::vector<TMessageRecord>& MsgList(TMsgPosition APos) const;

    // Where notices are heard; borrowed, outlives the handler. Null: silent.
    Audio* Sounds = nullptr;
    // Where notices are read out as they appear; borrowed, outlives the handler. Null: not read.
    Speech* Voice = nullptr;
    // The player's reading options (high-contrast notices), read when a notice is added;
    // borrowed, outlives the handler. Null: the game's own look.
    const TextAccess* Access = nullptr;

    // Seconds of fading in, and again of fading out.
    double FadeTime = 0.5;
    // Seconds at full opacity between the fades.
    double MessageLifeTime = 2.0;

private:
    std::unique_ptr<Image> BuildMessageImage(std::string_view AMsg, const Font& AFont, int AWidth,
                                             int AHeight, const Bitmap* AIcon) const;

    Surface& FParent;
    std::array<std::vector<TMessageRecord>, kMsgPositionCount> FMsgList;
    // Empty when the game has no frame picture.
    Bitmap FrameBMP;
};

} // namespace kelvane
