#include "game/adventure/puzzle_game.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/random.h"
#include "game/adventure/puzzle_pad.h"
#include "game/adventure/uber_sprite.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace kelvane {

namespace {

constexpr Rgba kDimming{0, 0, 0, 128};
constexpr Rgba kGridColor{255, 255, 255, 255};
constexpr Rgba kOutlineColor{0, 0, 255, 255};
constexpr int kBorderEdge = 3; // outline width on the picture's own border
constexpr int kInnerEdge = 1;
constexpr double kClosingSeconds = 5;
constexpr int kLeaveKey = 76; // L
constexpr int kLeavePresses = 3;
// A release this many pixels or fewer from its press is a click, not a drag.
constexpr int kDragDistance = 4;
constexpr const char* kInstruction = "Drag a piece to its place, or click it and then click where it goes.";
constexpr const char* kPadInstruction =
    "Move with the stick or D-pad, A picks a piece up and puts it down; LB+RB gives up.";
constexpr Rgba kInstructionBand{0, 0, 0, 170};
constexpr Rgba kInstructionColor{240, 236, 220, 255};
constexpr const char* kGiveUpCaption = "Give up";
constexpr const char* kGiveUpQuestion =
    "Give up? The picture is put together for you, and no achievement is earned.";
constexpr const char* kGiveUpYes = "Give up";
constexpr const char* kGiveUpNo = "Keep trying";
constexpr Rgba kButtonFace{46, 52, 64, 235};
constexpr Rgba kButtonStrongFace{120, 44, 36, 245};
constexpr Rgba kButtonEdge{200, 196, 180, 255};
constexpr Rgba kQuestionPanel{20, 22, 28, 245};
constexpr int kButtonPadX = 12;
constexpr int kButtonPadY = 6;
constexpr int kEdgeMargin = 8;
constexpr int kReturnKey = 13;
constexpr int kEscapeKey = 27;
constexpr const char* kSection = "puzzle";

bool ContainsPoint(const RectF& rect, int x, int y)
{
    return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// The picture file of a record when it exists; nullopt otherwise.
std::optional<std::filesystem::path> ExistingPicture(const std::string& name, const std::string& puzzleFile)
{
    if (name.empty())
        return std::nullopt;
    std::filesystem::path file = ResolveDataPath("p\\" + name, puzzleFile);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        return std::nullopt;
    return file;
}

} // namespace

TCPuzzleGame::TCPuzzleGame(TCPuzzleHost AHost, Surface& AParent, std::string_view AFile)
    : Host(std::move(AHost)), FParent(AParent), FFile(AFile)
{
    Image = std::make_unique<kelvane::Image>(FParent, "puzzle");
    Background = std::make_unique<kelvane::Image>(FParent, "puzzle background");
    FPad = std::make_unique<PuzzlePad>(*this, FParent);

    const IniFile ini = IniFile::ReadRequired(ResolveGamePath(AFile), AFile);
    const int count = ini.ReadInteger("main", "Count", 0);
    // Every puzzle has its own section, so a count beyond the file's sections is damage, and
    // must not size the list before the data is there.
    if (count < 0 || count > static_cast<int>(ini.SectionNames().size()))
        throw LoadError(FFile, "main", "Count",
                        "the puzzle count " + std::to_string(count) + " does not match the puzzle sections");
    FInfo.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string section = std::to_string(i);
        TCPuzzleRecord& record = FInfo[static_cast<size_t>(i)];
        record.Image = ini.ReadString(section, "Image");
        record.ImageTransCol = HTMLToColor(ini.ReadString(section, "ImageTransCol", "#FF00FF"));
        record.ImageTrans = ini.ReadInteger(section, "ImageTrans", 0) != 0;
        record.BGImage = ini.ReadString(section, "BGImage");
        record.BGTransCol = HTMLToColor(ini.ReadString(section, "BGTransCol", "#FF00FF"));
        record.BGTrans = ini.ReadInteger(section, "BGTrans", 0) != 0;
        record.BGCenter = ini.ReadInteger(section, "BGCenter", 1) != 0;
        record.BGStretch = ini.ReadInteger(section, "BGStretch", 0) != 0;
        record.TH = ini.ReadInteger(section, "TH", 0);
        record.TW = ini.ReadInteger(section, "TW", 0);
        record.Achievement = ini.ReadString(section, "Achievement");
    }
}

TCPuzzleGame::~TCPuzzleGame()
{
    if (Active())
        Close(WakeSenderOnClose::No, RestorePlayer::No);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TCPuzzleGame::Activate(int TaskID, std::string ASenderID)
{
    if (TaskID < 0 || TaskID >= static_cast<int>(FInfo.size()) || Active())
        return false;
    const TCPuzzleRecord& record = FInfo[static_cast<size_t>(TaskID)];
    // A record without a tile size cannot be cut; opening it would leave a puzzle that can
    // never be solved and a script that never goes on.
    if (record.TW <= 0 || record.TH <= 0)
        return false;
    const std::optional<std::filesystem::path> pictureFile = ExistingPicture(record.Image, FFile);
    if (!pictureFile)
        return false;

    // Everything is loaded aside first, so a picture that fails leaves the puzzle closed.
    auto picture = std::make_unique<kelvane::Image>(FParent, "puzzle");
    picture->LoadFromFile(*pictureFile,
                          Transparency{.enabled = record.ImageTrans, .color = record.ImageTransCol});
    picture->SetPatternSize(record.TW, record.TH);
    const int columns = picture->Width() / record.TW;
    const int rows = picture->Height() / record.TH;
    if (columns <= 0 || rows <= 0)
        return false;

    const int W = FParent.Width();
    const int H = FParent.Height();
    // The picture fits into 80 % of the screen both ways.
    double scale = 0.8 * H / picture->Height();
    if (0.8 * W < picture->Width() * scale)
        scale = 0.8 * W / picture->Width();
    const int tileWidth = static_cast<int>(std::trunc(record.TW * scale));
    const int tileHeight = static_cast<int>(std::trunc(record.TH * scale));
    if (tileWidth <= 0 || tileHeight <= 0)
        return false;

    auto background = std::make_unique<kelvane::Image>(FParent, "puzzle background");
    if (const auto backgroundFile = ExistingPicture(record.BGImage, FFile))
        background->LoadFromFile(*backgroundFile,
                                 Transparency{.enabled = record.BGTrans, .color = record.BGTransCol});

    FActiveTask = TaskID;
    Sender = std::move(ASenderID);
    Image = std::move(picture);
    Background = std::move(background);
    FColumns = columns;
    FRows = rows;
    FScale = scale;
    FTW = tileWidth;
    FTH = tileHeight;
    FXPos = RoundedInt((W - Image->Width() * scale) / 2);
    FYPos = RoundedInt((H - Image->Height() * scale) / 2);

    const int tileCount = Image->PatternCount();
    Tile.assign(static_cast<size_t>(tileCount), TCPuzzleSprite{});
    for (int n = 0; n < tileCount; ++n) {
        TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
        tile.FPos = TileEdges(n);
        tile.FIndex = n;
        tile.isInPlace = false;
    }
    HintFont(); // the loose area lies between the instruction and the give-up button
    FOrder.resize(static_cast<size_t>(tileCount));
    for (int n = 0; n < tileCount; ++n)
        FOrder[static_cast<size_t>(n)] = n;
    Scatter();

    PlayerCouldMove = Host.PlayerCanMove ? Host.PlayerCanMove() : true;
    if (Host.SetPlayerCanMove)
        Host.SetPlayerCanMove(false);

    FHeldTile = -1;
    FFinished = false;
    FFinishTime = 0;
    FZoom = 1;
    LeaveCount = 0;
    FGaveUp = false;
    FAskingToGiveUp = false;
    return true;
}

void TCPuzzleGame::Scatter()
{
    // The tiles go to the places of a lattice spread over the loose area, in random order: a
    // random point each could put one tile squarely on another and hide it. The lattice's shape
    // is the one whose neighbours overlap least.
    const Rect area = LooseArea();
    const int count = static_cast<int>(Tile.size());
    // The last whole pixel a tile's corner may take and still show the tile whole.
    const int spanX = std::max(area.Width() - FTW - 1, 0);
    const int spanY = std::max(area.Height() - FTH - 1, 0);
    int bestColumns = 1;
    double bestSpacing = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const double stepX = columns > 1 ? static_cast<double>(spanX) / (columns - 1) : FTW;
        const double stepY = rows > 1 ? static_cast<double>(spanY) / (rows - 1) : FTH;
        const double spacing = std::min(std::min(stepX / FTW, 1.0), std::min(stepY / FTH, 1.0));
        if (spacing > bestSpacing) {
            bestSpacing = spacing;
            bestColumns = columns;
        }
    }
    const int rows = (count + bestColumns - 1) / bestColumns;
    std::vector<int> slots(static_cast<size_t>(bestColumns * rows));
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i] = static_cast<int>(i);
    // Drawn from the game's one generator (not reseeded here), so a fixed seed gives a
    // repeatable puzzle.
    for (size_t i = slots.size(); i > 1; --i)
        std::swap(slots[i - 1], slots[static_cast<size_t>(RandomInt(static_cast<int>(i)))]);
    for (int n = 0; n < count; ++n) {
        const int slot = slots[static_cast<size_t>(n)];
        const int column = slot % bestColumns;
        const int row = slot / bestColumns;
        TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
        tile.X =
            area.Left + (bestColumns > 1 ? RoundedInt(static_cast<double>(spanX) * column / (bestColumns - 1))
                                         : spanX / 2);
        tile.Y =
            area.Top + (rows > 1 ? RoundedInt(static_cast<double>(spanY) * row / (rows - 1)) : spanY / 2);
    }
}

void TCPuzzleGame::ActivateForWaitingScript(int TaskID, std::string ASenderID)
{
    // The caller has no way to hear of the failure: its script waits from now on. Waking it
    // right here would come before it starts to wait, so the wake waits for the next frame.
    std::string sender = ASenderID;
    if (!Activate(TaskID, std::move(ASenderID)))
        PendingWake = std::move(sender);
}

bool TCPuzzleGame::Activate(int TaskID, TCUberSprite& ASender)
{
    return Activate(TaskID, ASender.ID());
}

void TCPuzzleGame::Close(WakeSenderOnClose wake, RestorePlayer restore)
{
    FActiveTask = -1;
    Tile.clear();
    Image->Clear();
    Background->Clear();
    const std::string sender = std::exchange(Sender, std::string());
    FHeldTile = -1;
    FOrder.clear();
    FAskingToGiveUp = false;
    FFinished = false;
    FFinishTime = 0;
    FZoom = 1;
    if (restore == RestorePlayer::Yes && Host.SetPlayerCanMove)
        Host.SetPlayerCanMove(PlayerCouldMove);
    // Woken last, when the puzzle is fully closed and the player free again: the script may
    // go on to open the next puzzle, which must find nothing of this one left over.
    if (wake == WakeSenderOnClose::Yes && !sender.empty() && Host.WakeSender)
        Host.WakeSender(sender);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TCSpritePosition TCPuzzleGame::TileEdges(int n) const
{
    TCSpritePosition edges = 0;
    if (n % FColumns == 0)
        edges |= spLeft;
    if (n % FColumns == FColumns - 1)
        edges |= spRight;
    if (n / FColumns == 0)
        edges |= spTop;
    if (n / FColumns == FRows - 1)
        edges |= spBottom;
    return edges;
}

Rect TCPuzzleGame::CellRect(int n) const
{
    if (FColumns <= 0)
        return Rect{};
    return Rect::FromSize(FXPos + (n % FColumns) * FTW, FYPos + (n / FColumns) * FTH, FTW, FTH);
}

RectF TCPuzzleGame::TileScreenRect(int n) const
{
    const TCPuzzleSprite& tile = Tile.at(static_cast<size_t>(n));
    // The zoom scales the screen-sized view about the screen centre.
    const double cx = FParent.Width() / 2.0;
    const double cy = FParent.Height() / 2.0;
    return RectF{cx + (tile.X - cx) / FZoom, cy + (tile.Y - cy) / FZoom, cx + (tile.X + FTW - cx) / FZoom,
                 cy + (tile.Y + FTH - cy) / FZoom};
}

std::vector<int> TCPuzzleGame::DrawOrder() const
{
    std::vector<int> order;
    order.reserve(Tile.size());
    for (int n : FOrder)
        if (Tile[static_cast<size_t>(n)].isInPlace)
            order.push_back(n);
    // Loose tiles in cells lie in the grid's plane, under those put down elsewhere: a tile that
    // lies about over the grid would otherwise vanish under the cells filled around it.
    for (const bool inCell : {true, false})
        for (int n : FOrder)
            if (!Tile[static_cast<size_t>(n)].isInPlace && n != FHeldTile && LiesInCell(n) == inCell)
                order.push_back(n);
    if (FHeldTile >= 0)
        order.push_back(FHeldTile);
    return order;
}

Rect TCPuzzleGame::LooseArea() const
{
    const kelvane::Font* font = FHintFont.get();
    const int line = font ? font->LineHeight() : 14;
    const int top = line + 8;
    const int bottom = FParent.Height() - (line + 2 * kButtonPadY + 2 * kEdgeMargin);
    return Rect{0, std::min(top, FParent.Height()), FParent.Width(), std::max(bottom, top)};
}

int TCPuzzleGame::TileAt(int X, int Y) const
{
    // The topmost loose tile; placed tiles are locked.
    const std::vector<int> order = DrawOrder();
    for (auto n = order.rbegin(); n != order.rend(); ++n)
        if (!Tile[static_cast<size_t>(*n)].isInPlace && ContainsPoint(TileScreenRect(*n), X, Y))
            return *n;
    return -1;
}

int TCPuzzleGame::LooseTileInCell(int n, int Except) const
{
    const Rect cell = CellRect(n);
    for (int m = 0; m < static_cast<int>(Tile.size()); ++m) {
        const TCPuzzleSprite& tile = Tile[static_cast<size_t>(m)];
        if (m != Except && !tile.isInPlace && tile.X == cell.Left && tile.Y == cell.Top)
            return m;
    }
    return -1;
}

bool TCPuzzleGame::LiesInCell(int n) const
{
    const TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
    if (FColumns <= 0 || FTW <= 0 || FTH <= 0 || tile.X < FXPos || tile.Y < FYPos)
        return false;
    const int dx = tile.X - FXPos;
    const int dy = tile.Y - FYPos;
    return dx % FTW == 0 && dy % FTH == 0 && dx / FTW < FColumns && dy / FTH < FRows;
}

int TCPuzzleGame::LockedTileInCell(int n) const
{
    const TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
    return tile.isInPlace ? n : -1;
}

void TCPuzzleGame::BringToTop(int n)
{
    std::erase(FOrder, n);
    FOrder.push_back(n);
}

void TCPuzzleGame::KeepOnScreen(TCPuzzleSprite& tile) const
{
    const Rect area = LooseArea();
    tile.X = std::clamp(tile.X, area.Left, std::max(area.Left, area.Right - FTW));
    tile.Y = std::clamp(tile.Y, area.Top, std::max(area.Top, area.Bottom - FTH));
}

void TCPuzzleGame::CheckSolved(Award award)
{
    if (FFinished || Tile.empty())
        return;
    if (!std::all_of(Tile.begin(), Tile.end(), [](const TCPuzzleSprite& tile) { return tile.isInPlace; }))
        return;
    FFinished = true;
    FAskingToGiveUp = false;
    const std::string& title = FInfo[static_cast<size_t>(FActiveTask)].Achievement;
    if (award == Award::Yes && !FGaveUp && !title.empty() && Host.UnlockAchievement)
        Host.UnlockAchievement(title);
}

void TCPuzzleGame::PlaceAll()
{
    for (TCPuzzleSprite& tile : Tile) {
        const Rect cell = CellRect(tile.FIndex);
        tile.X = cell.Left;
        tile.Y = cell.Top;
        tile.isInPlace = true;
    }
}

void TCPuzzleGame::GiveUp()
{
    if (!Active() || FFinished)
        return;
    FGaveUp = true;
    FAskingToGiveUp = false;
    PlaceAll();
    // A tile still carried would otherwise follow the pointer out of the finished picture.
    FHeldTile = -1;
    FFinished = true;
}

// ---------------------------------------------------------------------------------------------
// Frame

void TCPuzzleGame::Update(double TimeGap)
{
    if (!PendingWake.empty()) {
        const std::string sender = std::exchange(PendingWake, std::string());
        if (Host.WakeSender)
            Host.WakeSender(sender);
    }
    if (!Active() || !FFinished)
        return;
    FFinishTime += TimeGap;
    FZoom = 1 - FFinishTime * 0.25 / 4;
    if (FFinishTime > kClosingSeconds)
        EndTask();
}

void TCPuzzleGame::Draw()
{
    if (!Active())
        return;
    FParent.FillRect(Rect{0, 0, FParent.Width(), FParent.Height()}, kDimming);
    DrawBackground();
    DrawGrid();
    // Under the tiles: a scattered piece is never hidden behind the words.
    DrawInstruction();
    DrawTiles();
    FPad->Draw();
    DrawGiveUp();
}

kelvane::Font& TCPuzzleGame::HintFont()
{
    if (!FHintFont)
        FHintFont = std::make_unique<kelvane::Font>(
            FontSettings{.family = "Lucida Console", .size = 11, .color = kInstructionColor});
    return *FHintFont;
}

Rect TCPuzzleGame::GiveUpButton() const
{
    const int line = FHintFont ? FHintFont->LineHeight() : 14;
    const int width = (FHintFont ? FHintFont->TextWidth(kGiveUpCaption) : 60) + 2 * kButtonPadX;
    const int height = line + 2 * kButtonPadY;
    return Rect::FromSize(FParent.Width() - width - kEdgeMargin, FParent.Height() - height - kEdgeMargin,
                          width, height);
}

namespace {

// The question's panel: the text on one line, the two answers below it, in the screen's middle.
struct QuestionLayout {
    Rect panel, yes, no;
    int textX = 0, textY = 0;
};

QuestionLayout LayOutQuestion(const Font* font, int W, int H)
{
    const int line = font ? font->LineHeight() : 14;
    const int textWidth = font ? font->TextWidth(kGiveUpQuestion) : 500;
    const int yesWidth = (font ? font->TextWidth(kGiveUpYes) : 60) + 2 * kButtonPadX;
    const int noWidth = (font ? font->TextWidth(kGiveUpNo) : 90) + 2 * kButtonPadX;
    const int buttonHeight = line + 2 * kButtonPadY;
    const int width = std::min(W, std::max(textWidth, yesWidth + noWidth + kEdgeMargin) + 4 * kEdgeMargin);
    const int height = 2 * kEdgeMargin + line + kEdgeMargin * 2 + buttonHeight + 2 * kEdgeMargin;
    QuestionLayout layout;
    layout.panel = Rect::FromSize((W - width) / 2, (H - height) / 2, width, height);
    layout.textX = layout.panel.Left + (width - textWidth) / 2;
    layout.textY = layout.panel.Top + 2 * kEdgeMargin;
    const int buttonsTop = layout.textY + line + 2 * kEdgeMargin;
    const int buttonsLeft = layout.panel.Left + (width - yesWidth - noWidth - kEdgeMargin) / 2;
    layout.no = Rect::FromSize(buttonsLeft, buttonsTop, noWidth, buttonHeight);
    layout.yes = Rect::FromSize(buttonsLeft + noWidth + kEdgeMargin, buttonsTop, yesWidth, buttonHeight);
    return layout;
}

} // namespace

Rect TCPuzzleGame::GiveUpYesButton() const
{
    return LayOutQuestion(FHintFont.get(), FParent.Width(), FParent.Height()).yes;
}

Rect TCPuzzleGame::GiveUpNoButton() const
{
    return LayOutQuestion(FHintFont.get(), FParent.Width(), FParent.Height()).no;
}

void TCPuzzleGame::DrawButton(const Rect& r, std::string_view caption, bool strong)
{
    FParent.FillRect(r, strong ? kButtonStrongFace : kButtonFace);
    FParent.DrawRectOutline(r, kButtonEdge, 1);
    kelvane::Font& font = HintFont();
    font.TextOut(FParent, r.Left + (r.Width() - font.TextWidth(caption)) / 2,
                 r.Top + (r.Height() - font.LineHeight()) / 2, caption);
}

void TCPuzzleGame::DrawGiveUp()
{
    if (FFinished)
        return;
    HintFont();
    if (!FAskingToGiveUp) {
        DrawButton(GiveUpButton(), kGiveUpCaption, false);
        return;
    }
    const QuestionLayout layout = LayOutQuestion(FHintFont.get(), FParent.Width(), FParent.Height());
    FParent.FillRect(Rect{0, 0, FParent.Width(), FParent.Height()}, kDimming);
    FParent.FillRect(layout.panel, kQuestionPanel);
    FParent.DrawRectOutline(layout.panel, kButtonEdge, 1);
    FHintFont->TextOut(FParent, layout.textX, layout.textY, kGiveUpQuestion);
    DrawButton(layout.no, kGiveUpNo, false);
    DrawButton(layout.yes, kGiveUpYes, true);
}

void TCPuzzleGame::PadJack(const InputEvent& event)
{
    FPad->HandlePad(event);
}

void TCPuzzleGame::DrawInstruction()
{
    if (FFinished)
        return;
    HintFont();
    const int height = FHintFont->LineHeight() + 8;
    const char* instruction = FParent.PadInUse() ? kPadInstruction : kInstruction;
    const int width = FHintFont->TextWidth(instruction);
    FParent.FillRect(Rect{0, 0, FParent.Width(), height}, kInstructionBand);
    FHintFont->TextOut(FParent, RoundedInt(FParent.Width() / 2.0 - width / 2.0), 4, instruction);
}

void TCPuzzleGame::DrawBackground()
{
    if (Background->IsEmpty())
        return;
    const int W = FParent.Width();
    const int H = FParent.Height();
    const TCPuzzleRecord& record = FInfo[static_cast<size_t>(FActiveTask)];
    if (!record.BGStretch) {
        Background->DrawStretch(Rect{0, 0, W, H});
        return;
    }
    const int bw = Background->Width();
    const int bh = Background->Height();
    int startX = 0;
    int startY = 0;
    if (record.BGCenter) {
        // One copy sits in the middle of the screen; the others line up with it.
        startX = ((W - bw) / 2) % bw;
        startY = ((H - bh) / 2) % bh;
        if (startX > 0)
            startX -= bw;
        if (startY > 0)
            startY -= bh;
    }
    for (int y = startY; y < H; y += bh)
        for (int x = startX; x < W; x += bw)
            Background->Draw(x, y);
}

void TCPuzzleGame::DrawGrid()
{
    for (int n = 0; n < static_cast<int>(Tile.size()); ++n)
        FParent.DrawRectOutline(CellRect(n), kGridColor, 1);
}

void TCPuzzleGame::DrawTiles()
{
    for (int n : DrawOrder()) {
        const TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
        // Whole pixels: neighbouring tiles share their rounded edges, so the zoomed picture
        // shows no seams.
        const RectF place = TileScreenRect(n);
        const Rect r{RoundedInt(place.Left), RoundedInt(place.Top), RoundedInt(place.Right),
                     RoundedInt(place.Bottom)};
        Image->DrawStretch(r, n);
        if (tile.isInPlace)
            continue;
        // The picture's own border is drawn thick, so the player can tell edge pieces.
        const auto width = [&](TCSpriteEdge edge) { return (tile.FPos & edge) ? kBorderEdge : kInnerEdge; };
        FParent.FillRect(Rect{r.Left, r.Top, r.Left + width(spLeft), r.Bottom}, kOutlineColor);
        FParent.FillRect(Rect{r.Left, r.Top, r.Right, r.Top + width(spTop)}, kOutlineColor);
        FParent.FillRect(Rect{r.Right - width(spRight), r.Top, r.Right, r.Bottom}, kOutlineColor);
        FParent.FillRect(Rect{r.Left, r.Bottom - width(spBottom), r.Right, r.Bottom}, kOutlineColor);
    }
}

// ---------------------------------------------------------------------------------------------
// Input

void TCPuzzleGame::MouseMoveJack(ShiftState /*Shift*/, int X, int Y)
{
    if (!Active() || FHeldTile < 0)
        return;
    TCPuzzleSprite& tile = Tile[static_cast<size_t>(FHeldTile)];
    tile.X = X;
    tile.Y = Y;
}

void TCPuzzleGame::MouseDownJack(MouseButton /*Button*/, ShiftState /*Shift*/, int X, int Y)
{
    FPickedByPress = false;
    if (!Active() || FFinished || FHeldTile >= 0 || FAskingToGiveUp || GiveUpButton().Contains(X, Y))
        return;
    const int n = TileAt(X, Y);
    if (n < 0)
        return;
    FPickedByPress = true;
    FPressX = X;
    FPressY = Y;
    PickUp(n, X, Y);
}

void TCPuzzleGame::PickUp(int n, int X, int Y)
{
    FHeldTile = n;
    TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
    FOriginX = tile.X;
    FOriginY = tile.Y;
    tile.X = X;
    tile.Y = Y;
    BringToTop(n);
}

void TCPuzzleGame::AnswerGiveUp(bool yes)
{
    FAskingToGiveUp = false;
    if (yes)
        GiveUp();
}

void TCPuzzleGame::MouseUpJack(MouseButton /*Button*/, ShiftState /*Shift*/, int X, int Y)
{
    if (!Active())
        return;
    if (FAskingToGiveUp) {
        if (GiveUpYesButton().Contains(X, Y))
            AnswerGiveUp(true);
        else if (GiveUpNoButton().Contains(X, Y))
            AnswerGiveUp(false);
        return;
    }
    if (std::exchange(FPickedByPress, false) && FHeldTile >= 0 && std::abs(X - FPressX) <= kDragDistance &&
        std::abs(Y - FPressY) <= kDragDistance) {
        // The press that picked the tile up was a click: it stays carried until the next one.
        TCPuzzleSprite& tile = Tile[static_cast<size_t>(FHeldTile)];
        tile.X = X;
        tile.Y = Y;
        return;
    }
    if (FHeldTile < 0) {
        if (FFinished)
            return;
        if (GiveUpButton().Contains(X, Y)) {
            FAskingToGiveUp = true;
            return;
        }
        const int n = TileAt(X, Y);
        if (n >= 0)
            PickUp(n, X, Y);
        return;
    }
    // The carried tile's corner is where the pointer is released, whether or not a move event
    // reported that point before.
    const int n = std::exchange(FHeldTile, -1);
    PutDown(n, X, Y);
}

void TCPuzzleGame::PutDown(int n, int X, int Y)
{
    TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
    tile.X = X;
    tile.Y = Y;
    // Placed only with the corner inside its own cell: up to one tile to the right of and
    // below the exact spot, never to the left or above. Any other cell takes it too, loose.
    int target = -1;
    if (CellRect(tile.FIndex).Contains(X, Y)) {
        target = tile.FIndex;
    } else {
        for (int cell = 0; cell < static_cast<int>(Tile.size()) && target < 0; ++cell)
            if (CellRect(cell).Contains(X, Y))
                target = cell;
    }
    if (target < 0) {
        KeepOnScreen(tile);
        return;
    }
    if (LockedTileInCell(target) >= 0) {
        // Its cell's own tile is locked there: the carried one goes back where it came from.
        tile.X = FOriginX;
        tile.Y = FOriginY;
        return;
    }
    // A loose tile in that cell changes places with the carried one.
    if (const int other = LooseTileInCell(target, n); other >= 0) {
        TCPuzzleSprite& displaced = Tile[static_cast<size_t>(other)];
        displaced.X = FOriginX;
        displaced.Y = FOriginY;
        BringToTop(other);
        if (CellRect(displaced.FIndex).Left == FOriginX && CellRect(displaced.FIndex).Top == FOriginY)
            displaced.isInPlace = true;
    }
    const Rect cell = CellRect(target);
    tile.X = cell.Left;
    tile.Y = cell.Top;
    tile.isInPlace = target == tile.FIndex;
    CheckSolved(Award::Yes);
}

void TCPuzzleGame::KeyDownJack(int Key, ShiftState Shift)
{
    if (!Active())
        return;
    if (FAskingToGiveUp) {
        if (Key == kReturnKey)
            AnswerGiveUp(true);
        else if (Key == kEscapeKey)
            AnswerGiveUp(false);
        return;
    }
    if (Key == kLeaveKey && Shift.ctrl && LeaveCount < kLeavePresses)
        ++LeaveCount;
    if (LeaveCount >= kLeavePresses)
        GiveUp();
}

// ---------------------------------------------------------------------------------------------
// Saving

void TCPuzzleGame::Save(StringList& SL)
{
    writeConfigValue(SL, kSection, "Active", std::to_string(FActiveTask));
    writeConfigValue(SL, kSection, "CouldMove", PlayerCouldMove ? "1" : "0");
    if (!Active())
        return;
    if (!Sender.empty())
        writeConfigValue(SL, kSection, "Sender", Sender);
    for (size_t n = 0; n < Tile.size(); ++n) {
        writeConfigValue(SL, kSection, "x" + std::to_string(n), std::to_string(Tile[n].X));
        writeConfigValue(SL, kSection, "y" + std::to_string(n), std::to_string(Tile[n].Y));
    }
}

namespace {

int ReadSavedNumber(const StringList& SL, const std::string& key)
{
    const std::string text = getConfigValue(SL, kSection, key);
    const std::optional<double> value = ParseDecimal(text);
    const std::optional<int32_t> number = value ? RoundToInt32(std::trunc(*value)) : std::nullopt;
    if (!number)
        throw LoadError("save data", kSection, key, "\"" + text + "\" is not a number");
    return *number;
}

} // namespace

void TCPuzzleGame::Load(const StringList& SL)
{
    // The queues are restored from the same data, so nothing of the running game is woken.
    PendingWake.clear();
    if (Active())
        Close(WakeSenderOnClose::No, RestorePlayer::Yes);

    const std::string sender = getConfigValue(SL, kSection, "Sender");
    // Data without the section holds no open puzzle; reading the missing key as 0 would open
    // the first puzzle of the level.
    const std::string activeText = getConfigValue(SL, kSection, "Active");
    const int active = activeText.empty() ? -1 : ReadSavedNumber(SL, "Active");

    if (active >= 0) {
        // Reopening scatters the tiles, which the saved positions then replace: the generator
        // is put back, so the resumed game draws what the unbroken one would have drawn next.
        const std::string random = RandomState();
        const bool opened = Activate(active, sender);
        RestoreRandomState(random);
        if (opened) {
            try {
                // A tile lies on the screen, where it can be dragged; a saved position beyond it
                // (a hand-edited save) is brought back rather than left where the tile's right
                // and bottom edges would not even be representable.
                const int maxX = std::max(FParent.Width() - FTW, 0);
                const int maxY = std::max(FParent.Height() - FTH, 0);
                for (int n = 0; n < static_cast<int>(Tile.size()); ++n) {
                    const int x = ReadSavedNumber(SL, "x" + std::to_string(n));
                    const int y = ReadSavedNumber(SL, "y" + std::to_string(n));
                    TCPuzzleSprite& tile = Tile[static_cast<size_t>(n)];
                    tile.X = std::clamp(x, 0, maxX);
                    tile.Y = std::clamp(y, 0, maxY);
                    // Placed flags are not stored, but a tile on its own cell was locked there.
                    const Rect own = CellRect(n);
                    tile.isInPlace = tile.X == own.Left && tile.Y == own.Top;
                }
                // Solved before the save: closes again without a second award.
                CheckSolved(Award::No);
            } catch (...) {
                Close(WakeSenderOnClose::No, RestorePlayer::Yes);
                throw;
            }
        } else if (!sender.empty() && Host.WakeSender) {
            // The puzzle cannot open any more (its picture is gone, say): the script that
            // waits for it must not wait for ever.
            Host.WakeSender(sender);
        }
    }
    PlayerCouldMove = getConfigValue(SL, kSection, "CouldMove") == "1";
}

} // namespace kelvane
