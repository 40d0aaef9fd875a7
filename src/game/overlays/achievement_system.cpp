/*
 * Loads an achievement list from a config-style text file and keeps each achievement's unlocked
 * flag. The list's "main" section holds Count. Sections "1" to Count each give a Title, a Desc and
 * PosX/PosY, which pick a 64-pixel icon from a .bmp sheet named after the list. Unlock, by index
 * or by title, sets the flag once and shows a message numbered by unlock order. Save and Load
 * store the flags under the same section numbers, and Load recounts FUnlockCount. DrawList lays
 * the unlocked achievements out as cards in columns, or returns a single "Underachiever" card when
 * none is unlocked.
 */
#include "game/overlays/achievement_system.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "game/overlays/message_handler.h"
#include "platform/font.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

const std::string ListMissing =
    "The achievement list does not seem to be where it is supposed to be. Since playing without "
    "achievements would be boring, the game will now exit.";

constexpr int kIconSize = 64;
constexpr int kCardWidth = 150;
constexpr int kCardHeight = 64;
constexpr int kCardTextWidth = 140;
constexpr int kCardTextLeft = 5;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// The list's name with its extension replaced by ".bmp"; only a dot after the last folder
// separator starts an extension.
std::string SheetName(std::string_view listFile)
{
    // Example: "ach\list.txt" becomes "ach\list.bmp". In "ach.d\list" the dot comes before the
    // separator, so the result is "ach.d\list.bmp".
    const size_t separator = listFile.find_last_of("\\/");
    const size_t dot = listFile.rfind('.');
    std::string name(listFile);
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
        name.resize(dot);
    return name + ".bmp";
}

// The value is trimmed first, so " 12 " reads as 12. Anything ParseInt32 rejects throws a
// LoadError that names the file, section and key and quotes the untrimmed value.
int32_t ReadInteger(const StringList& list, const std::string& file, const std::string& section,
                    const std::string& key)
{
    const std::string value = getConfigValue(list, section, key);
    const std::optional<int32_t> number = ParseInt32(Trim(value));
    if (!number)
        throw LoadError(file, section, key, "\"" + value + "\" is not a decimal number");
    return *number;
}

} // namespace

TAchievementSystem::TAchievementSystem(Surface& AAdDraw, TMessageHandler& MessageSystem)
    : MsgSys(MessageSystem), FParent(AAdDraw)
{
    FontSettings message;
    message.family = "Times New Roman";
    message.size = 10;
    MsgFont = std::make_unique<Font>(message);
    FontSettings title = message;
    title.size = 11;
    title.style.bold = true;
    TitleFont = std::make_unique<Font>(title);
}

TAchievementSystem::~TAchievementSystem() = default;

void TAchievementSystem::Setup(std::string_view AchFile)
{
    const std::string file(AchFile);
    const std::filesystem::path listPath = ResolveGamePath(AchFile);
    std::error_code ignored;
    // A missing list goes through ShowFatalError with ListMissing, while a list that exists but
    // cannot be read throws a LoadError below.
    if (!std::filesystem::is_regular_file(listPath, ignored))
        ShowFatalError(ListMissing);
    StringList list;
    if (!ReadTextFile(listPath, list))
        throw LoadError(file, "", "", "the file exists but cannot be read");

    const int32_t count = ReadInteger(list, file, "main", "Count");
    if (count < 0)
        throw LoadError(file, "main", "Count", "the number of achievements must not be negative");

    // Built aside, so a list that fails half-way leaves the current one untouched. Entries are
    // added as they are read, so a huge count cannot allocate before its sections are there.
    std::vector<TAchievement> achievements;
    // With a Count of 0 no sheet is loaded and the list becomes empty.
    if (count > 0) {
        const std::string sheetFile = SheetName(AchFile);
        Bitmap sheet;
        sheet.LoadFromFile(ResolveGamePath(sheetFile));
        // Sections are numbered from 1. PosX/PosY give the top-left corner of the icon's 64 by 64
        // square on the sheet; Title and Desc are taken unchecked.
        for (int32_t i = 1; i <= count; ++i) {
            const std::string section = std::to_string(i);
            TAchievement achievement;
            achievement.Title = getConfigValue(list, section, "Title");
            achievement.Description = getConfigValue(list, section, "Desc");
            const int x = ReadInteger(list, file, section, "PosX");
            const int y = ReadInteger(list, file, section, "PosY");
            achievement.Icon = Bitmap(kIconSize, kIconSize);
            achievement.Icon.StretchCopy(sheet, Rect::FromSize(x, y, kIconSize, kIconSize),
                                         Rect{0, 0, kIconSize, kIconSize});
            achievements.push_back(std::move(achievement));
        }
    }
    // The count restarts at zero along with the new list; Load rebuilds it from saved flags.
    FAchievements = std::move(achievements);
    FUnlockCount = 0;
}

void TAchievementSystem::Unlock(int Index)
{
    // An out-of-range index is ignored without a message.
    if (Index < 0 || Index >= static_cast<int>(FAchievements.size()))
        return;
    TAchievement& achievement = FAchievements[static_cast<size_t>(Index)];
    // A repeated unlock is ignored, so each achievement adds to the count and shows its message at
    // most once.
    if (achievement.Unlocked)
        return;
    achievement.Unlocked = true;
    ++FUnlockCount;
    // The number shown is the unlock order, not the list position: the third unlock overall shows
    // "#3", whichever entry it is.
    MsgSys.DisplayMessage("Achievement unlocked:\r\n#" + std::to_string(FUnlockCount) + " - " +
                              achievement.Title,
                          *MsgFont, 200, 64, mpLeftCenter, &achievement.Icon, InterfaceSound::Achievement);
}

void TAchievementSystem::Unlock(std::string_view Title)
{
    // The search runs from the last entry to the first, so of two titles equal ignoring case the
    // later one is chosen. If that one is already unlocked, earlier matches are not tried.
    for (int i = static_cast<int>(FAchievements.size()) - 1; i >= 0; --i) {
        if (EqualsIgnoreCase(FAchievements[static_cast<size_t>(i)].Title, Title)) {
            Unlock(i);
            return;
        }
    }
}

StringList TAchievementSystem::Save() const
{
    StringList state;
    for (size_t i = 0; i < FAchievements.size(); ++i)
        writeConfigValue(state, std::to_string(i + 1), "Unlocked",
                         FAchievements[i].Unlocked ? "true" : "false");
    return state;
}

void TAchievementSystem::Load(const StringList& State)
{
    FUnlockCount = 0;
    for (size_t i = 0; i < FAchievements.size(); ++i) {
        TAchievement& achievement = FAchievements[i];
        // Any value other than "true" (case ignored), including a missing one, leaves the entry
        // locked. No messages are shown while loading.
        achievement.Unlocked =
            EqualsIgnoreCase(getConfigValue(State, std::to_string(i + 1), "Unlocked"), "true");
        if (achievement.Unlocked)
            ++FUnlockCount;
    }
}

Bitmap TAchievementSystem::BuildAchievementCard(std::string_view Title, std::string_view Description,
                                                const Bitmap& Icon) const
{
    // An icon taller than the usual 64 pixels (a large "default.png") would otherwise push the
    // texts below the card's bottom.
    const int iconHeight = Icon.Height();
    int height = std::max(kCardHeight, iconHeight);
    Bitmap card(kCardWidth, height);
    card.Fill(kWhite);
    if (!Icon.IsEmpty())
        card.Draw(RoundedInt(kCardWidth / 2.0 - Icon.Width() / 2.0), 0, Icon);

    const Size title = card.MeasureWrappedText(*TitleFont, Title, kCardTextWidth);
    height += title.Height;
    card.SetSize(kCardWidth, height);
    // Text is centred on the card and then moved right by kCardTextLeft. A title 100 pixels wide
    // starts at 5 + 25 = 30.
    const int titleLeft = kCardTextLeft + RoundedInt((kCardWidth - title.Width) / 2.0);
    card.DrawWrappedText(*TitleFont, Title, Rect::FromSize(titleLeft, iconHeight, title.Width, title.Height),
                         TextAlign::Center);

    const Size description = card.MeasureWrappedText(*MsgFont, Description, kCardTextWidth);
    height += description.Height;
    card.SetSize(kCardWidth, height);
    const int descriptionLeft = kCardTextLeft + RoundedInt((kCardWidth - description.Width) / 2.0);
    card.DrawWrappedText(
        *MsgFont, Description,
        Rect::FromSize(descriptionLeft, iconHeight + title.Height, description.Width, description.Height),
        TextAlign::Center);

    // Pure white becomes transparent, so the card's background does not cover what it is drawn
    // over.
    card.SetTransparentColor(MakeColor(255, 255, 255));
    return card;
}

Bitmap TAchievementSystem::DrawList(int DisplayWidth) const
{
    // Whole 150-pixel columns, at least one. A width of 640 gives 4 columns and a 600-pixel
    // picture; 100 gives 1.
    const int columns = std::max(std::max(DisplayWidth, kCardWidth) / kCardWidth, 1);
    const int width = columns * kCardWidth;

    // With nothing unlocked, one card is returned instead of a list-wide picture. Without
    // ach\default.png the icon stays empty and BuildAchievementCard draws none.
    if (FUnlockCount == 0) {
        Bitmap icon;
        const std::filesystem::path defaultIcon = ResolveGamePath("ach\\default.png");
        std::error_code ignored;
        if (std::filesystem::is_regular_file(defaultIcon, ignored))
            icon.LoadFromFile(defaultIcon);
        return BuildAchievementCard(
            "Underachiever",
            "This could have been your Hall of Fame, had you actually unlocked any achievements...", icon);
    }

    struct Placed {
        Bitmap card;
        int x = 0;
        int y = 0;
    };
    std::vector<Placed> cards;
    std::vector<int> rowTops;
    int height = 0;
    int column = 0;
    int rowTop = 0;
    for (const TAchievement& achievement : FAchievements) {
        if (!achievement.Unlocked)
            continue;
        Bitmap card = BuildAchievementCard(achievement.Title, achievement.Description, achievement.Icon);
        // Each row starts one pixel below the tallest card of the row above, which leaves room for
        // the black separator at rowTop - 1. The first row starts at 1, and its top pixel is not
        // drawn as a line.
        if (column == 0) {
            rowTop = height + 1;
            height += card.Height() + 1;
            rowTops.push_back(rowTop);
        } else {
            // Later cards in a row only raise the height when they are taller than the card that
            // opened the row.
            height = std::max(height, rowTop + card.Height());
        }
        cards.push_back(Placed{std::move(card), column * kCardWidth, rowTop});
        // Cards fill each row left to right in list order, then wrap to a new row.
        column = (column + 1) % columns;
    }

    Bitmap picture(width, height);
    picture.Fill(kWhite);
    for (const Placed& placed : cards)
        picture.Draw(placed.x, placed.y, placed.card);
    for (size_t row = 1; row < rowTops.size(); ++row)
        picture.FillRect(Rect{0, rowTops[row] - 1, width, rowTops[row]}, kBlack);
    // Column lines run the full height, even where the last row has fewer cards.
    for (int line = 1; line < columns; ++line)
        picture.FillRect(Rect{line * kCardWidth, 0, line * kCardWidth + 1, height}, kBlack);
    picture.SetTransparentColor(MakeColor(255, 255, 255));
    return picture;
}

} // namespace kelvane
