/*
 * Exercises the adventure jigsaw puzzle through its public interface, against files written into a
 * temporary game folder. The fixture writes a 400 x 300 picture made of twelve solid-coloured 100
 * x 100 tiles, a background and a six-puzzle file, then builds the game on a headless 800 x 600
 * surface. The game's host callbacks only record what it asks: the player's freedom to move,
 * scripts woken and achievements unlocked. Helpers turn a tile number into pointer events at a
 * point where that tile actually shows, so tests can pick up, drop and place tiles without knowing
 * the random scatter. Several tests rebuild the game mid-test with MakePuzzle; the rebuilt game
 * reports into the same recorders, so their lists keep growing across rebuilds.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "common/random.h"
#include "game/adventure/puzzle_game.h"
#include "game/adventure/puzzle_pad.h"
#include "platform/input.h"
#include "platform/render_test_support.h"
#include "platform/surface.h"
#include "support/pad_driver.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::WritePicture;

// Expected outline colour of loose tiles (blue) and of grid lines where no tile lies (white) in
// the drawing tests.
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Tile k of the 4 x 3 picture (100 x 100 picture pixels each) is filled with this colour.
Rgba TileColor(int k)
{
    // Red rises by 20 and green falls by 15 per tile, so the twelve tiles get distinct colours
    // (red 10 to 230, green 240 to 75) that an exact pixel check can tell apart.
    return Rgba{static_cast<uint8_t>(20 * k + 10), static_cast<uint8_t>(240 - 15 * k), 90, 255};
}

Rgba PicturePixel(int x, int y)
{
    // Chooses the tile by integer division; for example, picture pixel (250, 120) is in row 1,
    // column 2, so it takes TileColor(1 * 4 + 2) = TileColor(6).
    return TileColor((y / 100) * 4 + x / 100);
}

// Puzzle 0: the 400 x 300 picture in 100 x 100 tiles, with a background. Puzzle 1: the same
// picture in four tiles. Puzzles 2 to 4 cannot open: missing picture, no tile size, a tile
// larger than the picture. Puzzle 5 names a picture outside the game folder.
const char* const kPuzzleFile = "[main]\r\nCount=6\r\n"
                                "[0]\r\nImage=pic.png\r\nTW=100\r\nTH=100\r\nBGImage=bg.png\r\n"
                                "Achievement=Puzzle Master\r\n"
                                "[1]\r\nImage=PIC.png\r\nTW=200\r\nTH=150\r\n"
                                "[2]\r\nImage=missing.png\r\nTW=100\r\nTH=100\r\n"
                                "[3]\r\nImage=pic.png\r\n"
                                "[4]\r\nImage=pic.png\r\nTW=500\r\nTH=100\r\n"
                                "[5]\r\nImage=..\\..\\outside.png\r\nTW=100\r\nTH=100\r\n";

// A screen position in pixels, used both for pointer events and for tile corners.
struct Point {
    int x = 0;
    int y = 0;
};

// Fixture shared by the tests: each test starts with the files from SetUp and a game in which no
// puzzle is open.
class PuzzleGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout numbers in the tests assume this size: 80 % of 800 x 600 is 640 x 480, the
        // area the picture is fitted into.
        surface = MakeHeadlessSurface(800, 600);
        // Set before the game is built, because the puzzle file and its pictures are named
        // relative to this folder.
        SetGameFolder(dir.path());
        std::filesystem::create_directories(dir / "p");
        // Colour depends only on the 100 x 100 tile a pixel falls in, so every piece of puzzle 0
        // is one solid colour even after scaling.
        WritePicture(dir / "p/pic.png", 400, 300, PicturePixel);
        // A 50 x 40 checkerboard of 10-pixel squares in two greys, named as puzzle 0's background.
        WritePicture(dir / "p/bg.png", 50, 40, [](int x, int y) {
            return ((x / 10 + y / 10) % 2) ? Rgba{60, 60, 60, 255} : Rgba{30, 30, 30, 255};
        });
        // The puzzle file goes in the subfolder p, where MakePuzzle looks for it.
        testing::WriteFile(dir / "p/p.p", kPuzzleFile);
        // A fixed seed, so the scatter is the same from run to run in every test that does not
        // reseed.
        SeedRandom(7);
        // Built last, after the folder, pictures, puzzle file and seed are all in place.
        puzzle = MakePuzzle();
    }

    // Builds a game whose host callbacks report into the fixture's fields. It takes whichever
    // surface is current at the call, so tests that change the screen size replace the surface
    // first and then rebuild.
    std::unique_ptr<TCPuzzleGame> MakePuzzle()
    {
        TCPuzzleHost host;
        // The game reads and sets the player's freedom to move through these two. The tests check
        // that it is taken away while a puzzle is open and given back on closing.
        host.PlayerCanMove = [this] { return playerCanMove; };
        host.SetPlayerCanMove = [this](bool canMove) { playerCanMove = canMove; };
        // Records each woken script in order, then runs the optional onWake hook, so a test can
        // act from inside the wake the way a resumed script would.
        host.WakeSender = [this](const std::string& id) {
            woken.push_back(id);
            if (onWake)
                onWake(id);
        };
        // Collects every achievement title the game unlocks, in order.
        host.UnlockAchievement = [this](const std::string& title) { unlocked.push_back(title); };
        // The path uses a backslash and is relative to the game folder set in SetUp.
        return std::make_unique<TCPuzzleGame>(host, *surface, "p\\p.p");
    }

    // A point where tile n is the topmost tile drawn (and not under the give-up button), so a
    // release there picks it up when it is loose.
    std::optional<Point> VisiblePoint(int n) const
    {
        // DrawOrder lists tiles from first drawn to last, so any tile after n in it is drawn over
        // n.
        const std::vector<int> order = puzzle->DrawOrder();
        const auto self = std::find(order.begin(), order.end(), n);
        // A tile that is not drawn has no visible point.
        if (self == order.end())
            return std::nullopt;
        // Screen rectangles include the closing zoom, so the search also works while the picture
        // is being magnified.
        const RectF own = puzzle->TileScreenRect(n);
        const Rect button = puzzle->GiveUpButton();
        // Probes every fourth pixel of the tile, top row first. It returns the first probe that is
        // on screen, off the give-up button and under no tile drawn later. A visible strip
        // narrower than the 4-pixel step may be missed.
        for (int y = static_cast<int>(own.Top); y < own.Bottom; y += 4) {
            for (int x = static_cast<int>(own.Left); x < own.Right; x += 4) {
                bool covered = button.Contains(x, y) || x < 0 || y < 0 || x >= surface->Width() ||
                               y >= surface->Height();
                // Stops at the first later tile that covers the probe.
                for (auto above = self + 1; above != order.end() && !covered; ++above) {
                    const RectF r = puzzle->TileScreenRect(*above);
                    covered = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                }
                if (!covered)
                    return Point{x, y};
            }
        }
        // Every probe was off screen, on the button or under another tile.
        return std::nullopt;
    }

    // Clicks on a visible part of loose tile n. A press and release at one point count as a click,
    // and the click picks the tile up with its top-left corner moved to the pointer.
    void PickUp(int n)
    {
        const std::optional<Point> at = VisiblePoint(n);
        // A failed assertion here ends only this helper; the calling test carries on.
        ASSERT_TRUE(at) << "tile " << n << " is covered";
        puzzle->MouseDownJack(MouseButton::Left, {}, at->x, at->y);
        puzzle->MouseUpJack(MouseButton::Left, {}, at->x, at->y);
        // The click must have picked up exactly tile n and no tile drawn over it.
        ASSERT_EQ(puzzle->HeldTile(), n);
    }

    // Carries the held tile to (x, y) and releases it there.
    void DropAt(int x, int y)
    {
        // Moving first makes the carried tile follow the pointer, so its corner is at (x, y) when
        // the release puts it down; the press in between does nothing while a tile is carried.
        puzzle->MouseMoveJack({}, x, y);
        puzzle->MouseDownJack(MouseButton::Left, {}, x, y);
        puzzle->MouseUpJack(MouseButton::Left, {}, x, y);
    }

    // Drops tile n with its corner 7 right and 3 down from its own cell's corner, inside the cell,
    // so the tile locks and snaps there. For tile 6 of puzzle 0 the cell is (400, 220)-(560, 380),
    // so the drop is at (407, 223).
    void Place(int n)
    {
        PickUp(n);
        const Rect cell = puzzle->CellRect(n);
        DropAt(cell.Left + 7, cell.Top + 3);
    }

    // The index is not checked; it is only meaningful while the game holds at least n + 1 tiles.
    const TCPuzzleSprite& TileNo(int n) const { return puzzle->Tiles()[static_cast<size_t>(n)]; }

    // Declared first, so it is destroyed last, after the surface and the game.
    testing::TempDir dir;
    // Declared before the game, so the game built on it is destroyed first.
    std::unique_ptr<Surface> surface;
    // Stands for the player's own permission to move; it is true unless a test sets it otherwise.
    bool playerCanMove = true;
    std::vector<std::string> woken;
    std::vector<std::string> unlocked;
    // Optional hook run after each wake is recorded; empty unless a test sets it.
    std::function<void(const std::string&)> onWake;
    // Replaced by MakePuzzle in tests that need a fresh game.
    std::unique_ptr<TCPuzzleGame> puzzle;
};

// Reading the file happens at construction and does not open any puzzle.
TEST_F(PuzzleGameTest, ReadsThePuzzleFileWithItsDefaults)
{
    // All six sections are read, including those for puzzles that cannot open.
    ASSERT_EQ(puzzle->Info().size(), 6u);
    const TCPuzzleRecord& first = puzzle->Info()[0];
    EXPECT_EQ(first.Image, "pic.png");
    EXPECT_EQ(first.BGImage, "bg.png");
    EXPECT_EQ(first.TW, 100);
    EXPECT_EQ(first.TH, 100);
    // Keys missing from a section take defaults: no transparency (magenta as the colour if it were
    // used), background centred, not stretched.
    EXPECT_FALSE(first.ImageTrans);
    EXPECT_EQ(first.ImageTransCol, MakeColor(255, 0, 255));
    EXPECT_TRUE(first.BGCenter);
    EXPECT_FALSE(first.BGStretch);
    // Puzzle 3 has no TW key, which reads as 0.
    EXPECT_EQ(puzzle->Info()[3].TW, 0);
    EXPECT_FALSE(puzzle->Active());
}

TEST_F(PuzzleGameTest, OpeningFitsThePictureIntoEightyPercentAndScattersTheTilesOnScreen)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    EXPECT_TRUE(puzzle->Active());
    // 640 / 400 and 480 / 300 are both 1.6, so each 100 x 100 picture tile becomes 160 x 160 on
    // screen.
    EXPECT_DOUBLE_EQ(puzzle->Scale(), 1.6);
    EXPECT_EQ(puzzle->TileWidth(), 160);
    EXPECT_EQ(puzzle->TileHeight(), 160);
    EXPECT_EQ(puzzle->Columns(), 4);
    EXPECT_EQ(puzzle->Rows(), 3);
    // The grid is centred: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    EXPECT_EQ(puzzle->XPos(), 80);
    EXPECT_EQ(puzzle->YPos(), 60);
    // Cells are numbered row by row; cell 6 is row 1, column 2: left 80 + 2 * 160 = 400, top 60 +
    // 160 = 220.
    EXPECT_EQ(puzzle->CellRect(6), (Rect{400, 220, 560, 380}));
    // Opening a puzzle takes away the player's movement.
    EXPECT_FALSE(playerCanMove);

    ASSERT_EQ(puzzle->Tiles().size(), 12u);
    // The picture borders each tile lies on, row by row for the 4 x 3 grid; only the inner tiles 5
    // and 6 touch none.
    const std::vector<TCSpritePosition> edges = {
        spLeft | spTop,    spTop,    spTop,    spTop | spRight,   spLeft, 0u, 0u, spRight,
        spLeft | spBottom, spBottom, spBottom, spRight | spBottom};
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const TCPuzzleSprite& tile = TileNo(n);
        // Tile n belongs to cell n, which Place and the other helpers rely on.
        EXPECT_EQ(tile.PosIndex(), n);
        EXPECT_EQ(tile.Position(), edges[static_cast<size_t>(n)]);
        EXPECT_FALSE(tile.isInPlace);
        // The scatter keeps each 160-wide tile inside the 800-pixel width.
        EXPECT_GE(tile.X, 0);
        EXPECT_LE(tile.X, 639);
        // Between the instruction at the top and the give-up button at the bottom.
        EXPECT_GE(tile.Y, puzzle->LooseArea().Top);
        EXPECT_LE(tile.Y + 160, puzzle->LooseArea().Bottom);
    }
    // The loose area sits strictly inside the screen, leaving room for the instruction above and
    // the give-up button below.
    EXPECT_GT(puzzle->LooseArea().Top, 0);
    EXPECT_LT(puzzle->LooseArea().Bottom, 600);
    EXPECT_LE(puzzle->GiveUpButton().Bottom, 600);
    EXPECT_GE(puzzle->GiveUpButton().Top, puzzle->LooseArea().Bottom);
}

TEST_F(PuzzleGameTest, TheScatterRepeatsForTheSameSeed)
{
    SeedRandom(42);
    ASSERT_TRUE(puzzle->Activate(0, ""));
    // Copied so the comparison is against this scatter and not against the live tile list.
    const std::vector<TCPuzzleSprite> first = puzzle->Tiles();
    // The second game reports into the same recorders; reseeding just before its Activate gives it
    // the same random draws.
    auto other = MakePuzzle();
    SeedRandom(42);
    ASSERT_TRUE(other->Activate(0, ""));
    for (size_t n = 0; n < first.size(); ++n) {
        EXPECT_EQ(other->Tiles()[n].X, first[n].X);
        EXPECT_EQ(other->Tiles()[n].Y, first[n].Y);
    }
}

TEST_F(PuzzleGameTest, APuzzleThatCannotOpenReportsFailureAndChangesNothing)
{
    // -1 and 6 are outside the six records; 2 to 4 fail on the picture or the tile size.
    for (int task : {-1, 2, 3, 4, 6}) {
        SCOPED_TRACE(task);
        EXPECT_FALSE(puzzle->Activate(task, "chest"));
        EXPECT_FALSE(puzzle->Active());
        // A failed open must leave the player free to move.
        EXPECT_TRUE(playerCanMove);
    }
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    // Only one puzzle can be open at a time. The second Activate fails and leaves the first
    // puzzle's task, sender and tiles as they were. Puzzle 1 has 400 / 200 by 300 / 150, that is 2
    // x 2, tiles.
    EXPECT_FALSE(puzzle->Activate(0, "door"));
    EXPECT_EQ(puzzle->ActiveTask(), 1);
    EXPECT_EQ(puzzle->SenderID(), "chest");
    EXPECT_EQ(puzzle->Tiles().size(), 4u);
    // Neither the failures nor the refused second open wake a script.
    EXPECT_TRUE(woken.empty());
}

TEST_F(PuzzleGameTest, AWaitingScriptWhosePuzzleCannotOpenIsWokenAtTheNextUpdate)
{
    puzzle->ActivateForWaitingScript(2, "chest"); // the picture is missing
    EXPECT_FALSE(puzzle->Active());
    EXPECT_TRUE(woken.empty()) << "not before the script has started to wait";
    // The failure reaches the script at the first Update, and only once.
    puzzle->Update(0.02);
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
    puzzle->Update(0.02);
    EXPECT_EQ(woken.size(), 1u);

    // A puzzle that does open is not reported by Update; its script waits until the puzzle closes.
    puzzle->ActivateForWaitingScript(1, "chest");
    EXPECT_TRUE(puzzle->Active());
    puzzle->Update(0.02);
    EXPECT_EQ(woken.size(), 1u) << "an open puzzle wakes its script when it closes";
}

TEST_F(PuzzleGameTest, APictureNameLeavingTheGameFolderIsALoadError)
{
    // A missing picture only makes Activate return false, but a name that leads out of the game
    // folder throws. The game still stays closed and the player free.
    EXPECT_THROW(puzzle->Activate(5, "chest"), LoadError);
    EXPECT_FALSE(puzzle->Active());
    EXPECT_TRUE(playerCanMove);
}

TEST_F(PuzzleGameTest, AMissingPuzzleFileGivesNoPuzzles)
{
    // Removed before the game is built, because the file is read at construction.
    std::filesystem::remove(dir / "p/p.p");
    auto empty = MakePuzzle();
    EXPECT_TRUE(empty->Info().empty());
    // With no records there is nothing to open.
    EXPECT_FALSE(empty->Activate(0, "chest"));
}

// Tile 5 belongs to the cell (240, 220)-(400, 380); its neighbours are cells 4 (left), 1 (above),
// 6 (right) and 9 (below).
TEST_F(PuzzleGameTest, ATileCountsAsPlacedOnlyWithItsCornerInsideItsOwnCell)
{
    // One drop position and the result expected from it.
    struct Case {
        int dx, dy;  // drop point relative to the own cell's corner
        bool placed; // counts as placed
        int snapsTo; // cell it ends on, -1 when it stays at the drop point
    };
    // The own cell covers offsets 0 to 159 on both axes; one pixel beyond lands in a neighbour,
    // which snaps the tile but does not lock it. The grid spans x 80 to 720 and y 60 to 540, so
    // from cell 5's corner (240, 220) an offset of -161 reaches (79, 59), just outside the
    // top-left, and +500 reaches x = 740, past the right edge.
    const std::vector<Case> cases = {
        {0, 0, true, 5},         {159, 159, true, 5}, {159, 0, true, 5},  {0, 159, true, 5},
        {-1, 0, false, 4},       {0, -1, false, 1},   {160, 0, false, 6}, {0, 160, false, 9},
        {-161, -161, false, -1}, // left of the grid, above it: stays where it was put
        {500, 0, false, -1},     // right of the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drop at " << c.dx << ", " << c.dy);
        // A fresh game for each case, because every drop changes the board; the seed is not reset,
        // so each case has its own scatter, which PickUp copes with.
        puzzle = MakePuzzle();
        ASSERT_TRUE(puzzle->Activate(0, "chest"));
        const Rect own = puzzle->CellRect(5);
        PickUp(5);
        EXPECT_FALSE(TileNo(5).isInPlace);
        DropAt(own.Left + c.dx, own.Top + c.dy);
        EXPECT_EQ(puzzle->HeldTile(), -1);
        EXPECT_EQ(TileNo(5).isInPlace, c.placed);
        if (c.snapsTo >= 0) {
            EXPECT_EQ(TileNo(5).X, puzzle->CellRect(c.snapsTo).Left);
            EXPECT_EQ(TileNo(5).Y, puzzle->CellRect(c.snapsTo).Top);
        } else {
            // Where it was put, as far as the screen lets the whole tile show.
            EXPECT_EQ(TileNo(5).X, std::min(own.Left + c.dx, 800 - 160));
            // Only X is limited: for the +500 case, 240 + 500 = 740 becomes 800 - 160 = 640, while
            // the (79, 59) drop already lies on screen and is kept.
            EXPECT_EQ(TileNo(5).Y, own.Top + c.dy);
        }
        // No single drop finishes a twelve-tile puzzle.
        EXPECT_FALSE(puzzle->Finished());
    }
}

TEST_F(PuzzleGameTest, PickingUpMovesTheCornerToThePointer)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    const std::optional<Point> at = VisiblePoint(11);
    ASSERT_TRUE(at);
    // A release with the right button also picks a tile up, even without a press before it.
    puzzle->MouseUpJack(MouseButton::Right, {}, at->x, at->y);
    EXPECT_EQ(puzzle->HeldTile(), 11);
    EXPECT_EQ(TileNo(11).X, at->x);
    EXPECT_EQ(TileNo(11).Y, at->y);
    EXPECT_EQ(puzzle->DrawOrder().back(), 11) << "the carried tile is drawn over every other";
    // The corner follows the pointer itself, not the point where the tile was grabbed.
    puzzle->MouseMoveJack({}, 3, 4);
    EXPECT_EQ(TileNo(11).X, 3);
    EXPECT_EQ(TileNo(11).Y, 4);
    // While a tile is carried a press does nothing; only the release puts the tile down.
    puzzle->MouseDownJack(MouseButton::Left, {}, 3, 4);
    EXPECT_EQ(puzzle->HeldTile(), 11);
}

// The table of what a drop does. Cells: 5 is tile 5's own, 6 another's.
TEST_F(PuzzleGameTest, ADropLocksOnItsOwnCellSwapsWithALooseTileAndNeverLandsOnALockedOne)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    // Cell 5 belongs to tile 5 and cell 6 to tile 6.
    const Rect cell5 = puzzle->CellRect(5);
    const Rect cell6 = puzzle->CellRect(6);

    // Tile 7 into cell 6 (not its own): it snaps there, loose.
    PickUp(7);
    // A drop on another tile's empty cell snaps to that cell's corner but leaves the tile loose.
    DropAt(cell6.Left + 20, cell6.Top + 20);
    EXPECT_EQ(TileNo(7).X, cell6.Left);
    EXPECT_FALSE(TileNo(7).isInPlace);

    // Tile 6 dropped on its own cell, where 7 lies: 6 locks, 7 goes to where 6 came from.
    const Point origin6{TileNo(6).X, TileNo(6).Y};
    // origin6 is where 6 lay before it was picked up; the loose tile 7 found in 6's cell is sent
    // there.
    PickUp(6);
    DropAt(cell6.Left + 5, cell6.Top + 5);
    EXPECT_TRUE(TileNo(6).isInPlace);
    EXPECT_EQ(TileNo(6).X, cell6.Left);
    EXPECT_EQ(TileNo(7).X, origin6.x);
    EXPECT_EQ(TileNo(7).Y, origin6.y);
    EXPECT_FALSE(TileNo(7).isInPlace);

    // A locked tile cannot be picked up: a release on it picks nothing, or a loose tile above.
    const std::optional<Point> onSix = [&]() -> std::optional<Point> {
        // Finds a point in cell 6 that no tile other than 6 covers, whether drawn above or below
        // it, so a release there can only concern tile 6.
        for (int y = cell6.Top; y < cell6.Bottom; y += 4)
            for (int x = cell6.Left; x < cell6.Right; x += 4) {
                bool free = true;
                for (int n : puzzle->DrawOrder()) {
                    const RectF r = puzzle->TileScreenRect(n);
                    free = free && (n == 6 || !(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom));
                }
                if (free)
                    return Point{x, y};
            }
        return std::nullopt;
    }();
    ASSERT_TRUE(onSix) << "some of the locked tile shows";
    // A full click on the locked tile.
    puzzle->MouseDownJack(MouseButton::Left, {}, onSix->x, onSix->y);
    puzzle->MouseUpJack(MouseButton::Left, {}, onSix->x, onSix->y);
    EXPECT_EQ(puzzle->HeldTile(), -1);
    EXPECT_TRUE(TileNo(6).isInPlace);

    // Tile 5 dropped on the locked cell 6 goes back where it came from.
    const Point origin5{TileNo(5).X, TileNo(5).Y};
    // A tile dropped on a locked cell goes back to where it was picked up, and the locked tile
    // stays put.
    PickUp(5);
    DropAt(cell6.Left + 30, cell6.Top + 30);
    EXPECT_EQ(TileNo(5).X, origin5.x);
    EXPECT_EQ(TileNo(5).Y, origin5.y);
    EXPECT_EQ(TileNo(6).X, cell6.Left);

    // Tile 8 into cell 5, then tile 5 dropped on cell 4 where nothing lies, then tile 4 swaps
    // with 8 by being dropped on cell 5: 8 goes where 4 was; 4 snaps loose into cell 5.
    PickUp(8);
    // Tile 8 now lies loose in cell 5, which is not its own.
    DropAt(cell5.Left + 1, cell5.Top + 1);
    const Point origin4{TileNo(4).X, TileNo(4).Y};
    PickUp(4);
    // Dropping tile 4 on the loose 8 swaps them; cell 5 is not 4's own either, so 4 stays loose.
    DropAt(cell5.Left + 50, cell5.Top + 50);
    EXPECT_EQ(TileNo(4).X, cell5.Left);
    EXPECT_FALSE(TileNo(4).isInPlace);
    EXPECT_EQ(TileNo(8).X, origin4.x);
    EXPECT_EQ(TileNo(8).Y, origin4.y);
    // No two tiles ever share a cell.
    for (int cell = 0; cell < 12; ++cell) {
        // Counts the tiles whose corner sits exactly on this cell's corner.
        int count = 0;
        for (int n = 0; n < 12; ++n)
            count += TileNo(n).X == puzzle->CellRect(cell).Left && TileNo(n).Y == puzzle->CellRect(cell).Top;
        EXPECT_LE(count, 1) << "cell " << cell;
    }
}

// However the tiles are scattered and moved about between the cells, every loose tile shows
// some of itself on the screen, where it can be picked up.
TEST_F(PuzzleGameTest, LooseTilesAreAlwaysVisibleOnTheScreen)
{
    // Each loose tile must lie wholly on screen and show at least one probe point; placed tiles
    // are skipped.
    const auto expectAllVisible = [&] {
        for (int n = 0; n < static_cast<int>(puzzle->Tiles().size()); ++n) {
            if (TileNo(n).isInPlace)
                continue;
            const RectF r = puzzle->TileScreenRect(n);
            EXPECT_GE(r.Left, 0) << n;
            EXPECT_GE(r.Top, 0) << n;
            EXPECT_LE(r.Right, surface->Width()) << n;
            EXPECT_LE(r.Bottom, surface->Height()) << n;
            EXPECT_TRUE(VisiblePoint(n)) << "tile " << n << " is hidden";
        }
    };
    // Three screen sizes with eight seeds each: twenty-four separate boards.
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080}}) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << " seed " << seed);
            // The surface is replaced before the game is rebuilt so the game fits the new size.
            // The seed is set after building and before Activate, which draws the scatter.
            surface = MakeHeadlessSurface(width, height);
            puzzle = MakePuzzle();
            SeedRandom(seed);
            ASSERT_TRUE(puzzle->Activate(0, "chest"));
            expectAllVisible();
            // Every tile into the cell of the next one, then tiles placed one by one: the
            // moves that once left pieces under placed ones.
            for (int n = 0; n < 12; ++n) {
                // Each tile goes loose into the next tile's cell: tiles 0 to 10 into cells 1 to
                // 11, and tile 11 into cell 0.
                PickUp(n);
                const Rect target = puzzle->CellRect((n + 1) % 12);
                DropAt(target.Left + 2, target.Top + 2);
                expectAllVisible();
            }
            // Skips tiles already locked and stops as soon as the puzzle reports it is finished.
            for (int n = 0; n < 12 && !puzzle->Finished(); ++n) {
                if (TileNo(n).isInPlace)
                    continue;
                Place(n);
                expectAllVisible();
            }
            // Every tile, the rotated ones included, could be placed by hand.
            EXPECT_TRUE(puzzle->Finished());
        }
    }
}

TEST_F(PuzzleGameTest, ATileIsAlsoDraggedByPressMoveAndRelease)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    const std::optional<Point> at = VisiblePoint(5);
    ASSERT_TRUE(at);
    // A press on its own picks up a loose tile.
    puzzle->MouseDownJack(MouseButton::Left, {}, at->x, at->y);
    EXPECT_EQ(puzzle->HeldTile(), 5) << "the press picks it up";
    const Rect own = puzzle->CellRect(5);
    // Makes the move long enough to count as a drag: more than 8 pixels summed over both axes. The
    // shaky click below moves exactly 8.
    ASSERT_GT(std::abs(own.Left + 7 - at->x) + std::abs(own.Top + 3 - at->y), 8);
    puzzle->MouseMoveJack({}, own.Left + 7, own.Top + 3);
    // The release after the drag drops the tile with its corner inside its own cell.
    puzzle->MouseUpJack(MouseButton::Left, {}, own.Left + 7, own.Top + 3);
    EXPECT_EQ(puzzle->HeldTile(), -1) << "the release after the drag puts it down";
    EXPECT_TRUE(TileNo(5).isInPlace);

    // A hand that shakes a little while clicking still clicks: the tile stays carried.
    const std::optional<Point> other = VisiblePoint(6);
    ASSERT_TRUE(other);
    puzzle->MouseDownJack(MouseButton::Left, {}, other->x, other->y);
    // Released 4 right and 4 up from the press: still a click, so the tile stays carried.
    puzzle->MouseUpJack(MouseButton::Left, {}, other->x + 4, other->y - 4);
    EXPECT_EQ(puzzle->HeldTile(), 6);
    const Rect cell = puzzle->CellRect(6);
    // Dropped on its own cell's corner area, so it locks.
    DropAt(cell.Left + 1, cell.Top + 1);
    EXPECT_EQ(puzzle->HeldTile(), -1);
    EXPECT_TRUE(TileNo(6).isInPlace);
}

TEST_F(PuzzleGameTest, ReleasingOverNoTilePicksNothingUp)
{
    ASSERT_TRUE(puzzle->Activate(1, "chest")); // four tiles only
    // Scans the screen on a 5-pixel grid, releases at the first point on none of the four tiles,
    // and ends the test there.
    for (int y = 0; y < 600; y += 5) {
        for (int x = 0; x < 800; x += 5) {
            bool onTile = false;
            for (int n = 0; n < 4; ++n) {
                const RectF r = puzzle->TileScreenRect(n);
                onTile = onTile || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
            }
            if (!onTile) {
                puzzle->MouseUpJack(MouseButton::Left, {}, x, y);
                EXPECT_EQ(puzzle->HeldTile(), -1);
                return;
            }
        }
    }
    // Reached only if the four tiles covered every probe.
    FAIL() << "no free point on the screen";
}

// Whether the player could move before the puzzle opened; closing must give back exactly that.
struct SolveCase {
    bool couldMove;
};

// Runs the solve test once for each SolveCase value.
class PuzzleSolveTest : public PuzzleGameTest, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(PuzzleSolveTest, SolvingZoomsForFiveSecondsThenClosesAndWakesTheScriptOnce)
{
    playerCanMove = GetParam().couldMove;
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    EXPECT_FALSE(playerCanMove);
    // Finished becomes true only with the twelfth tile.
    for (int n = 0; n < 12; ++n) {
        Place(n);
        ASSERT_TRUE(TileNo(n).isInPlace);
        EXPECT_EQ(puzzle->Finished(), n == 11);
    }
    // Clicks after the last tile do nothing.
    const Rect cell = puzzle->CellRect(3);
    // A release on a locked tile after the end picks nothing up.
    puzzle->MouseUpJack(MouseButton::Left, {}, cell.Left + 10, cell.Top + 10);
    EXPECT_EQ(puzzle->HeldTile(), -1);
    EXPECT_TRUE(TileNo(3).isInPlace);

    // The zoom falls by 1/16 per second of Update time. After frame f of 0.1 s it is 1 - 0.1 f /
    // 16, so after 50 frames (5 s) it is 1 - 5 / 16 = 0.6875.
    for (int frame = 1; frame <= 50; ++frame) {
        puzzle->Update(0.1);
        EXPECT_NEAR(puzzle->Zoom(), 1 - 0.1 * frame / 16, 1e-9);
    }
    EXPECT_NEAR(puzzle->Zoom(), 0.6875, 1e-9);
    EXPECT_TRUE(puzzle->Active()) << "closes only after more than five seconds";
    EXPECT_TRUE(woken.empty());
    EXPECT_FALSE(playerCanMove);

    // The extra 0.01 s goes past five seconds. The game closes, clears its tiles, gives back the
    // permission from before opening and wakes the sender.
    puzzle->Update(0.01);
    EXPECT_FALSE(puzzle->Active());
    EXPECT_TRUE(puzzle->Tiles().empty());
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
    EXPECT_EQ(playerCanMove, GetParam().couldMove);
    // A long Update after closing wakes nobody a second time.
    puzzle->Update(10);
    EXPECT_EQ(woken.size(), 1u);
}

// Covers both the player who could move before opening and the one who could not.
INSTANTIATE_TEST_SUITE_P(PlayerPermission, PuzzleSolveTest,
                         ::testing::Values(SolveCase{true}, SolveCase{false}));

TEST_F(PuzzleGameTest, TheZoomMagnifiesTheTilesAboutTheScreenCentre)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    for (int n = 0; n < 12; ++n)
        Place(n);
    // 3.2 s of shrinking: 1 - 3.2 / 16 = 0.8.
    puzzle->Update(3.2);                           // zoom 0.8
    // A screen coordinate is centre + (world - centre) / zoom; left (80 - 400) / 0.8 + 400 = 0,
    // right (240 - 400) / 0.8 + 400 = 200, and the same on the vertical axis about 300.
    const RectF first = puzzle->TileScreenRect(0); // world (80, 60) - (240, 220)
    EXPECT_NEAR(first.Left, 0, 1e-9);
    EXPECT_NEAR(first.Top, 0, 1e-9);
    EXPECT_NEAR(first.Right, 200, 1e-9);
    EXPECT_NEAR(first.Bottom, 200, 1e-9);
}

TEST_F(PuzzleGameTest, CtrlLThreeTimesSolvesThePuzzle)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    // A tile is carried when the shortcut fires, to show that the shortcut puts it down.
    PickUp(4);
    const ShiftState ctrl{.ctrl = true};
    // Only Ctrl+L counts, and the plain L and Ctrl+K in between do not reset the count: the third
    // Ctrl+L comes at the fifth key.
    puzzle->KeyDownJack(key::Letter('L'), ctrl);
    puzzle->KeyDownJack(key::Letter('L'), {}); // without Ctrl it does not count
    puzzle->KeyDownJack(key::Letter('K'), ctrl);
    puzzle->KeyDownJack(key::Letter('L'), ctrl);
    EXPECT_FALSE(puzzle->Finished());
    EXPECT_EQ(puzzle->HeldTile(), 4);

    puzzle->KeyDownJack(key::Letter('L'), ctrl);
    EXPECT_TRUE(puzzle->Finished());
    EXPECT_EQ(puzzle->HeldTile(), -1);
    for (int n = 0; n < 12; ++n) {
        EXPECT_TRUE(TileNo(n).isInPlace);
        EXPECT_EQ(TileNo(n).X, puzzle->CellRect(n).Left);
        EXPECT_EQ(TileNo(n).Y, puzzle->CellRect(n).Top);
    }
    // After the finish, moving the pointer no longer moves tile 4, which was carried before.
    puzzle->MouseMoveJack({}, 5, 5);
    EXPECT_EQ(TileNo(4).X, puzzle->CellRect(4).Left);

    // 5.5 s is past the five-second closing zoom.
    puzzle->Update(5.5);
    EXPECT_FALSE(puzzle->Active());
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});

    // The count starts afresh with the next puzzle.
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    // A single Ctrl+L after reopening is not the third.
    puzzle->KeyDownJack(key::Letter('L'), ctrl);
    EXPECT_FALSE(puzzle->Finished());
}

TEST_F(PuzzleGameTest, AScriptWokenByTheClosingPuzzleMayOpenTheNextOne)
{
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    // Reopens a puzzle from inside the wake, as a resumed script might. The hook clears itself
    // first, so the second close does not reopen again.
    onWake = [this](const std::string&) {
        onWake = nullptr;
        EXPECT_TRUE(playerCanMove) << "the player is free again before the script goes on";
        EXPECT_TRUE(puzzle->Activate(0, "door"));
    };
    // Puzzle 1 is solved by the shortcut; Update(6) runs past the zoom and closes it.
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->Update(6);
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
    ASSERT_TRUE(puzzle->Active());
    EXPECT_EQ(puzzle->ActiveTask(), 0);
    EXPECT_EQ(puzzle->SenderID(), "door");
    EXPECT_FALSE(puzzle->Finished());
    // The puzzle opened from inside the wake takes movement away again.
    EXPECT_FALSE(playerCanMove);

    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->Update(6);
    // Closing the second puzzle wakes its own sender and frees the player.
    EXPECT_EQ(woken, (std::vector<std::string>{"chest", "door"}));
    EXPECT_TRUE(playerCanMove);
}

TEST_F(PuzzleGameTest, SaveAndLoadMidPuzzleRestoreTheTilesAndLockThoseOnTheirCells)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    Place(2);
    // Tile 7 is left carried at (333, 222) to show that a carried tile is saved where it hangs.
    PickUp(7);
    puzzle->MouseMoveJack({}, 333, 222);
    StringList saved;
    puzzle->Save(saved);
    // Active holds the open puzzle's number, CouldMove the permission to give back, Sender the
    // script to wake, and x<n>/y<n> each tile's corner.
    EXPECT_EQ(getConfigValue(saved, "puzzle", "Active"), "0");
    EXPECT_EQ(getConfigValue(saved, "puzzle", "CouldMove"), "1");
    EXPECT_EQ(getConfigValue(saved, "puzzle", "Sender"), "chest");
    EXPECT_EQ(getConfigValue(saved, "puzzle", "x7"), "333");
    EXPECT_EQ(getConfigValue(saved, "puzzle", "y7"), "222");
    // Copied before the game is replaced, for comparison after loading.
    const std::vector<TCPuzzleSprite> before = puzzle->Tiles();

    // A fresh level resumes: the player's own state says it may move until the puzzle opens.
    puzzle = MakePuzzle();
    playerCanMove = true;
    // Positions come from the save, not from a new scatter, so this seed has no effect on them.
    SeedRandom(99);
    puzzle->Load(saved);
    ASSERT_TRUE(puzzle->Active());
    EXPECT_EQ(puzzle->ActiveTask(), 0);
    EXPECT_EQ(puzzle->SenderID(), "chest");
    EXPECT_FALSE(playerCanMove);
    // Nothing is carried after loading, and only the tile lying on its own cell, tile 2, is locked
    // again.
    EXPECT_EQ(puzzle->HeldTile(), -1);
    for (size_t n = 0; n < before.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(puzzle->Tiles()[n].X, before[n].X);
        EXPECT_EQ(puzzle->Tiles()[n].Y, before[n].Y);
        EXPECT_EQ(puzzle->Tiles()[n].isInPlace, n == 2);
    }
    // Loading an open puzzle does not wake its script.
    EXPECT_TRUE(woken.empty());

    // The saved permission is what the player gets back when the puzzle closes.
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    // Closing gives back the saved CouldMove=1 and wakes the saved sender.
    puzzle->Update(6);
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
    EXPECT_TRUE(playerCanMove);
}

TEST_F(PuzzleGameTest, GivingUpIsOfferedOnScreenAsksFirstAndEarnsNoAchievement)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    const Rect button = puzzle->GiveUpButton();
    ASSERT_FALSE(button.IsEmpty());
    // Press and release at a rectangle's centre, the way a player clicks a button.
    const auto click = [&](const Rect& r) {
        puzzle->MouseDownJack(MouseButton::Left, {}, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
        puzzle->MouseUpJack(MouseButton::Left, {}, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    };
    // The first click only asks, and picks up no tile.
    click(button);
    EXPECT_TRUE(puzzle->AskingToGiveUp());
    EXPECT_EQ(puzzle->HeldTile(), -1);
    click(puzzle->GiveUpNoButton());
    EXPECT_FALSE(puzzle->AskingToGiveUp());
    EXPECT_FALSE(puzzle->Finished());

    click(button);
    puzzle->KeyDownJack(27, {}); // Escape: no
    EXPECT_FALSE(puzzle->AskingToGiveUp());
    EXPECT_FALSE(puzzle->Finished());

    // One tile is placed by hand first, so the test also shows that giving up locks all the other
    // tiles.
    Place(3);
    click(button);
    // Yes finishes the puzzle with every tile in place, but marks it as given up and unlocks
    // nothing.
    click(puzzle->GiveUpYesButton());
    EXPECT_TRUE(puzzle->Finished());
    EXPECT_TRUE(puzzle->GaveUp());
    for (int n = 0; n < 12; ++n)
        EXPECT_TRUE(TileNo(n).isInPlace);
    // A given-up puzzle closes and wakes its script like a solved one.
    puzzle->Update(6);
    EXPECT_FALSE(puzzle->Active());
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
    EXPECT_TRUE(unlocked.empty());

    // Ctrl+L three times gives up too, without the achievement.
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    // The given-up mark is cleared when the puzzle reopens.
    EXPECT_FALSE(puzzle->GaveUp());
    for (int i = 0; i < 3; ++i)
        puzzle->KeyDownJack(key::Letter('L'), {.ctrl = true});
    EXPECT_TRUE(puzzle->GaveUp());
    EXPECT_TRUE(unlocked.empty());
    // Closes this puzzle before the next Activate, which fails while a puzzle is open.
    puzzle->Update(6);

    // Solved by hand, it is earned, once.
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    for (int n = 0; n < 12; ++n)
        Place(n);
    EXPECT_TRUE(puzzle->Finished());
    EXPECT_FALSE(puzzle->GaveUp());
    // The title comes from puzzle 0's Achievement key and is unlocked as the last tile locks,
    // before any Update.
    EXPECT_EQ(unlocked, std::vector<std::string>{"Puzzle Master"});
    click(button); // gone once finished
    EXPECT_FALSE(puzzle->AskingToGiveUp());

    // Saved while the finished picture grows, loaded: it closes again, earning nothing more.
    StringList saved;
    // Saved during the closing zoom; loading brings back a finished puzzle without unlocking the
    // achievement again.
    puzzle->Save(saved);
    puzzle = MakePuzzle();
    puzzle->Load(saved);
    EXPECT_TRUE(puzzle->Finished());
    EXPECT_EQ(unlocked.size(), 1u);
    // A puzzle without an achievement awards none.
    puzzle->Update(6);
    // Puzzle 1 has no Achievement key; the Update above closed the loaded puzzle first.
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    for (int n = 0; n < 4; ++n)
        Place(n);
    EXPECT_TRUE(puzzle->Finished());
    EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(PuzzleGameTest, LoadingWithoutAnOpenPuzzleLeavesItClosed)
{
    // Both an empty save and Active=-1 leave the game closed and the player's permission
    // untouched, even with CouldMove=0.
    for (const StringList& saved : {StringList{}, StringList{"[puzzle]", "Active=-1", "CouldMove=0"}}) {
        puzzle->Load(saved);
        EXPECT_FALSE(puzzle->Active());
        EXPECT_TRUE(playerCanMove);
    }
    StringList closed;
    // A closed game saves Active=-1, and its Sender and tile keys read back empty.
    puzzle->Save(closed);
    EXPECT_EQ(getConfigValue(closed, "puzzle", "Active"), "-1");
    EXPECT_EQ(getConfigValue(closed, "puzzle", "Sender"), "");
    EXPECT_EQ(getConfigValue(closed, "puzzle", "x0"), "");
}

TEST_F(PuzzleGameTest, LoadingClosesAnOpenPuzzleWithoutWakingItsScript)
{
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    // Loading replaces the open puzzle without waking its script, and takes movement from the
    // saved CouldMove.
    puzzle->Load(StringList{"[puzzle]", "Active=-1", "CouldMove=1"});
    EXPECT_FALSE(puzzle->Active());
    EXPECT_TRUE(woken.empty());
    EXPECT_TRUE(playerCanMove);
}

TEST_F(PuzzleGameTest, ASavedPuzzleThatCanNoLongerOpenWakesItsScript)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    StringList saved;
    puzzle->Save(saved);
    // Removing the picture after saving makes the saved puzzle fail to open on load.
    std::filesystem::remove(dir / "p/pic.png");
    puzzle = MakePuzzle();
    puzzle->Load(saved);
    EXPECT_FALSE(puzzle->Active());
    // The script is woken during Load itself, before any Update.
    EXPECT_EQ(woken, std::vector<std::string>{"chest"});
}

TEST_F(PuzzleGameTest, AMalformedTilePositionIsALoadErrorAndLeavesThePuzzleClosed)
{
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    StringList saved;
    puzzle->Save(saved);
    // A y value for tile 2 that is not a number.
    writeConfigValue(saved, "puzzle", "y2", "left");
    puzzle = MakePuzzle();
    playerCanMove = true;
    try {
        puzzle->Load(saved);
        FAIL() << "no error";
    } catch (const LoadError& error) {
        // The error names the section and key that could not be read.
        EXPECT_EQ(error.section(), "puzzle");
        EXPECT_EQ(error.key(), "y2");
    }
    // The failed load leaves no puzzle open and the player still free.
    EXPECT_FALSE(puzzle->Active());
    EXPECT_TRUE(playerCanMove);
}

// A hand-edited save may put a tile anywhere; the tile comes back onto the screen, where its
// edges can be computed and it can be dragged.
TEST_F(PuzzleGameTest, SavedTilePositionsBeyondTheScreenAreBroughtBack)
{
    ASSERT_TRUE(puzzle->Activate(1, "chest"));
    StringList saved;
    puzzle->Save(saved);
    // The extremes of a 32-bit int on both axes.
    writeConfigValue(saved, "puzzle", "x0", "2147483647");
    writeConfigValue(saved, "puzzle", "y0", "-2147483648");
    puzzle = MakePuzzle();
    puzzle->Load(saved);
    ASSERT_TRUE(puzzle->Active());
    const TCPuzzleSprite& tile = puzzle->Tiles()[0];
    // The tile is brought back so that it lies wholly on screen horizontally and below the top
    // edge.
    EXPECT_GE(tile.X, 0);
    EXPECT_GE(tile.Y, 0);
    EXPECT_LE(tile.X + puzzle->CellRect(0).Width(), surface->Width());
    // Moving the pointer and running Update with the brought-back position must go through without
    // an error.
    puzzle->MouseMoveJack({}, 10, 10);
    puzzle->Update(0.1);
}

TEST_F(PuzzleGameTest, DestroyingAnOpenPuzzleWakesNobody)
{
    ASSERT_TRUE(puzzle->Activate(0, "chest"));
    // Destroying the game while a puzzle is open wakes no script.
    puzzle.reset();
    EXPECT_TRUE(woken.empty());
}

// Puts tiles where the test wants them through the save data.
StringList SaveWithTiles(const std::vector<Point>& corners)
{
    // Active=0 opens puzzle 0 on load and CouldMove=1 is the permission to give back; each Point
    // becomes tile n's x<n>/y<n>, and tiles past the list get no keys.
    StringList saved{"[puzzle]", "Active=0", "CouldMove=1"};
    for (size_t n = 0; n < corners.size(); ++n) {
        writeConfigValue(saved, "puzzle", "x" + std::to_string(n), std::to_string(corners[n].x));
        writeConfigValue(saved, "puzzle", "y" + std::to_string(n), std::to_string(corners[n].y));
    }
    return saved;
}

TEST_F(PuzzleGameTest, DrawsTheGridAndOutlinesLooseTilesThickOnThePictureBorder)
{
    // 640 + 160 = 800 and 440 + 160 = 600, so the stack exactly fills the bottom-right 160 x 160
    // of the screen.
    std::vector<Point> corners(12, Point{640, 440}); // stacked in the bottom-right corner
    corners[0] = {0, 0};                             // top-left piece: thick left and top
    corners[5] = {0, 300};                           // inner piece: thin everywhere
    puzzle->Load(SaveWithTiles(corners));
    ASSERT_TRUE(puzzle->Active());
    // Ten tiles share that corner; the release picks the one drawn last.
    puzzle->MouseUpJack(MouseButton::Left, {}, 700, 500); // topmost of the stack is 11
    ASSERT_EQ(puzzle->HeldTile(), 11);
    // Moving 11 away leaves tile 10 at the top of the stack.
    DropAt(799, 599); // off the grid; the tile is now partly off screen
    surface->Clear({});
    // A full frame: begin, draw the puzzle, end, then flip before pixels are read.
    surface->BeginScene();
    puzzle->Draw();
    surface->EndScene();
    surface->Flip();
    // The frame is also written to the temp folder, where it can be looked at.
    ASSERT_TRUE(surface->SaveScreenshot(std::filesystem::temp_directory_path() / "kelvane_puzzle.png"));

    // Tile 0 at (0, 0), 160 x 160: thick blue on the left and top, thin on the right and bottom.
    EXPECT_EQ(surface->PixelAt(2, 80), kBlue);
    // Sides on the picture border get a 3-pixel outline (x 0 to 2 blue, x 3 tile colour). Inner
    // sides get a 1-pixel outline inside the tile: x 159 is blue and x 158 is tile colour.
    EXPECT_EQ(surface->PixelAt(80, 2), kBlue);
    EXPECT_EQ(surface->PixelAt(3, 80), TileColor(0));
    EXPECT_EQ(surface->PixelAt(159, 80), kBlue);
    EXPECT_EQ(surface->PixelAt(158, 80), TileColor(0));
    EXPECT_EQ(surface->PixelAt(80, 158), TileColor(0));
    // Tile 5 at (0, 300): one pixel of blue on every side.
    EXPECT_EQ(surface->PixelAt(0, 380), kBlue);
    // Tile 5 touches no picture border, so its left outline is only the column x = 0.
    EXPECT_EQ(surface->PixelAt(1, 380), TileColor(5));
    EXPECT_EQ(surface->PixelAt(80, 300), kBlue);
    EXPECT_EQ(surface->PixelAt(80, 301), TileColor(5));
    // A grid line where no tile lies: cell 6 spans (400, 220)-(560, 380).
    EXPECT_EQ(surface->PixelAt(400, 300), kWhite);
    // x = 400 is cell 6's left edge and y = 220 its top; both show white where no tile covers
    // them.
    EXPECT_EQ(surface->PixelAt(480, 220), kWhite);

    // A placed tile has no outline.
    const auto place = [&](int n) {
        // Drops exactly on the cell corner, offset 0, which still counts as inside the cell.
        PickUp(n);
        const Rect cell = puzzle->CellRect(n);
        DropAt(cell.Left, cell.Top);
        ASSERT_TRUE(TileNo(n).isInPlace);
    };
    place(10); // the top of the stack; its cell spans (400, 380)-(560, 540)
    surface->Clear({});
    surface->BeginScene();
    puzzle->Draw();
    surface->EndScene();
    surface->Flip();
    // Cell 10 is row 2, column 2, with its corner at (80 + 320, 60 + 320) = (400, 380). Its edge
    // pixels and far corner show the tile colour, with no outline.
    EXPECT_EQ(surface->PixelAt(400, 460), TileColor(10));
    EXPECT_EQ(surface->PixelAt(480, 380), TileColor(10));
    EXPECT_EQ(surface->PixelAt(559, 539), TileColor(10));
}

TEST_F(PuzzleGameTest, DrawsNothingWhileClosed)
{
    // A clear colour the game would have to draw over; the centre still shows it.
    surface->Clear({10, 20, 30, 255});
    surface->BeginScene();
    puzzle->Draw();
    surface->EndScene();
    surface->Flip();
    EXPECT_EQ(surface->PixelAt(400, 300), (Rgba{10, 20, 30, 255}));
}

// ---------------------------------------------------------------------------------------------
// By controller, on SDL's virtual pad.

class PuzzlePadTest : public PuzzleGameTest {
protected:
    // Opens the four-tile puzzle 1 and builds a pad driver. The driver passes pad events to the
    // game, and each frame it updates the game by 1/60 s and draws it.
    void Open()
    {
        ASSERT_TRUE(puzzle->Activate(1, "chest"));
        // The previous driver is released before the next one is made.
        driver.reset();
        driver = std::make_unique<testing::PadDriver>(
            *surface, [this](const InputEvent& event) { puzzle->PadJack(event); },
            [this] {
                puzzle->Update(1.0 / 60);
                surface->BeginScene();
                puzzle->Draw();
                surface->EndScene();
            });
        // SDL's last error explains a driver that did not become ready.
        ASSERT_TRUE(driver->Ready()) << SDL_GetError();
    }
    // Steps the cursor towards a cell with the D-pad until it stands on it.
    void MoveCursorTo(const Rect& cell)
    {
        // Uses at most 20 D-pad presses. Each press goes along the axis with the larger distance
        // from the cursor to the cell's centre, vertical on a tie, and the loop stops once the
        // cursor's area is the cell.
        for (int step = 0; step < 20 && puzzle->Pad().CursorArea() != cell; ++step) {
            const int dx = (cell.Left + cell.Right) / 2 - puzzle->Pad().CursorX();
            const int dy = (cell.Top + cell.Bottom) / 2 - puzzle->Pad().CursorY();
            if (std::abs(dy) >= std::abs(dx))
                driver->Play(dy < 0 ? "Up" : "Down");
            else
                driver->Play(dx < 0 ? "Left" : "Right");
        }
        // Fails if 20 presses were not enough to reach the cell.
        ASSERT_EQ(puzzle->Pad().CursorArea(), cell);
    }
    int TileUnderCursor() const
    {
        // Checks tiles from the highest number down and returns the first whose screen rectangle
        // holds the cursor, or -1; the order is by tile number, not by DrawOrder.
        for (int n = static_cast<int>(puzzle->Tiles().size()) - 1; n >= 0; --n) {
            const RectF r = puzzle->TileScreenRect(n);
            if (puzzle->Pad().CursorX() >= r.Left && puzzle->Pad().CursorX() < r.Right &&
                puzzle->Pad().CursorY() >= r.Top && puzzle->Pad().CursorY() < r.Bottom)
                return n;
        }
        return -1;
    }

    // Made again by Open for every freshly built game.
    std::unique_ptr<testing::PadDriver> driver;
};

TEST_F(PuzzlePadTest, ACarriesThePieceUnderTheCursorToTheCellItIsPutDownIn)
{
    struct Case {
        bool ownCell; // put down in its own cell, or in the next one
        bool placed;
    };
    // Putting the piece down in its own cell locks it; putting it in the next cell of the 2 x 2
    // grid, (piece + 1) % 4, only snaps it.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.ownCell);
        puzzle = MakePuzzle();
        Open();
        // The cursor starts on a piece still to be placed.
        const int piece = TileUnderCursor();
        // A piece must lie under the cursor right after opening.
        ASSERT_GE(piece, 0);
        // A picks up the piece under the cursor.
        driver->Play("A");
        ASSERT_EQ(puzzle->HeldTile(), piece);
        // The carried piece hangs from the cursor as from the pointer, also as it moves.
        EXPECT_EQ(TileNo(piece).X, puzzle->Pad().CursorX());
        const Rect cell = puzzle->CellRect(c.ownCell ? piece : (piece + 1) % 4);
        MoveCursorTo(cell);
        // After the cursor moves, the piece's corner still equals the cursor.
        EXPECT_EQ(TileNo(piece).X, puzzle->Pad().CursorX());
        EXPECT_EQ(TileNo(piece).Y, puzzle->Pad().CursorY());
        // A second A puts the piece down; it snaps to the cell corner whether or not it locks.
        driver->Play("A");
        EXPECT_EQ(puzzle->HeldTile(), -1);
        EXPECT_EQ(TileNo(piece).X, cell.Left);
        EXPECT_EQ(TileNo(piece).Y, cell.Top);
        EXPECT_EQ(TileNo(piece).isInPlace, c.placed);
    }
}

TEST_F(PuzzlePadTest, TheShoulderChordAsksBeforeItGivesUp)
{
    struct Case {
        const char* moves;
        bool asking;
        bool solved;
    };
    // LB alone does nothing and LB with RB asks. B answers no, and an A after that is an ordinary
    // pick rather than a yes. A while asking gives up, which solves the puzzle.
    const Case cases[] = {
        {"LB", false, false},      {"LB+RB", true, false},
        {"LB+RB B", false, false}, {"LB+RB B A", false, false}, // after "no", A is a plain pick again
        {"LB+RB A", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        puzzle = MakePuzzle();
        Open();
        // Each game is fresh, so every sequence starts with nothing asked and nothing carried.
        driver->Play(c.moves);
        EXPECT_EQ(puzzle->Pad().Asking(), c.asking);
        EXPECT_EQ(puzzle->Finished(), c.solved);
        // Giving up by pad locks all four tiles, as it does with the mouse.
        if (c.solved) {
            for (int n = 0; n < 4; ++n)
                EXPECT_TRUE(TileNo(n).isInPlace) << n;
        }
    }
}

} // namespace
} // namespace kelvane
