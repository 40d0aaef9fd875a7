#pragma once
// The game's achievements: the list read from "ach\lst.ach" with its icon sheet, unlocking by
// index or title with a popup, the unlock flags of the save file's "ach" entry, and the
// "Hall of Fame" picture the pause menu shows.

#include "common/key_value.h"
#include "platform/bitmap.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Font;
class Surface;
class TMessageHandler;

struct TAchievement {
    Bitmap Icon; // 64 x 64 pixels
    std::string Title;
    std::string Description;
    bool Unlocked = false;
};

class TAchievementSystem {
public:
    // Both collaborators must outlive the system.
    TAchievementSystem(Surface& AAdDraw, TMessageHandler& MessageSystem);
    ~TAchievementSystem();
    TAchievementSystem(const TAchievementSystem&) = delete;
    TAchievementSystem& operator=(const TAchievementSystem&) = delete;

    // Reads the list (a path relative to the game folder, e.g. "ach\lst.ach") and cuts the
    // icons from the sheet beside it (same name, extension ".bmp"). A missing list ends the
    // program with the game's message; a missing sheet or a malformed number throws LoadError.
    void Setup(std::string_view AchFile);

    // Unlocks the entry at the 0-based Index and announces it with a popup. An entry already
    // unlocked, or an index outside the list, does nothing.
    void Unlock(int Index);
    // Unlocks the last entry whose title equals Title ignoring case; an unknown title does
    // nothing.
    void Unlock(std::string_view Title);

    // The save file's "ach" entry: sections "1" ... "n", key "Unlocked", "true" or "false".
    // Empty when the list holds no achievements.
    StringList Save() const;
    // Replaces every unlock flag from a saved entry; nothing missing or other than "true"
    // (any case) unlocks. Shows no popups.
    void Load(const StringList& State);

    // The Hall of Fame picture for a container DisplayWidth pixels wide: cards of the unlocked
    // achievements in columns of 150 pixels, or the "Underachiever" card when none is unlocked.
    // White is its transparent colour.
    Bitmap DrawList(int DisplayWidth) const;

    const std::vector<TAchievement>& Achievements() const { return FAchievements; }
    int UnlockCount() const { return FUnlockCount; }

private:
    Bitmap BuildAchievementCard(std::string_view Title, std::string_view Description,
                                const Bitmap& Icon) const;

    TMessageHandler& MsgSys;
    std::unique_ptr<Font> MsgFont;   // popups and descriptions
    std::unique_ptr<Font> TitleFont; // titles on the cards
    Surface& FParent;
    std::vector<TAchievement> FAchievements;
    int FUnlockCount = 0;
};

} // namespace kelvane
