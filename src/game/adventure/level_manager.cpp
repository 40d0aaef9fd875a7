#include "game/adventure/level_manager.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "game/adventure/dialog_system.h"
#include "game/adventure/inventory_system.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/puzzle_game.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "game/overlays/achievement_system.h"
#include "levelformat/level_files.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"
#include "terminals/text_terminal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvane {

namespace {

constexpr int kBackgroundZ = -1000000;
// An area whose own loading keeps asking for another area change would never settle.
constexpr int kMaxChainedAreaChanges = 64;
const char* const kSaveSource = "save entry lvl";

std::string WithBackslash(std::string folder)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

bool FileExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(ResolveGamePath(path), ignored);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

TCLevelManager::DeferScope::~DeferScope() noexcept(false)
{
    if (--manager_.FDeferDepth == 0 && std::uncaught_exceptions() == 0)
        manager_.ApplyPendingAreaChange();
}

TCLevelManager::TCLevelManager(Surface& AParent, TAchievementSystem* AchievementHook,
                               TMessageHandler* MessageHook, QuizOverlay* QuizHook, std::string LevelFolder,
                               AreaEntry Entry, Audio* AudioHook)
    : FParent(AParent), FAchSys(AchievementHook), FMsgSys(MessageHook), FQuiz(QuizHook), FAudio(AudioHook),
      FLevelFolder(std::move(LevelFolder)), FEntry(Entry)
{
    // A level that fails to load is torn down in the same order as a finished one: entities
    // already made must not outlive what their queues look at.
    try {
        Build();
    } catch (...) {
        Teardown();
        throw;
    }
}

void TCLevelManager::Build()
{
    Engine = std::make_unique<SpriteEngine>(FParent);
    FImageList = std::make_unique<ImageList>(FParent);

    const std::string folder = WithBackslash(FLevelFolder);
    if (FileExists(folder + "lvl.rec"))
        Level = LoadLevelRecord(FLevelFolder);
    else if (FileExists(folder + "lvl.arc"))
        Level = LoadLevelRecord(LevelArchive{folder + "lvl.arc"});
    else
        ShowFatalError("The given folder " + FLevelFolder + " does not contain the reqiured level files.");

    SpriteList = std::make_unique<TCSpriteList>(*Engine);
    // The inventory announces every gain and loss with a popup, so it needs the popups; a
    // level without "Inv.rec" simply has no items.
    if (FMsgSys)
        Inventory = std::make_unique<TCInventorySystem>(FParent, *FMsgSys, folder + "Inv.rec");
    // A game without "p\p.p" has no puzzles; a caPuzzle then goes on at once.
    Puzzle = std::make_unique<TCPuzzleGame>(
        TCPuzzleHost{
            .PlayerCanMove = [this] { return Player == nullptr || Player->canMove(); },
            .SetPlayerCanMove =
                [this](bool canMove) {
                    if (Player)
                        Player->SetCanMove(canMove);
                },
            // Looked up when the puzzle closes: the entity that opened it may be gone by then.
            .WakeSender =
                [this](const std::string& SenderID) {
                    auto* sender = dynamic_cast<TCUberSprite*>(SpriteList->Sprite(SenderID));
                    if (sender && !sender->IsDead() && sender->QMgr)
                        sender->QMgr->ConfirmDialogFinished();
                },
            .UnlockAchievement =
                [this](const std::string& Title) {
                    if (FAchSys)
                        FAchSys->Unlock(std::string_view(Title));
                },
        },
        FParent, "p\\p.p");
    Player = &Engine->Add<TPlayerSprite>();
    Player->Load(folder + "player.rec");
    Player->Sounds = FAudio;
    // After the player, at whom the speech bubbles of "$Player" point.
    {
        auto dialogs = std::make_unique<TCDialogSystem>(Level, FParent, Player, SpriteList.get());
        dialogs->Sounds = FAudio;
        DlgSys = std::move(dialogs);
    }
    {
        const int w = FParent.Width();
        const int h = FParent.Height();
        DlgSys->SetDisplayRect(Rect{RoundedInt(w * 0.1), 0, RoundedInt(w * 0.9), RoundedInt(h * 0.15)});
        DlgSys->SetOnFinish([] {});
    }

    BackgroundSprite = &Engine->Add<kelvane::BackgroundSprite>();
    BackgroundSprite->Z = kBackgroundZ;
    BackgroundSprite->Visible = false;

    if (FEntry == AreaEntry::Now)
        ChangeArea(Level.DefaultArea, Level.DefaultSpawnPoint);
}

void TCLevelManager::Start()
{
    if (CurrentArea == -1)
        ChangeArea(Level.DefaultArea, Level.DefaultSpawnPoint);
}

TCLevelManager::~TCLevelManager()
{
    Teardown();
}

void TCLevelManager::Teardown() noexcept
{
    // The overlays look at the player and the entities; the entities' queues look at this
    // manager; images are drawn by the sprites. So: overlays, sprites, registry, images.
    Inventory.reset();
    Puzzle.reset();
    DlgSys.reset();
    // The entities go before the engine, out of the registry first: a queue that ends looks
    // through the registry for other queues, which must not find sprites already destroyed.
    if (SpriteList)
        SpriteList->Clear();
    Player = nullptr;
    BackgroundSprite = nullptr;
    Engine.reset();
    SpriteList.reset();
    FImageList.reset();
}

// ---------------------------------------------------------------------------------------------
// Frame

void TCLevelManager::Update(double TimeGap)
{
    FHintClock += TimeGap;
    if (DlgSys && TextSpeedOption)
        DlgSys->SetTextDelayScale(TextDelayScale(*TextSpeedOption));
    FollowVoice();
    {
        DeferScope defer(*this);
        FCalculating = true;
        Engine->Move(TimeGap);
        SetWorldFocus(Player->X + Player->Width / 2, Player->Y + Player->Height / 2);
        if (DlgSys)
            DlgSys->Update(TimeGap);
        if (Puzzle)
            Puzzle->Update(TimeGap);
        FCalculating = false;
    } // the last area change requested during the update happens here
    if (FWaitingToFinish) {
        FWaitingToFinish = false;
        if (OnFinish)
            OnFinish();
    }
}

void TCLevelManager::Draw()
{
    FParent.Clear(BGColor);
    Engine->Draw();
    DrawInteractionHint();
    if (DlgSys)
        DlgSys->Draw();
    if (Inventory)
        Inventory->Draw();
    if (Puzzle)
        Puzzle->Draw();
}

TCUberSprite* TCLevelManager::InteractionHintTarget() const
{
    if (!Player || !Player->canMove() || PuzzleActive())
        return nullptr;
    TCUberSprite* target = Player->InteractTarget();
    if (!target || !target->canDo || target->InteractActions.empty() || !target->Visible)
        return nullptr;
    return target;
}

void TCLevelManager::DrawInteractionHint()
{
    if (!ShowInteractionHints || !*ShowInteractionHints)
        return;
    const TCUberSprite* target = InteractionHintTarget();
    if (!target)
        return;
    // A small lantern-coloured arrow over the middle of the entity's top edge, bobbing gently:
    // seen when looked for, easy to ignore otherwise.
    constexpr Rgba kHintFill{255, 214, 110, 235};
    constexpr Rgba kHintEdge{20, 24, 36, 235};
    constexpr int kRows = 6;
    const RectF drawn = Engine->WorldToScreen(target->WorldRect());
    const int centre = RoundedInt((drawn.Left + drawn.Right) / 2);
    const int bob = std::sin(FHintClock * 4) > 0 ? 1 : 0;
    const int top = RoundedInt(drawn.Top) - kRows - 6 - bob;
    for (int row = -1; row <= kRows; ++row) {
        const int half = kRows - row;
        FParent.FillRect(Rect{centre - half - 1, top + row, centre + half + 2, top + row + 1}, kHintEdge);
    }
    for (int row = 0; row < kRows; ++row) {
        const int half = kRows - 1 - row;
        FParent.FillRect(Rect{centre - half, top + row, centre + half + 1, top + row + 1}, kHintFill);
    }
}

void TCLevelManager::RequestFinish()
{
    FWaitingToFinish = true;
}

std::shared_ptr<const TAnimationSet> TCLevelManager::AnimationSet(const std::string& FileName)
{
    std::shared_ptr<const TAnimationSet>& set = FAnimationSets[FileName];
    if (!set)
        set = std::make_shared<const TAnimationSet>(LoadAnimationSet(FileName));
    return set;
}

// ---------------------------------------------------------------------------------------------
// Areas and camera

void TCLevelManager::ChangeArea(int AreaIndex, int SpawnIndex)
{
    if (FCalculating || FDeferDepth > 0) {
        FTempTarget = IntPoint{AreaIndex, SpawnIndex};
        return;
    }
    DeferScope defer(*this);
    EnterArea(AreaIndex, SpawnIndex);
}

void TCLevelManager::ApplyPendingAreaChange()
{
    if (FApplyingAreaChanges)
        return;
    FApplyingAreaChanges = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FApplyingAreaChanges};
    for (int chained = 0; FTempTarget.X != -1 || FTempTarget.Y != -1; ++chained) {
        if (chained == kMaxChainedAreaChanges)
            ShowFatalError("The level in " + FLevelFolder +
                           " keeps changing the area while an area is entered; its scripts never settle.");
        const IntPoint target = FTempTarget;
        FTempTarget = IntPoint{-1, -1};
        DeferScope defer(*this);
        EnterArea(target.X, target.Y);
    }
}

namespace {

// The screen's first world coordinate along one axis: centred on Focus, but kept inside
// [Low, High) where that is longer than the screen's View; a shorter extent is centred.
double CameraStart(double Focus, double View, int Low, int High)
{
    const double length = High - Low;
    if (length <= View)
        return Low - (View - length) / 2;
    return std::clamp(Focus - View / 2, static_cast<double>(Low), High - View);
}

Rect Union(const Rect& a, const Rect& b)
{
    return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom)};
}

// Where the area file puts its objects' pictures, all of them together.
Rect ExtentOf(const std::vector<TCObjectRecord>& objects)
{
    Rect extent;
    for (const TCObjectRecord& object : objects) {
        if (object.Width <= 0 || object.Height <= 0)
            continue;
        const Rect r =
            Rect::FromSize(RoundedInt(object.Pos.X), RoundedInt(object.Pos.Y), object.Width, object.Height);
        extent = extent.IsEmpty() ? r : Union(extent, r);
    }
    return extent;
}

} // namespace

void TCLevelManager::EnterArea(int AreaIndex, int SpawnIndex)
{
    if (AreaIndex < 0 || AreaIndex >= static_cast<int>(Level.Areas.size()))
        return;
    const TCAreaRecord& area = Level.Areas[static_cast<size_t>(AreaIndex)];
    if (SpawnIndex >= 0 && SpawnIndex < static_cast<int>(area.SpawnPoints.size())) {
        const TCSpawnPoint& spawn = area.SpawnPoints[static_cast<size_t>(SpawnIndex)];
        Player->X = spawn.Pos.X;
        Player->Y = spawn.Pos.Y;
        Player->SetDirection(spawn.Direction);
    } else {
        Player->X = 0;
        Player->Y = 0;
        Player->SetDirection(U'N');
    }

    if (AreaIndex != CurrentArea) {
        CurrentArea = AreaIndex;
        // The same track in the next area plays on; another one takes over in a cross-fade.
        PlayMusic(area.Music.empty() ? Level.Music : area.Music, kAreaMusicFade);
        SpriteList->Clear();
        // The speakers are gone with their area; what they were saying goes with them.
        if (DlgSys)
            DlgSys->DropLines();
        const TCBackground& background = area.Background;
        BGColor = Rgba{background.BGColor.r, background.BGColor.g, background.BGColor.b, 255};
        if (background.UseImage) {
            Image* image = FImageList->Find(background.Texture);
            if (!image) {
                Image& added = FImageList->Add(background.Texture);
                added.LoadFromFile(
                    ResolveDataPath("gfx\\" + background.Texture, "the area " + area.ID),
                    Transparency{.enabled = background.BGTransparent, .color = background.TransColor});
                image = &added;
            }
            BackgroundSprite->SetImage(image);
            BackgroundSprite->Visible = true;
            BackgroundSprite->Center = background.BGCenter;
            BackgroundSprite->Tiled = background.BGTile;
            if (!background.BGTile) {
                BackgroundSprite->XTiles = background.BGTiles.X;
                BackgroundSprite->YTiles = background.BGTiles.Y;
            }
        } else {
            BackgroundSprite->Visible = false;
        }
        // Copied: an entity's loading may run scripts, and nothing may pull the records away
        // from under the loop.
        const std::vector<TCObjectRecord> objects = area.Objects;
        FAreaExtent = ExtentOf(objects);
        // A background drawn a set number of times is part of the area; an endless one is not.
        if (BackgroundSprite->Visible && !background.BGTile) {
            const Image* picture = BackgroundSprite->GetImage();
            if (picture && !picture->IsEmpty()) {
                const int w = picture->Width() * std::max(background.BGTiles.X, 1);
                const int h = picture->Height() * std::max(background.BGTiles.Y, 1);
                const Rect drawn = background.BGCenter
                                       ? Rect::FromSize(-picture->Width() / 2, -picture->Height() / 2, w, h)
                                       : Rect::FromSize(0, 0, w, h);
                FAreaExtent = FAreaExtent.IsEmpty() ? drawn : Union(FAreaExtent, drawn);
            }
        }
        for (const TCObjectRecord& object : objects) {
            auto& entity = Engine->Add<TCUberSprite>(*this);
            entity.Load(object);
        }
    }
    SetWorldFocus(Player->X + Player->Width / 2, Player->Y + Player->Height / 2);
}

// ---------------------------------------------------------------------------------------------
// Sound

TCLevelManager::Hearing TCLevelManager::HearingAt(double X, double Y, double Range) const
{
    if (!Player || !(Range > 0))
        return {};
    const double dx = X - (Player->X + Player->Width / 2.0);
    const double dy = Y - (Player->Y + Player->Height / 2.0);
    const double distance = std::hypot(dx, dy);
    return Hearing{.gain = std::max(0.0, 1.0 - distance / Range), .pan = std::clamp(dx / Range, -1.0, 1.0)};
}

void TCLevelManager::PlaySound(std::string_view File, const TCUberSprite* From)
{
    if (!FAudio || File.empty())
        return;
    VoiceSettings settings;
    if (From) {
        const Hearing hearing =
            HearingAt(From->X + From->Width / 2.0, From->Y + From->Height / 2.0, From->SoundRange());
        settings.gain = hearing.gain;
        settings.pan = hearing.pan;
        // Out of earshot: nothing to mix.
        if (settings.gain <= 0)
            return;
    }
    FAudio->PlayEffect("snd\\" + std::string(File), settings);
}

void TCLevelManager::PlayMusic(std::string_view File, double FadeSeconds)
{
    if (FAudio)
        FAudio->PlayMusic(File.empty() ? std::string() : "snd\\" + std::string(File), FadeSeconds);
}

void TCLevelManager::ChangeArea(std::string_view AreaID, std::string_view SpawnID)
{
    if (Level.Areas.empty())
        return;
    int a = Level.DefaultArea;
    for (size_t i = 0; i < Level.Areas.size(); ++i) {
        if (Level.Areas[i].ID == AreaID) {
            a = static_cast<int>(i);
            break;
        }
    }
    int s = -1;
    if (a >= 0 && a < static_cast<int>(Level.Areas.size())) {
        const auto& spawns = Level.Areas[static_cast<size_t>(a)].SpawnPoints;
        for (size_t i = 0; i < spawns.size(); ++i) {
            if (spawns[i].ID == SpawnID) {
                s = static_cast<int>(i);
                break;
            }
        }
    }
    ChangeArea(a, s);
}

void TCLevelManager::SetWorldFocus(double X, double Y)
{
    const double W = FParent.Width();
    const double H = FParent.Height();
    // A game drawn for one size knows what its areas show; one that declares nothing keeps the
    // camera on the player wherever the player goes.
    if (!FParent.HasDesignSize() || FAreaExtent.IsEmpty()) {
        Engine->X = W / 2.0 - X;
        Engine->Y = H / 2.0 - Y;
        return;
    }
    Engine->X = -CameraStart(X, W, FAreaExtent.Left, FAreaExtent.Right);
    Engine->Y = -CameraStart(Y, H, FAreaExtent.Top, FAreaExtent.Bottom);
}

IntPoint TCLevelManager::WorldToScreen(IntPoint P) const
{
    double x = 0;
    double y = 0;
    Engine->WorldToScreen(P.X, P.Y, x, y);
    return IntPoint{RoundedInt(x), RoundedInt(y)};
}

IntPoint TCLevelManager::ScreenToWorld(IntPoint P) const
{
    double x = 0;
    double y = 0;
    Engine->ScreenToWorld(P.X, P.Y, x, y);
    return IntPoint{RoundedInt(x), RoundedInt(y)};
}

// ---------------------------------------------------------------------------------------------
// Variables

void TCLevelManager::SetVarValue(std::string_view ValueName, std::string_view Value)
{
    bool matched = false;
    for (TCValue& variable : Level.Values) {
        if (EqualsIgnoreCase(variable.Name, ValueName)) {
            variable.Value = std::string(Value);
            matched = true;
        }
    }
    if (!matched)
        Level.Values.push_back(TCValue{std::string(ValueName), std::string(Value)});
}

std::string TCLevelManager::GetVarValue(std::string_view ValueName) const
{
    for (const TCValue& variable : Level.Values) {
        if (EqualsIgnoreCase(variable.Name, ValueName))
            return variable.Value;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Input

bool TCLevelManager::OverlayPadJack(const InputEvent& event)
{
    if (!PuzzleActive())
        return false;
    Puzzle->PadJack(event);
    return true;
}

bool TCLevelManager::PuzzleActive() const
{
    return Puzzle && Puzzle->Active();
}

void TCLevelManager::KeyDownJack(int Key, ShiftState Shift)
{
    DeferScope defer(*this);
    if (Player->canMove()) {
        switch (Key) {
        case key::Letter('W'):
            Player->SetDirection(U'N');
            Player->SetIsMoving(true);
            PressedKeys.insert(Key);
            break;
        case key::Letter('S'):
            Player->SetDirection(U'S');
            Player->SetIsMoving(true);
            PressedKeys.insert(Key);
            break;
        case key::Letter('A'):
            Player->SetDirection(U'W');
            Player->SetIsMoving(true);
            PressedKeys.insert(Key);
            break;
        case key::Letter('D'):
            Player->SetDirection(U'E');
            Player->SetIsMoving(true);
            PressedKeys.insert(Key);
            break;
        case key::Letter('F'):
            Player->Interact();
            break;
        default:
            break;
        }
    }
    if (Key == key::Shift)
        Player->SetIsRunning(true);
    if (PuzzleActive())
        Puzzle->KeyDownJack(Key, Shift);
    else if (DlgSys)
        DlgSys->KeyDownJack(Key, Shift);
}

void TCLevelManager::KeyUpJack(int Key, ShiftState Shift)
{
    (void)Shift;
    DeferScope defer(*this);
    if (Key == key::Shift)
        Player->SetIsRunning(false);
    if (Key == key::Letter('W') || Key == key::Letter('S') || Key == key::Letter('A') ||
        Key == key::Letter('D'))
        PressedKeys.erase(Key);
    struct Held {
        int key;
        char32_t direction;
    };
    static constexpr Held order[] = {{key::Letter('W'), U'N'},
                                     {key::Letter('S'), U'S'},
                                     {key::Letter('A'), U'W'},
                                     {key::Letter('D'), U'E'}};
    for (const Held& held : order) {
        if (PressedKeys.contains(held.key)) {
            Player->SetDirection(held.direction);
            return;
        }
    }
    Player->SetIsMoving(false);
}

void TCLevelManager::MouseMoveJack(ShiftState Shift, int X, int Y)
{
    DeferScope defer(*this);
    if (PuzzleActive()) {
        Puzzle->MouseMoveJack(Shift, X, Y);
        return;
    }
    if (Inventory)
        Inventory->MouseMoveJack(X, Y);
    if (DlgSys)
        DlgSys->MouseMoveJack(Shift, X, Y);
}

void TCLevelManager::MouseDownJack(MouseButton Button, ShiftState Shift, int X, int Y)
{
    DeferScope defer(*this);
    if (PuzzleActive()) {
        Puzzle->MouseDownJack(Button, Shift, X, Y);
        return;
    }
    if (Inventory)
        Inventory->MouseDownJack(X, Y, Button, Shift);
    if (DlgSys)
        DlgSys->MouseDownJack(Button, Shift, X, Y);
}

void TCLevelManager::MouseUpJack(MouseButton Button, ShiftState Shift, int X, int Y)
{
    DeferScope defer(*this);
    if (PuzzleActive())
        Puzzle->MouseUpJack(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Save and load

void TCLevelManager::Save(StringList& SL)
{
    // Thousands of entities and variables each write their keys into this one list.
    const ConfigWriteScope writing(SL);
    writeConfigInt(SL, "G-main", "Area", CurrentArea);
    writeConfigInt(SL, "G-main", "PX", RoundedInt(Player->X));
    writeConfigInt(SL, "G-main", "PY", RoundedInt(Player->Y));
    writeConfigInt(SL, "G-main", "Objects", SpriteList->Count());
    writeConfigInt(SL, "G-main", "Vars", static_cast<int64_t>(Level.Values.size()));
    // What the rounded position and the spawn point cannot tell: where exactly the player
    // stands, which way it looks and whether a script holds it.
    writeConfigExactFloat(SL, "G-main", "PXF", Player->X);
    writeConfigExactFloat(SL, "G-main", "PYF", Player->Y);
    if (Player->Direction() > 0 && Player->Direction() < 0x80)
        writeConfigValue(SL, "G-main", "PDir", std::string(1, static_cast<char>(Player->Direction())));
    writeConfigBool(SL, "G-main", "PCanMove", Player->canMove());
    writeConfigBool(SL, "G-main", "Finish", FWaitingToFinish);
    for (size_t i = 0; i < Level.Values.size(); ++i) {
        writeConfigValue(SL, "G-Vars", "Name" + std::to_string(i), Level.Values[i].Name);
        writeConfigValue(SL, "G-Vars", "Value" + std::to_string(i), Level.Values[i].Value);
    }
    for (int n = 0; n < SpriteList->Count(); ++n) {
        kelvane::Sprite* sprite = SpriteList->Sprite(n);
        const std::string section = "G-O" + std::to_string(n);
        writeConfigInt(SL, section, "X", RoundedInt(sprite->X));
        writeConfigInt(SL, section, "Y", RoundedInt(sprite->Y));
        writeConfigBool(SL, section, "V", sprite->Visible);
        if (auto* entity = dynamic_cast<TCUberSprite*>(sprite)) {
            writeConfigValue(SL, section, "ID", entity->ID());
            writeConfigInt(SL, section, "AStart", entity->AnimStart());
            writeConfigInt(SL, section, "AStop", entity->AnimStop());
            writeConfigFloat(SL, section, "AFPS", entity->AnimSpeed);
            writeConfigBool(SL, section, "ALoop", entity->AnimLoop);
            writeConfigExactFloat(SL, section, "APos", entity->AnimPos);
            writeConfigBool(SL, section, "AActive", entity->AnimActive);
            writeConfigBool(SL, section, "canDo", entity->canDo);
            if (entity->QMgr)
                entity->QMgr->Save(SL, "G-OQ" + std::to_string(n));
        }
    }
    if (Inventory)
        Inventory->Save(SL);
    if (Puzzle)
        Puzzle->Save(SL);
}

TCLevelManager::ReloadPlan TCLevelManager::PlanReload(const TCLevelRecord& Reloaded) const
{
    ReloadPlan plan;
    if (CurrentArea < 0 || CurrentArea >= static_cast<int>(Level.Areas.size()))
        return plan;
    const TCAreaRecord& before = Level.Areas[static_cast<size_t>(CurrentArea)];
    for (size_t i = 0; i < Reloaded.Areas.size(); ++i) {
        if (Reloaded.Areas[i].ID == before.ID) {
            plan.Area = static_cast<int32_t>(i);
            break;
        }
    }
    if (plan.Area == -1)
        return plan;
    // The k-th object of an ID before is the k-th of that ID now.
    std::map<std::string, std::vector<const TCObjectRecord*>> previous;
    for (const TCObjectRecord& object : before.Objects)
        previous[FoldCase(object.ID)].push_back(&object);
    std::map<std::string, size_t> seen;
    for (const TCObjectRecord& object : Reloaded.Areas[static_cast<size_t>(plan.Area)].Objects) {
        const std::string id = FoldCase(object.ID);
        const auto found = previous.find(id);
        const size_t k = seen[id]++;
        if (found == previous.end() || k >= found->second.size())
            continue; // new: the save knows nothing of it
        TCObjectRecord old = *found->second[k];
        const bool sameScripts = old.OnInteract == object.OnInteract && old.OnActivate == object.OnActivate &&
                                 old.OnCollision == object.OnCollision &&
                                 old.IdleActions == object.IdleActions && old.IdleLoop == object.IdleLoop;
        old.OnInteract = object.OnInteract;
        old.OnActivate = object.OnActivate;
        old.OnCollision = object.OnCollision;
        old.IdleActions = object.IdleActions;
        old.IdleLoop = object.IdleLoop;
        if (!(old == object))
            plan.FreshEntities.insert(id);
        else if (!sameScripts)
            plan.FreshQueues.insert(id);
    }
    // A queue driving another entity and that entity's queue wait on each other; if one of
    // them starts again, the other's saved wait would never end.
    std::vector<std::pair<std::string, std::string>> bonds;
    for (int n = 0; n < SpriteList->Count(); ++n) {
        const auto* entity = dynamic_cast<const TCUberSprite*>(SpriteList->Sprite(n));
        if (!entity || !entity->QMgr)
            continue;
        for (const TCQueueManager* asker : entity->QMgr->FRequests)
            bonds.emplace_back(FoldCase(entity->ID()), FoldCase(asker->Parent().ID()));
    }
    const auto restarts = [&](const std::string& id) {
        return plan.FreshEntities.contains(id) || plan.FreshQueues.contains(id);
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [held, asker] : bonds) {
            if (restarts(held) != restarts(asker)) {
                plan.FreshQueues.insert(restarts(held) ? asker : held);
                grew = true;
            }
        }
    }
    return plan;
}

void TCLevelManager::Load(const StringList& SL, const ReloadPlan* Reload)
{
    // The level, its entities and their queues read thousands of keys from this one list.
    const ConfigIndexScope indexed(SL);
    // Everything required is read before anything changes, so a damaged save leaves the level
    // as it was.
    const int32_t vars = RequiredConfigInt(SL, "G-main", "Vars", kSaveSource);
    const int32_t savedArea = RequiredConfigInt(SL, "G-main", "Area", kSaveSource);
    const int32_t area = Reload && Reload->Area != -1 ? Reload->Area : savedArea;
    const int32_t px = RequiredConfigInt(SL, "G-main", "PX", kSaveSource);
    const int32_t py = RequiredConfigInt(SL, "G-main", "PY", kSaveSource);
    const int32_t objects = RequiredConfigInt(SL, "G-main", "Objects", kSaveSource);
    // Every variable takes two lines of the save; a count beyond that is damage, and reading it
    // would run (and grow the level's variables) for as long as the count says.
    if (vars < 0 || static_cast<size_t>(vars) > SL.size())
        throw LoadError(kSaveSource, "G-main", "Vars",
                        "the count " + std::to_string(vars) + " does not fit the " +
                            std::to_string(SL.size()) + " lines of the saved state");
    if (objects < 0)
        throw LoadError(kSaveSource, "G-main", "Objects",
                        "the count " + std::to_string(objects) + " is negative");
    // Newer saves know the exact position; one that disagrees with the rounded one was edited,
    // and the rounded one wins.
    auto exact = [&](const char* key, int32_t rounded) {
        const std::optional<double> value = ParseDecimal(getConfigValue(SL, "G-main", key));
        return value && std::isfinite(*value) && RoundedInt(*value) == rounded ? *value
                                                                               : static_cast<double>(rounded);
    };
    const double playerX = exact("PXF", px);
    const double playerY = exact("PYF", py);

    DeferScope defer(*this);
    // As SetVarValue for each saved variable, through one index of the names rather than a scan
    // of every variable for each: a save may hold hundreds of thousands.
    std::unordered_map<std::string, std::vector<size_t>> variablesByName;
    for (size_t k = 0; k < Level.Values.size(); ++k)
        variablesByName[FoldCase(Level.Values[k].Name)].push_back(k);
    for (int32_t i = 0; i < vars; ++i) {
        std::string name = getConfigValue(SL, "G-Vars", "Name" + std::to_string(i));
        std::string value = getConfigValue(SL, "G-Vars", "Value" + std::to_string(i));
        std::vector<size_t>& same = variablesByName[FoldCase(name)];
        if (same.empty()) {
            same.push_back(Level.Values.size());
            Level.Values.push_back(TCValue{std::move(name), std::move(value)});
            continue;
        }
        for (const size_t k : same)
            Level.Values[k].Value = value;
    }
    // Entered directly: the deferral above is for what the restored scripts may ask. The
    // entities made here wait with their scripts until their state is restored.
    {
        struct RestoringScope {
            bool& flag;
            ~RestoringScope() { flag = false; }
        } restoring{FRestoring};
        FRestoring = true;
        EnterArea(area, 0);
    }
    // A saved area the level no longer has (authors patch levels): the game goes on in the
    // default area, started afresh, and the saved entity states, which belong to another
    // area, are not applied.
    const bool savedAreaEntered = CurrentArea == area;
    if (CurrentArea == -1)
        EnterArea(Level.DefaultArea, Level.DefaultSpawnPoint);
    Player->X = playerX;
    Player->Y = playerY;
    if (const std::string direction = getConfigValue(SL, "G-main", "PDir"); direction.size() == 1)
        Player->SetDirection(static_cast<char32_t>(direction[0]));
    if (!getConfigValue(SL, "G-main", "PCanMove").empty())
        Player->SetCanMove(getConfigBool(SL, "G-main", "PCanMove"));
    FWaitingToFinish = FWaitingToFinish || getConfigBool(SL, "G-main", "Finish");

    // Which saved section each entity takes: the k-th saved section of an ID goes to the k-th
    // entity of that ID, so entities the author added, removed or reordered since still find
    // their own. Sections without an ID (older saves, entities without one) go by position.
    std::vector<int> savedSection(static_cast<size_t>(SpriteList->Count()), -1);
    if (savedAreaEntered) {
        std::map<std::string, std::vector<int>> byID;
        for (int n = 0; n < SpriteList->Count(); ++n) {
            if (const auto* entity = dynamic_cast<const TCUberSprite*>(SpriteList->Sprite(n)))
                byID[FoldCase(entity->ID())].push_back(n);
        }
        std::map<std::string, size_t> taken;
        // Each saved entity takes at least one line of the save, which bounds a damaged count.
        const int32_t sections =
            std::min(objects, static_cast<int32_t>(std::min<size_t>(SL.size(), INT32_MAX)));
        for (int32_t n = 0; n < sections; ++n) {
            const std::string section = "G-O" + std::to_string(n);
            const std::string id = getConfigValue(SL, section, "ID");
            int target = n;
            if (!id.empty()) {
                const std::string folded = FoldCase(id);
                const auto found = byID.find(folded);
                const size_t k = taken[folded]++;
                target = found != byID.end() && k < found->second.size() ? found->second[k] : -1;
            }
            if (target >= 0 && target < SpriteList->Count() &&
                savedSection[static_cast<size_t>(target)] == -1)
                savedSection[static_cast<size_t>(target)] = n;
        }
    }
    std::vector<bool> queueRestored(savedSection.size(), false);
    bool restartedScripts = false;
    for (int n = 0; n < SpriteList->Count(); ++n) {
        const int saved = savedSection[static_cast<size_t>(n)];
        if (saved == -1)
            continue;
        kelvane::Sprite* sprite = SpriteList->Sprite(n);
        auto* entity = dynamic_cast<TCUberSprite*>(sprite);
        const std::string id = entity ? FoldCase(entity->ID()) : std::string();
        if (Reload && Reload->FreshEntities.contains(id)) {
            restartedScripts = true;
            continue;
        }
        const std::string section = "G-O" + std::to_string(saved);
        sprite->X = getConfigInt(SL, section, "X");
        sprite->Y = getConfigInt(SL, section, "Y");
        sprite->Visible = getConfigValue(SL, section, "V") == "1";
        if (entity) {
            entity->SetAnimStart(getConfigInt(SL, section, "AStart"));
            entity->SetAnimStop(getConfigInt(SL, section, "AStop"));
            entity->AnimSpeed = getConfigFloat(SL, section, "AFPS");
            entity->AnimLoop = getConfigBool(SL, section, "ALoop");
            // Saves without the frame position restart the saved animation at its first frame.
            const std::optional<double> position = ParseDecimal(getConfigValue(SL, section, "APos"));
            const bool inRange =
                position && *position >= entity->AnimStart() && *position < entity->AnimStop() + 1;
            entity->AnimPos = inRange ? *position : entity->AnimStart();
            const std::string active = getConfigValue(SL, section, "AActive");
            entity->AnimActive = active.empty() ? entity->AnimStart() != entity->AnimStop() : active == "1";
            entity->canDo = getConfigBool(SL, section, "canDo");
            if (Reload && Reload->FreshQueues.contains(id)) {
                restartedScripts = true;
                continue;
            }
            if (entity->QMgr) {
                entity->QMgr->Load(SL, "G-OQ" + std::to_string(saved),
                                   TCQueueManager::ResumeAfterLoad::Later);
                queueRestored[static_cast<size_t>(n)] = true;
            }
        }
    }
    // The script that held the player may be one that starts again, and nothing would let go.
    if (restartedScripts)
        Player->SetCanMove(true);
    if (Inventory)
        Inventory->Load(SL);
    // Every queue is restored before any goes on: a queue that resumes may grant another one
    // its permission, and that one must already hold its restored state. Scripts then see the
    // restored items. Entities the save does not know (the level gained them since) start as
    // new. The puzzle comes last, as reopening it may wake a restored script.
    for (int n = 0; n < SpriteList->Count(); ++n) {
        auto* entity = dynamic_cast<TCUberSprite*>(SpriteList->Sprite(n));
        if (!entity || entity->IsDead() || !entity->QMgr)
            continue;
        if (static_cast<size_t>(n) < queueRestored.size() && queueRestored[static_cast<size_t>(n)])
            entity->QMgr->Resume();
        else
            entity->QMgr->StartIfWaiting();
    }
    if (Puzzle)
        Puzzle->Load(SL);
    // A script that held the player and did not come back (its entity was removed or renamed
    // since the save, or the save was edited) can never let go: the player would never move
    // again, in this game or any later one started from its save.
    if (!Player->canMove() && !PuzzleActive() && !AnyScriptMayReleasePlayer())
        Player->SetCanMove(true);
}

bool TCLevelManager::AnyScriptMayReleasePlayer() const
{
    for (int n = 0; n < SpriteList->Count(); ++n) {
        const auto* entity = dynamic_cast<const TCUberSprite*>(SpriteList->Sprite(n));
        if (entity && !entity->IsDead() && entity->QMgr && entity->QMgr->MayReleasePlayer())
            return true;
    }
    return false;
}

} // namespace kelvane
