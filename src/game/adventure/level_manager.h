#pragma once
// TCLevelManager: runs one adventure level. It loads the level definition, owns the world (a
// sprite engine with the background, the entities of the current area and the player), the
// entity registry, the image cache and the level's overlays, changes areas, keeps the camera
// on the player, holds the level variables, updates and draws in a fixed order, routes input
// and saves and restores the level's state.
//
// Sections: [lifecycle] [frame] [areas and camera] [sound] [variables] [input] [save and load] [state]
//
// Area changes requested while level code runs (the world update, an input handler, the
// loading of an area or of a save) are recorded and carried out when that code has returned,
// so no entity is destroyed while its own script is executing. A requested finish is handed
// to the save manager at the end of the next update.

#include "common/key_value.h"
#include "common/rgba.h"
#include "game/adventure/overlay_interfaces.h"
#include "levelformat/animation_set.h"
#include "levelformat/data_model.h"
#include "platform/input.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace kelvane {

enum class TextSpeed;

class Audio;
class BackgroundSprite;
class ImageList;
class QuizOverlay;
class Speech;
class SpriteEngine;
class Surface;
class TAchievementSystem;
class TCSpriteList;
class TMessageHandler;
class TPlayerSprite;
class TCUberSprite;
struct TextAccess;

// What the game's voice calls an area or an object: its Name, else the words of its ID
// ("oilCan" and "oil_can" are "oil can").
std::string SpokenName(std::string_view Name, std::string_view ID);

class TCLevelManager {
public:
    // -----------------------------------------------------------------------------------------
    // [lifecycle]

    // Whether the constructor enters the default area (and so starts its scripts), or leaves
    // that to Load (a resumed game: nothing may run before the saved state is applied) or to
    // Start (a resumed game without saved state for the level).
    enum class AreaEntry { Now, Later };

    // Loads the level in LevelFolder (a game path holding "lvl.rec" or "lvl.arc", and
    // "player.rec") and, with AreaEntry::Now, enters its default area. The surface and the
    // three hooks (each may be null) are borrowed and must outlive the manager, as must
    // AudioHook (null: a silent level). A folder without level files is fatal; damaged files
    // throw LoadError.
    TCLevelManager(Surface& AParent, TAchievementSystem* AchievementHook, TMessageHandler* MessageHook,
                   QuizOverlay* QuizHook, std::string LevelFolder, AreaEntry Entry = AreaEntry::Now,
                   Audio* AudioHook = nullptr);
    ~TCLevelManager();
    TCLevelManager(const TCLevelManager&) = delete;
    TCLevelManager& operator=(const TCLevelManager&) = delete;

    // -----------------------------------------------------------------------------------------
    // [frame]

    // One frame of the world; TimeGap in seconds. May end the level (see RequestFinish), after
    // which the caller must not touch the manager again.
    void Update(double TimeGap);
    void Draw();
    // Ends the level at the end of the next Update.
    void RequestFinish();
    // How the end is handed on (the level that owns the manager sets it); empty: ignored.
    std::function<void()> OnFinish;

    // -----------------------------------------------------------------------------------------
    // [areas and camera]

    // Enters area AreaIndex with the player at spawn point SpawnIndex. An index outside the
    // areas changes nothing; an unknown spawn puts the player at (0, 0) facing north. The same
    // area again only moves the player.
    void ChangeArea(int AreaIndex, int SpawnIndex);
    // By IDs (exact); an unknown area means the default one.
    void ChangeArea(std::string_view AreaID, std::string_view SpawnID);
    // Centres the camera on a world point. In a game with a design size the camera stops at
    // the area's edges where the area is larger than the screen, and centres a smaller area.
    void SetWorldFocus(double X, double Y);
    // The current area's extent in world pixels: its objects' pictures where the area file
    // puts them. Empty before the first area.
    const Rect& AreaExtent() const { return FAreaExtent; }
    IntPoint WorldToScreen(IntPoint P) const;
    IntPoint ScreenToWorld(IntPoint P) const;

    // -----------------------------------------------------------------------------------------
    // [sound] File names as the level files give them, below "snd\".

    // How a sound at world point (X, Y) that carries Range world pixels is heard by the player:
    // its gain falls from 1 at the player's centre to 0 at Range, and it sits to the side where
    // it is (pan -1 … 1).
    struct Hearing {
        double gain = 1;
        double pan = 0;
    };
    Hearing HearingAt(double X, double Y, double Range) const;
    // Plays an effect, heard from From's centre when given (with From's range), else everywhere.
    void PlaySound(std::string_view File, const TCUberSprite* From);
    // Makes File the music (empty: none), cross-fading over FadeSeconds.
    void PlayMusic(std::string_view File, double FadeSeconds);
    // Seconds of the cross-fade between the tracks of two areas.
    static constexpr double kAreaMusicFade = 1.5;

    // -----------------------------------------------------------------------------------------
    // [variables] Names ignore case.

    void SetVarValue(std::string_view ValueName, std::string_view Value);
    std::string GetVarValue(std::string_view ValueName) const;

    // -----------------------------------------------------------------------------------------
    // [input]

    void MouseMoveJack(ShiftState Shift, int X, int Y);
    void MouseDownJack(MouseButton Button, ShiftState Shift, int X, int Y);
    void MouseUpJack(MouseButton Button, ShiftState Shift, int X, int Y);
    void KeyDownJack(int Key, ShiftState Shift);
    void KeyUpJack(int Key, ShiftState Shift);

    // -----------------------------------------------------------------------------------------
    // [save and load]

    // Sections "G-main", "G-Vars", "G-O<n>" (with the entity's "ID"), the queues' "G-OQ<n>…",
    // then the overlays'.
    void Save(StringList& SL);

    // What a development-mode reload keeps of the level as it ran before: the level made again
    // from the edited files takes over the state of the old one, except where the author changed
    // what that state was made from. Entity IDs are folded (FoldCase).
    struct ReloadPlan {
        // The area to stay in, by its index in the reloaded level (-1: the saved index).
        int32_t Area = -1;
        // Entities whose placement or look the author changed: made as the new record says.
        std::set<std::string> FreshEntities;
        // Entities whose scripts changed, and every entity whose queue had a permission bond
        // with one of them: they keep their place but start the new scripts from the top.
        std::set<std::string> FreshQueues;
    };
    // Compares this level's current area with that area (by ID) in Reloaded, the same level read
    // again from its files.
    ReloadPlan PlanReload(const TCLevelRecord& Reloaded) const;

    // Restores what Save wrote. A missing or malformed "G-main" number throws LoadError. The
    // entities of a newly entered area get their saved state before any of their scripts runs;
    // then the restored scripts go on from where they were saved. A saved entity finds its state
    // by ID (saves without IDs: by position). With Reload, state is kept as the plan says, and a
    // player held by a script that starts again is let go.
    void Load(const StringList& SL, const ReloadPlan* Reload = nullptr);
    // Enters the default area if no area has been entered yet (see AreaEntry::Later).
    void Start();
    // True while Load creates entities: their queues wait to be restored before they run.
    bool Restoring() const { return FRestoring; }

    // -----------------------------------------------------------------------------------------
    // [state]

    Surface& FParent;
    TAchievementSystem* FAchSys;
    TMessageHandler* FMsgSys;
    QuizOverlay* FQuiz;
    Audio* FAudio;
    std::unique_ptr<SpriteEngine> Engine;
    std::unique_ptr<ImageList> FImageList;
    // The animation set of that game path, read on first use and shared by every entity after.
    std::shared_ptr<const TAnimationSet> AnimationSet(const std::string& FileName);
    kelvane::BackgroundSprite* BackgroundSprite = nullptr; // a sprite of Engine
    Rgba BGColor{0, 0, 0, 255};
    TCLevelRecord Level; // its Values are the live level variables
    int32_t CurrentArea = -1;
    Rect FAreaExtent;
    bool FCalculating = false;
    IntPoint FTempTarget{-1, -1}; // a recorded area change: X area, Y spawn
    bool FWaitingToFinish = false;
    std::set<int> PressedKeys; // W, A, S, D while held
    std::unique_ptr<TCSpriteList> SpriteList;
    TPlayerSprite* Player = nullptr; // a sprite of Engine
    // The overlays. The inventory exists only when a message hook was given (it announces
    // items with popups); tests may replace any of them with stand-ins. Every use checks.
    std::unique_ptr<InventoryOverlay> Inventory;
    std::unique_ptr<PuzzleOverlay> Puzzle;
    std::unique_ptr<DialogOverlay> DlgSys;
    // Whether a small marker shows over the entity F would reach now (the player's option;
    // borrowed, outlives the manager); null: no marker.
    const bool* ShowInteractionHints = nullptr;
    // How fast the dialogs type (the player's option, borrowed); null: as designed.
    const TextSpeed* TextSpeedOption = nullptr;
    // A game controller's event for what takes the whole screen (the open puzzle); false when
    // nothing does, and the level plays on with it.
    bool OverlayPadJack(const InputEvent& event);

    // The game's voice, which says the area on entering it, what F would reach as that changes
    // and, through the overlays, the dialogs and item names; and the player's reading options.
    // Both borrowed, outliving the manager; null: not read, the game's own look.
    Speech* Voice = nullptr;
    const TextAccess* Access = nullptr;
    // The entity the marker is over in this frame: one that F reaches now and that would take
    // it (ready, with something to do); nullptr when none or while the player is held.
    TCUberSprite* InteractionHintTarget() const;

    const std::string& LevelFolder() const { return FLevelFolder; }

private:
    // Defers area changes for as long as it lives; the outermost one carries out the last
    // change recorded meanwhile.
    class DeferScope {
    public:
        explicit DeferScope(TCLevelManager& manager) : manager_(manager) { ++manager_.FDeferDepth; }
        ~DeferScope() noexcept(false);
        DeferScope(const DeferScope&) = delete;
        DeferScope& operator=(const DeferScope&) = delete;

    private:
        TCLevelManager& manager_;
    };

    // Whether some entity's queue still holds a caRelease it will come to.
    bool AnyScriptMayReleasePlayer() const;
    // The construction and the destruction proper.
    void Build();
    void Teardown() noexcept;
    void EnterArea(int AreaIndex, int SpawnIndex);
    void ApplyPendingAreaChange();
    bool PuzzleActive() const;
    void DrawInteractionHint();
    // Hands the voice and reading options to the overlays and says what changed since the last
    // frame (level_manager_voice.cpp).
    void FollowVoice();

    std::string FLevelFolder;
    AreaEntry FEntry;
    int FDeferDepth = 0;
    double FHintClock = 0; // seconds, for the marker's bob
    bool FRestoring = false;
    // Set while ApplyPendingAreaChange runs its loop: the scopes it opens end inside it and
    // must leave further changes to that loop, so its one count bounds the whole chain.
    bool FApplyingAreaChanges = false;
    std::map<std::string, std::shared_ptr<const TAnimationSet>> FAnimationSets;
    // What the voice said last of the area and of what F would reach (entity ID; empty: none).
    int FVoicedArea = -1;
    std::string FVoicedTarget;
};

} // namespace kelvane
