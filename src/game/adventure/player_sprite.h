#pragma once
// TPlayerSprite: the character the user walks through an area. It walks in four directions
// (faster while running), shows the walking or standing animation of its facing direction,
// stands only where it overlaps some other sprite (the floor entities make the ground), is
// pushed out of solid objects on its own layer, fires the collide and activate scripts of what
// it touches, and interacts with the object in front of it.

#include "levelformat/animation_set.h"
#include "levelformat/data_model.h"
#include "platform/sprite_engine.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

class Audio;

class Image;

class TCUberSprite;

class TPlayerSprite : public ImageSprite {
public:
    // The layer the player walks on; its Z never changes.
    static constexpr int kPlayerZ = 1;

    explicit TPlayerSprite(SpriteEngine& AParent);
    ~TPlayerSprite() override;

    // Reads "player.rec" (a game path), its animation set and its image. A missing file gives
    // the defaults; a missing animation set or image throws LoadError.
    void Load(std::string_view FileName);

    // 'N', 'E', 'S' or 'W'; 0 before the first placement. Setting it (even to the same value)
    // chooses the animation anew when the direction, moving or running state changed since
    // the last choice; any other character changes nothing.
    char32_t Direction() const { return FDirection; }
    void SetDirection(char32_t c);
    bool isMoving() const { return FisMoving; }
    void SetIsMoving(bool v);
    bool isRunning() const { return FisRunning; }
    void SetIsRunning(bool v);
    bool canMove() const { return FcanMove; }
    void SetCanMove(bool v);
    int32_t InteractRange() const { return FInteractRange; }
    void SetInteractRange(int32_t range) { FInteractRange = range; }
    const Rect& CollisionRect() const { return FCollisionRect; }
    void SetCollisionRect(const Rect& rect) { FCollisionRect = rect; }

    // Looks ahead up to InteractRange pixels and interacts with the first entity of the
    // player's layer found there.
    void Interact();
    // The entity Interact would reach now, or nullptr; changes nothing.
    TCUberSprite* InteractTarget() const;

    // Plays animation i (0 when out of range) looping, at 20 frames per second while walking
    // and running, else 10.
    void SelectAnim(int i);
    void SelectAnim(std::string_view Title);

    void DoMove(double Timegap) override;
    void DoCollision(Sprite& S, bool& Done) override;

    TAnimationSet AnimSet;
    bool hasCollided = false;
    double MovementSpeed = 100; // pixels per second
    // Footsteps: player.rec [sound] "Steps" (a file under "snd\"; empty: silent) played every
    // "StepLength" world pixels walked (36 when not given). Sounds is borrowed; null: silent.
    Audio* Sounds = nullptr;
    std::string StepSound;
    double StepLength = 36;

private:
    bool Overlaps(const Sprite& S) const;
    void PushOut(const Sprite& S);

    char32_t FDirection = 0;
    int32_t FInteractRange = 64;
    double FWalked = 0; // pixels since the last footstep
    bool FisMoving = false;
    bool FisRunning = false;
    bool FwasMoving = false;
    bool FwasRunning = false;
    bool FcanMove = true;
    Rect FCollisionRect;
    std::unique_ptr<Image> FImage; // not in the level's image list
};

} // namespace kelvane
