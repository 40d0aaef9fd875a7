// make-demo-art: draws the demo game's shared pictures and writes its achievement list.
//
//     make-demo-art GAME_FOLDER
//
// Regenerate the shipped files (from the repository root, after a build):
//
//     build/tools/make-demo-art/make-demo-art data
//
// (The programs' desktop icons are drawn from SVG by scripts/make-icons.sh.)
//
// Written into GAME_FOLDER:
//   gfx/logo.png                    the logo of the setup dialog and the title, 480 x 90
//   gfx/misc/msg.bmp                popup frame, nine-slice with 9-pixel borders, magenta key
//   gfx/misc/dlg.bmp                dialog and quiz frame, nine-slice with 6-pixel borders
//   gfx/misc/spbbl.png              speech bubble over the speaker
//   gfx/misc/left_arrow.png         the quiz's paging arrows
//   gfx/misc/right_arrow.png
//   gfx/misc/inv_left.png           inventory paging arrows and slot, for a level's Inv.rec
//   gfx/misc/inv_right.png          (slot=misc\inv_slot.png, left=misc\inv_left.png,
//   gfx/misc/inv_slot.png            right=misc\inv_right.png)
//   ach/lst.ach                     the achievement list
//   ach/lst.bmp                     its icon sheet: 64 x 64 medallions, four to a row
//   ach/default.png                 the icon of the "Underachiever" card
//
// Every picture is computed from shapes and two installed TrueType families (Liberation
// Serif and Liberation Sans, found as the game finds its fonts), with no clock and no random
// numbers, so a run with the same fonts writes byte-identical files.

#include "canvas.h"
#include "pictures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using demo_art::Canvas;
using demo_art::Direction;
using demo_art::Emblem;

struct Achievement {
    const char* title;
    const char* description;
    Emblem emblem;
};

// In list order; the game unlocks them by title. Descriptions are kept to two lines of a
// 140-pixel card. Level 1 unlocks "This is not Xbox Live" when
// the player types a word from its banned list.
const std::vector<Achievement> kAchievements = {
    {"First Steps", "Set out for the old lighthouse.", Emblem::Footprints},
    {"Curious Mind", "Looked into every nook of the harbour.", Emblem::Magnifier},
    {"Locksmith", "Opened a door meant to stay shut.", Emblem::Key},
    {"Puzzle Master", "Put a scattered picture back together.", Emblem::Puzzle},
    {"Quiz Whiz", "Answered questions like an old sea dog.", Emblem::Question},
    {"Harbour Hero", "Stood by the harbour folk in their need.", Emblem::Anchor},
    {"This is not Xbox Live", "Mind your language, sailor!", Emblem::Grawlix},
    {"Completionist", "Lit the lamp and saw the tale to its end.", Emblem::Lighthouse},
};

constexpr int kIconsPerRow = 4;

int Fail(const std::string& reason)
{
    std::cerr << "make-demo-art: " << reason << "\n";
    return 1;
}

// The list as the game's data is authored: Windows-1252 text with CR LF line ends. The texts
// here are plain ASCII, which reads the same in every code page.
std::string ListText()
{
    const std::string eol = "\r\n";
    std::string text =
        "; The demo game's achievements, written by tools/make-demo-art: change the tool, not this "
        "file." +
        eol + "[main]" + eol + "Count=" + std::to_string(kAchievements.size()) + eol;
    for (size_t i = 0; i < kAchievements.size(); ++i) {
        const Achievement& entry = kAchievements[i];
        for (const char* field : {entry.title, entry.description})
            for (const char* c = field; *c != '\0'; ++c)
                if (static_cast<unsigned char>(*c) >= 0x80 || *c == '\r' || *c == '\n')
                    throw std::runtime_error(std::string("achievement text is not one line of ASCII: ") +
                                             field);
        const int column = static_cast<int>(i) % kIconsPerRow;
        const int row = static_cast<int>(i) / kIconsPerRow;
        text += eol + "[" + std::to_string(i + 1) + "]" + eol;
        text += std::string("Title=") + entry.title + eol;
        text += std::string("Desc=") + entry.description + eol;
        text += "PosX=" + std::to_string(column * demo_art::kIconSize) + eol;
        text += "PosY=" + std::to_string(row * demo_art::kIconSize) + eol;
    }
    return text;
}

Canvas IconSheet()
{
    const int rows = (static_cast<int>(kAchievements.size()) + kIconsPerRow - 1) / kIconsPerRow;
    Canvas sheet(kIconsPerRow * demo_art::kIconSize, rows * demo_art::kIconSize);
    for (size_t i = 0; i < kAchievements.size(); ++i) {
        const int column = static_cast<int>(i) % kIconsPerRow;
        const int row = static_cast<int>(i) / kIconsPerRow;
        sheet.Draw(demo_art::AchievementIcon(kAchievements[i].emblem), column * demo_art::kIconSize,
                   row * demo_art::kIconSize);
    }
    return sheet;
}

void WriteText(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteAll(const std::filesystem::path& folder)
{
    const std::filesystem::path gfx = folder / "gfx";
    const std::filesystem::path misc = gfx / "misc";
    const std::filesystem::path ach = folder / "ach";
    for (const std::filesystem::path& dir : {misc, ach}) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error)
            throw std::runtime_error("cannot create " + dir.string() + ": " + error.message());
    }

    demo_art::Logo().SavePng(gfx / "logo.png");
    demo_art::PopupFrame().SaveKeyedBmp(misc / "msg.bmp");
    demo_art::DialogFrame().SaveKeyedBmp(misc / "dlg.bmp");
    // The bubble is loaded with magenta as its key; its alpha channel gives the smooth edge.
    demo_art::SpeechBubble().SavePng(misc / "spbbl.png", Canvas::Hidden::Magenta);
    demo_art::QuizArrow(Direction::Left).SavePng(misc / "left_arrow.png");
    demo_art::QuizArrow(Direction::Right).SavePng(misc / "right_arrow.png");
    demo_art::InventoryArrow(Direction::Left).SavePng(misc / "inv_left.png");
    demo_art::InventoryArrow(Direction::Right).SavePng(misc / "inv_right.png");
    demo_art::InventorySlot().SavePng(misc / "inv_slot.png");
    // The icons keep their round shape through the sheet's alpha channel: on a popup they lie
    // on the frame's ground, on a Hall of Fame card on white.
    IconSheet().SaveBmpWithAlpha(ach / "lst.bmp");
    demo_art::UnlitIcon().SavePng(ach / "default.png");
    WriteText(ach / "lst.ach", ListText());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "Usage: make-demo-art GAME_FOLDER\n"
                     "Draws the demo game's shared pictures and writes its achievement list into\n"
                     "GAME_FOLDER (gfx/, gfx/misc/, ach/). The shipped files: make-demo-art data\n";
        return 2;
    }
    if (TTF_Init() != 0)
        return Fail(std::string("the font library does not start: ") + TTF_GetError());
    int status = 0;
    try {
        const std::string folder = argv[1];
        WriteAll(folder);
        std::cout << "make-demo-art: wrote the demo art to " << folder << "\n";
    } catch (const std::exception& error) {
        status = Fail(error.what());
    }
    TTF_Quit();
    return status;
}
