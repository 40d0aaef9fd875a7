#pragma once
// Animation sets ("ani\<name>": an image cut into frames and named frame ranges) and the floor
// tile sets of "gfx\sets.ini".

#include "common/colors.h"
#include "common/key_value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// One animation: frames StartFrame ... EndFrame (inclusive) of the image's patterns.
struct TAnimation {
    std::string Title;
    int32_t StartFrame = 0;
    int32_t EndFrame = 0;
    bool operator==(const TAnimation&) const = default;
};

struct TAnimationSet {
    std::vector<TAnimation> Animations; // file order
    int32_t TileHeight = 0;             // pixels
    int32_t TileWidth = 0;              // pixels
    int32_t FrameCount = 0;             // kept as read; nothing uses it
    bool Transparency = false;
    TColor TransparentColor = 0;
    bool operator==(const TAnimationSet&) const = default;
};

// Reads an animation-set file (a game path such as "ani\door.can"). A missing or unreadable
// file, or a missing or malformed required number, throws LoadError naming the file.
TAnimationSet LoadAnimationSet(std::string_view FileName);
// The same from the file's lines; SourceName names it in load errors.
TAnimationSet ReadAnimationSet(const StringList& List, std::string_view SourceName);

// The titles of a "Steps" value: the texts before each ";" and the rest after the last one;
// a trailing ";" adds nothing, ";;" adds an empty title.
std::vector<std::string> SplitAnimationSteps(std::string_view Steps);

// How a floor image is cut and keyed, from its section of "gfx\sets.ini".
struct TileSet {
    TColor TransparentColor = 0x1FFFFFFF; // the platform's "no colour" when "C" is missing
    int TileWidth = 16;
    int TileHeight = 16;
};

// The section named ImageName of "gfx\sets.ini"; defaults when the file or section is missing.
TileSet ReadTileSet(std::string_view ImageName);

} // namespace kelvane
