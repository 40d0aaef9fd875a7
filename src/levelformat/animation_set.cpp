/*
 * Animation sets are read from a file or from lines already loaded. The titles listed in
 * AnimMain's Steps each name a section holding Start and End. The tile sizes and frame count come
 * from AnimMain. ReadTileSet reads a floor image's cut and key colour from gfx\sets.ini.
 */
#include "levelformat/animation_set.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/key_value.h"
#include "common/numbers.h"
#include "common/text_encoding.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace kelvane {

// "walk;run;" gives {"walk", "run"}, "a;;b" gives {"a", "", "b"}, and an empty value gives no
// titles.
std::vector<std::string> SplitAnimationSteps(std::string_view Steps)
{
    std::vector<std::string> titles;
    while (!Steps.empty()) {
        const size_t end = Steps.find(';');
        titles.emplace_back(Steps.substr(0, end));
        if (end == std::string_view::npos)
            break;
        Steps.remove_prefix(end + 1);
    }
    return titles;
}

TAnimationSet LoadAnimationSet(std::string_view FileName)
{
    const std::string file(FileName);
    const std::filesystem::path path = ResolveDataPath(FileName, file);
    std::error_code ignored;
    // A missing file and an unreadable one get different messages.
    if (!std::filesystem::is_regular_file(path, ignored))
        throw LoadError(file, "", "", "the animation set file is missing");
    StringList list;
    if (!ReadTextFile(path, list))
        throw LoadError(file, "", "", "the file exists but cannot be read");
    return ReadAnimationSet(list, file);
}

TAnimationSet ReadAnimationSet(const StringList& list, std::string_view SourceName)
{
    const std::string file(SourceName);
    TAnimationSet set;
    // Animations are read before the AnimMain numbers, so a bad Start is reported before a bad
    // TileHeight.
    for (std::string& title : SplitAnimationSteps(getConfigValue(list, "AnimMain", "Steps"))) {
        TAnimation animation;
        animation.StartFrame = RequiredConfigInt(list, title, "Start", file);
        animation.EndFrame = RequiredConfigInt(list, title, "End", file);
        animation.Title = std::move(title);
        set.Animations.push_back(std::move(animation));
    }
    set.TileHeight = RequiredConfigInt(list, "AnimMain", "TileHeight", file);
    set.TileWidth = RequiredConfigInt(list, "AnimMain", "TileWidth", file);
    set.FrameCount = RequiredConfigInt(list, "AnimMain", "Count", file);
    // Only the exact text "1" turns transparency on.
    set.Transparency = getConfigValue(list, "AnimMain", "Transparent") == "1";
    set.TransparentColor = HTMLToColor(getConfigValue(list, "AnimMain", "Color"));
    return set;
}

TileSet ReadTileSet(std::string_view ImageName)
{
    const IniFile sets = IniFile::ReadRequired(ResolveGamePath("gfx\\sets.ini"), "gfx\\sets.ini");
    TileSet tiles;
    // The key colour is replaced only when "C" is present; otherwise TileSet's default stays. W
    // and H fall back to 16.
    if (sets.HasKey(ImageName, "C"))
        tiles.TransparentColor = HTMLToColor(sets.ReadString(ImageName, "C"));
    tiles.TileWidth = sets.ReadInteger(ImageName, "W", 16);
    tiles.TileHeight = sets.ReadInteger(ImageName, "H", 16);
    return tiles;
}

} // namespace kelvane
