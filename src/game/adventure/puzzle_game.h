#pragma once
// The picture puzzle of an adventure level. A picture is cut into a grid of equal tiles that lie
// scattered over the screen around an empty grid of cell outlines; the player picks a tile up
// with a click (a release of any button), carries it and puts it down with another. A tile put
// down with its top-left corner inside its own cell snaps there, counts as placed and locks: it
// cannot be picked up again. A tile put down in another cell snaps there too, and the loose
// tile that lay in that cell goes to where the carried one came from. Placed tiles lie under
// every loose one, so a loose tile can be covered only by other loose tiles, which move. When
// all are placed the picture grows about the screen centre for five seconds, the puzzle closes
// and the script that opened it is woken. A stuck player can give up (a button that asks
// first, or Ctrl+L three times): the picture is put together for them, and the puzzle's
// achievement, earned only by solving it, stays locked.
//
// Sections:
//   [Definitions]  TCPuzzleRecord, the file "p\p.p"
//   [Tiles]        TCSpritePosition, TCPuzzleSprite
//   [Host]         what the puzzle needs of the level that owns it
//   [Puzzle]       open, update, draw, input, save and load
//
// Opening contract: Activate(TaskID, SenderID) returns false when the puzzle cannot open
// (number out of range, a puzzle already open, the picture missing, tiles of no size). Nothing
// changes then and nobody will be woken, so the script that asked must go on at once instead of
// waiting. When it returns true, the host's WakeSender is called exactly once, when that puzzle
// closes.

#include "common/key_value.h"
#include "common/rect.h"
#include "common/rgba.h"
#include "game/adventure/overlay_interfaces.h"
#include "platform/input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Font;
class Image;
class PuzzlePad;
class Surface;

// ---------------------------------------------------------------------------------------------
// [Definitions]

struct TCPuzzleRecord {
    std::string Image; // picture file under "p\"
    bool ImageTrans = false;
    TColor ImageTransCol = kMagenta;
    std::string BGImage; // background picture under "p\"; optional
    bool BGTrans = false;
    TColor BGTransCol = kMagenta;
    bool BGCenter = true; // a tiled background's pattern is centred on the screen
    // Tiles the background at its own size when set; stretches one copy over the screen when not.
    bool BGStretch = false;
    int TH = 0; // tile height in picture pixels
    int TW = 0; // tile width in picture pixels
    // The title of the achievement that solving the puzzle by hand unlocks; empty for none.
    std::string Achievement;
};

// ---------------------------------------------------------------------------------------------
// [Tiles]

// The edges of the whole picture on which a tile lies, as bits.
enum TCSpriteEdge : unsigned {
    spLeft = 1,
    spTop = 2,
    spRight = 4,
    spBottom = 8,
};
using TCSpritePosition = unsigned;

struct TCPuzzleSprite {
    TCSpritePosition FPos = 0;
    int FIndex = 0; // its pattern in the picture and its target cell
    bool isInPlace = false;
    int X = 0; // top-left corner, surface pixels before the zoom
    int Y = 0;

    TCSpritePosition Position() const { return FPos; }
    int PosIndex() const { return FIndex; }
};

// ---------------------------------------------------------------------------------------------
// [Host]

// What the puzzle needs of the level that owns it. Every member may be left empty: the player
// then counts as free to move and nobody is woken.
struct TCPuzzleHost {
    // The player's movement permission: read and withdrawn when a puzzle opens, given back
    // when it closes.
    std::function<bool()> PlayerCanMove;
    std::function<void(bool)> SetPlayerCanMove;
    // Wakes the script of the entity with this ID that waits for the puzzle to close (its queue
    // manager's ConfirmDialogFinished). Looked up when called, so an entity that has gone in the
    // meantime is simply not found. May open another puzzle.
    std::function<void(const std::string& SenderID)> WakeSender;
    // Unlocks the achievement of this title (a puzzle solved without giving up).
    std::function<void(const std::string& Title)> UnlockAchievement;
};

// ---------------------------------------------------------------------------------------------
// [Puzzle]

class TCPuzzleGame : public PuzzleOverlay {
public:
    // Reads the puzzle file (a path relative to the game folder, normally "p\p.p"); a missing
    // file gives no puzzles. A file whose count exceeds its sections throws LoadError. Parent
    // must outlive the puzzle.
    TCPuzzleGame(TCPuzzleHost AHost, Surface& AParent, std::string_view AFile);
    // Closes an open puzzle without waking anyone or touching the player: the level is going.
    ~TCPuzzleGame() override;
    TCPuzzleGame(const TCPuzzleGame&) = delete;
    TCPuzzleGame& operator=(const TCPuzzleGame&) = delete;

    // Opens puzzle TaskID for the entity ASenderID ("" when the opener is no scripted entity):
    // scatters the tiles at random (the game's one generator) and freezes the player. See the
    // opening contract above. A picture that exists but cannot be read, or a picture name that
    // leaves the game folder, throws LoadError.
    bool Activate(int TaskID, std::string ASenderID);
    // For a script that waits from now on whatever happens: a puzzle that cannot open wakes
    // the sender at the next Update, so the script goes on after one frame.
    void ActivateForWaitingScript(int TaskID, std::string ASenderID);
    // The level runtime's form of Activate, for the entity ASender; false when the puzzle
    // cannot open, so the script that asked goes on at once.
    bool Activate(int TaskID, TCUberSprite& ASender) override;

    bool Active() const override { return FActiveTask >= 0; }
    int ActiveTask() const { return FActiveTask; }
    const std::string& SenderID() const { return Sender; }

    // Seconds. Runs the closing animation of a solved puzzle, and wakes a sender whose puzzle
    // could not open.
    void Update(double TimeGap) override;
    // Draws the open puzzle over everything else; nothing while closed.
    void Draw() override;

    // Input while Active, positions in surface pixels. A tile is carried either way a player
    // tries: click it and click where it goes, or press on it, drag and release. A press on a
    // tile picks it up; its release puts it down only when the pointer moved on the way (a
    // drag), else the tile stays carried until the next click. A release with no press before
    // it picks up or puts down as a click does.
    void MouseMoveJack(ShiftState Shift, int X, int Y) override;
    void MouseDownJack(MouseButton Button, ShiftState Shift, int X, int Y) override;
    void MouseUpJack(MouseButton Button, ShiftState Shift, int X, int Y) override;
    // Ctrl+L pressed a third time gives up. While the give-up question is shown, Return
    // answers yes and Escape no.
    void KeyDownJack(int Key, ShiftState Shift) override;
    // A game controller's event while Active (PuzzlePad: a cursor in place of the pointer).
    void PadJack(const InputEvent& event) override;
    const PuzzlePad& Pad() const { return *FPad; }

    // Puts every tile in its cell and runs the closing animation, without the achievement.
    // For every way a player asks to give up (the button's question answered yes, Ctrl+L, a
    // controller's chord); nothing while closed or already finished.
    void GiveUp();
    bool GaveUp() const { return FGaveUp; }
    // The question "give up?" is on screen and takes the clicks.
    bool AskingToGiveUp() const { return FAskingToGiveUp; }
    // The give-up button, and the question's two answers, in surface pixels.
    Rect GiveUpButton() const;
    Rect GiveUpYesButton() const;
    Rect GiveUpNoButton() const;

    // Section "puzzle": "Active", "CouldMove", "Sender" and the tile positions "x0", "y0", ...
    void Save(StringList& SL) override;
    // Closes an open puzzle silently and reopens the saved one with its tile positions (placed
    // flags are not stored). A saved puzzle that can no longer open wakes its sender at once,
    // so the waiting script goes on. Malformed numbers throw LoadError.
    void Load(const StringList& SL) override;

    // Inspection, for the level and for tests.
    const std::vector<TCPuzzleRecord>& Info() const { return FInfo; }
    const std::vector<TCPuzzleSprite>& Tiles() const { return Tile; }
    // Index of the carried tile, -1 when none.
    int HeldTile() const { return FHeldTile; }
    bool Finished() const { return FFinished; }
    double FinishTime() const { return FFinishTime; }
    // The zoom of the tiles: 1 shows them at their size, below 1 magnifies about the centre.
    double Zoom() const { return FZoom; }
    double Scale() const { return FScale; }
    int XPos() const { return FXPos; }
    int YPos() const { return FYPos; }
    int TileWidth() const { return FTW; }  // displayed, pixels
    int TileHeight() const { return FTH; } // displayed, pixels
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    // Screen cell of tile n; right and bottom excluded.
    Rect CellRect(int n) const;
    // Where tile n is drawn now, the zoom applied.
    RectF TileScreenRect(int n) const;
    // The tiles in the order they are drawn, bottom first: placed tiles, loose tiles lying in
    // cells, the other loose ones (the one put down last on top), the carried one last.
    std::vector<int> DrawOrder() const;
    // The part of the screen where loose tiles lie: below the instruction band, above the
    // give-up button's row.
    Rect LooseArea() const;

private:
    enum class WakeSenderOnClose { No, Yes };
    enum class RestorePlayer { No, Yes };
    void Close(WakeSenderOnClose wake, RestorePlayer restore);
    void EndTask() { Close(WakeSenderOnClose::Yes, RestorePlayer::Yes); }
    void DrawBackground();
    void DrawGrid();
    void DrawTiles();
    void DrawInstruction();
    void DrawGiveUp();
    void DrawButton(const Rect& r, std::string_view caption, bool strong);
    kelvane::Font& HintFont();
    void Scatter();
    TCSpritePosition TileEdges(int n) const;
    int TileAt(int X, int Y) const;
    // The loose tile other than Except lying exactly on cell n, -1 when none.
    int LooseTileInCell(int n, int Except) const;
    int LockedTileInCell(int n) const;
    // Tile n lies exactly on a cell.
    bool LiesInCell(int n) const;
    void PickUp(int n, int X, int Y);
    void PutDown(int n, int X, int Y);
    void BringToTop(int n);
    // Keeps a tile's whole picture inside the loose tiles' area.
    void KeepOnScreen(TCPuzzleSprite& tile) const;
    enum class Award { No, Yes };
    void CheckSolved(Award award);
    void PlaceAll();
    void AnswerGiveUp(bool yes);

    TCPuzzleHost Host;
    Surface& FParent;
    std::string FFile;
    std::vector<TCPuzzleRecord> FInfo;
    std::unique_ptr<kelvane::Image> Image;
    std::unique_ptr<kelvane::Image> Background;
    std::vector<TCPuzzleSprite> Tile;
    int FActiveTask = -1;
    std::string Sender;
    // A sender whose puzzle could not open, woken by the next Update.
    std::string PendingWake;
    int FHeldTile = -1;
    // Where the carried tile lay before it was picked up: a tile it is swapped with goes there.
    int FOriginX = 0;
    int FOriginY = 0;
    // Loose tiles bottom first; placed tiles are drawn before all of them.
    std::vector<int> FOrder;
    bool FGaveUp = false;
    bool FAskingToGiveUp = false;
    // The carried tile was picked up by the press still down, at this point.
    bool FPickedByPress = false;
    int FPressX = 0;
    int FPressY = 0;
    std::unique_ptr<kelvane::Font> FHintFont;
    bool FFinished = false;
    double FFinishTime = 0;
    double FZoom = 1;
    bool PlayerCouldMove = true;
    int LeaveCount = 0;
    double FScale = 0;
    int FXPos = 0;
    int FYPos = 0;
    int FTH = 0;
    int FTW = 0;
    int FColumns = 0;
    int FRows = 0;
    std::unique_ptr<PuzzlePad> FPad;
};

} // namespace kelvane
