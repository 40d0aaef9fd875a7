// Entry point for whole game folders: a bundle of files laid over the small generated game
// (level files, scripts, pictures, animation sets, save entries), played headless for a few
// hundred frames with random input, closed, and started once more on what it saved.

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "game_folder.h"

#include <functional>

namespace kelvane::fuzz {

void GameFolder(std::string_view data)
{
    FolderFiles files = SmallGameFolder();
    for (BundleEntry& entry : ParseBundle(data))
        files[entry.name] = std::move(entry.bytes);
    const std::filesystem::path root = ScratchFolder() / "game_folder";
    WriteGameFolder(root, files);

    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string_view>{}(data)) | 1u;
    const PlayOutcome first = PlayGameFolder(root, {.frames = 300, .inputSeed = seed});
    if (!first.fatal.empty())
        return;
    // What the game saved itself is never taken for damage at the next start.
    const PlayOutcome second = PlayGameFolder(root, {.frames = 2, .inputSeed = 0, .closeAtEnd = false});
    for (const std::string& report : second.reports) {
        if (report.find("is damaged") != std::string::npos)
            PropertyFailed("the game's own save was found damaged: " + report);
    }
    if (second.fatal.empty() && second.levelAtEnd != first.levelAtEnd)
        PropertyFailed("the level changed between closing and the next start");
}

} // namespace kelvane::fuzz
