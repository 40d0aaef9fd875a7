#pragma once
// The records of an adventure level: areas with backgrounds, spawn points and objects, the
// scripts those carry (alternatives of conditions and actions, plus else actions) and the
// level's string variables. Plain values without behaviour; level_files.h reads them.
//
// Sections: [enumerations] [small values] [scripts] [level]

#include "common/colors.h"
#include "common/rect.h"
#include "common/rgba.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

// ---------------------------------------------------------------------------------------------
// [enumerations]
// Level files and the save file store these ordinals, so the order is fixed. The underlying
// byte may hold any value: a file may name an ordinal outside the enumeration, and it is kept.

enum TCActionType : uint8_t {
    caUnlockAchievement = 0,
    caQuiz = 1,
    caTeleport = 2,
    caSetValue = 3,
    caGetItem = 4,
    caLoseItem = 5,
    caWait = 6,
    caMoveTo = 7,
    caSetAnimation = 8,
    caHide = 9,
    caShow = 10,
    caArrest = 11,
    caRelease = 12,
    caSay = 13,
    caChoice = 14,
    caPlayAnimation = 15,
    caGivePills = 16,
    caFinish = 17,
    caPuzzle = 18,
    // Sound. Files written before these existed may hold 19 to 21 as unknown kinds that did
    // nothing; such a file now plays or stops sound there.
    caPlaySound = 19, // S1 the file under "snd\"; ID: heard from that entity (empty: everywhere)
    caPlayMusic = 20, // S1 the track under "snd\"; D the cross-fade in seconds
    caStopMusic = 21, // D the fade-out in seconds
};

enum TCConditionType : uint8_t {
    ccQuiz = 0,
    ccValue = 1,
    ccVisibility = 2,
    ccItem = 3,
};

enum TCEntityType : uint8_t {
    cnFloor = 0,
    cnObject = 1,
};

static_assert(sizeof(TCActionType) == 1 && sizeof(TCConditionType) == 1 && sizeof(TCEntityType) == 1);
static_assert(caUnlockAchievement == 0 && caQuiz == 1 && caTeleport == 2 && caSetValue == 3 &&
              caGetItem == 4 && caLoseItem == 5 && caWait == 6 && caMoveTo == 7 && caSetAnimation == 8 &&
              caHide == 9 && caShow == 10 && caArrest == 11 && caRelease == 12 && caSay == 13 &&
              caChoice == 14 && caPlayAnimation == 15 && caGivePills == 16 && caFinish == 17 &&
              caPuzzle == 18 && caPlaySound == 19 && caPlayMusic == 20 && caStopMusic == 21);
static_assert(ccQuiz == 0 && ccValue == 1 && ccVisibility == 2 && ccItem == 3);
static_assert(cnFloor == 0 && cnObject == 1);

// ---------------------------------------------------------------------------------------------
// [small values]

// Integer point in world pixels.
struct IntPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const IntPoint&) const = default;
};

// Position of a placed thing's top-left corner in world pixels, and its layer.
struct TC3DPoint {
    double X = 0;
    double Y = 0;
    int32_t Z = 0;
    bool operator==(const TC3DPoint&) const = default;
};

// One level variable. Names are looked up ignoring case; every value is a string.
struct TCValue {
    std::string Name;
    std::string Value;
    bool operator==(const TCValue&) const = default;
};

// ---------------------------------------------------------------------------------------------
// [scripts]

// One script step. Which fields a type uses is fixed by the type; the others stay empty/zero.
struct TCAction {
    TCActionType AType = caUnlockAchievement;
    std::string ObjectID; // entity ID, or for caChoice the variable receiving the answer
    std::string ValueS1;
    std::string ValueS2;
    IntPoint ValueP; // world pixels
    int32_t ValueI = 0;
    double ValueD = 0; // seconds (caWait) or a speed (pixels or frames per second)
    bool operator==(const TCAction&) const = default;
};

struct TCCondition {
    TCConditionType CType = ccQuiz;
    double D = 0;   // ccQuiz: least fraction (0…1) of quiz questions answered
    std::string S1; // variable name, entity ID or item ID
    std::string S2; // compared value, or "true" for visible/owned
    bool operator==(const TCCondition&) const = default;
};

// One alternative: all conditions must hold (none holds trivially); then the actions run in order.
struct TCConditionSet {
    std::vector<TCCondition> Conditions;
    std::vector<TCAction> Actions;
    bool operator==(const TCConditionSet&) const = default;
};

// One script: every alternative that applies runs, in order; ElseActions run when none applied.
struct TCActions {
    std::vector<TCConditionSet> Alts;
    std::vector<TCAction> ElseActions;
    bool empty() const { return Alts.empty() && ElseActions.empty(); }
    bool operator==(const TCActions&) const = default;
};

// ---------------------------------------------------------------------------------------------
// [level]

inline constexpr double DefaultObjectFPS = 20;
// How far, in world pixels, an object's ambient sound carries when its file does not say.
inline constexpr int32_t DefaultSoundRange = 320;

// The most items a level's "Inv.rec" may count: more than any inventory bar could page through,
// so a count beyond is a typo, refused before anything is sized by it.
inline constexpr int kMaxInventoryItems = 10000;

struct TCObjectRecord {
    std::string ID;
    TC3DPoint Pos; // Z is the layer; the player walks on layer 1
    int32_t Width = 0;
    int32_t Height = 0;
    Rect CollisionRect;      // relative to the object's top-left corner
    std::string Texture;     // image file under "gfx\", also its name in the level's image list
    std::string Animations;  // animation set under "ani\" (cnObject only)
    int32_t DefaultAnim = 0; // cnObject: animation index; cnFloor: tile index
    double DefaultFPS = DefaultObjectFPS;
    TCEntityType EntityType = cnFloor;
    TCActions OnInteract;
    TCActions OnActivate;
    TCActions OnCollision;
    TCActions IdleActions;
    bool IdleLoop = false;
    // A looping sound heard near the object (file under "snd\"; empty: none), fading to
    // silence at SoundRange world pixels from it.
    std::string Sound;
    int32_t SoundRange = DefaultSoundRange;
    // What the game's voice calls the object when it is what F would reach ("the oil can");
    // empty: words made from the ID.
    std::string Name;
    bool operator==(const TCObjectRecord&) const = default;
};

struct TCSpawnPoint {
    std::string ID;
    TC3DPoint Pos; // the player's top-left corner; Z is kept but not used
    // 'N', 'E', 'S' or 'W' as far as the player is concerned; the file may hold any character,
    // kept here as one code point.
    char32_t Direction = 0;
    bool operator==(const TCSpawnPoint&) const = default;
};

struct TCBackground {
    bool UseImage = false;
    std::string Texture; // image file under "gfx\", also its name in the level's image list
    TColor TransColor = 0;
    Rgba BGColor{0, 0, 0, 0}; // the area file sets r, g, b; a stays 0
    bool BGCenter = false;
    bool BGTile = false;
    IntPoint BGTiles; // repetitions across and down, used when BGTile is false
    bool BGTransparent = false;
    bool operator==(const TCBackground&) const = default;
};

struct TCAreaRecord {
    std::string ID;
    TCBackground Background;
    std::vector<TCObjectRecord> Objects; // file order is entity order (saves address them by index)
    std::vector<TCSpawnPoint> SpawnPoints;
    // The four area scripts are part of the format and kept, but nothing runs them.
    TCActions GlobalOnCollision;
    TCActions GlobalOnActivate;
    TCActions GlobalOnInteract;
    TCActions InitialActions;
    std::string Music; // looped while the player is here (file under "snd\"); empty: the level's
    // What the game's voice says on entering the area ("The harbour"); empty: words made from the ID.
    std::string Name;
    bool operator==(const TCAreaRecord&) const = default;
};

struct TCLevelRecord {
    std::vector<TCAreaRecord> Areas;
    std::vector<TCValue> Values; // grows at run time, never shrinks
    int32_t DefaultArea = 0;
    int32_t DefaultSpawnPoint = 0;
    std::string Music; // of every area that names none (file under "snd\"); empty: silence
    bool operator==(const TCLevelRecord&) const = default;
};

// Borrowed view of the level manager's record (the dialog system reads and writes Values).
using PCLevelRecord = TCLevelRecord*;

} // namespace kelvane
