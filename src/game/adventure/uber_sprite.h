#pragma once
// TCUberSprite: one object of the current area in the world. It shows one of its animations
// (or, for floor entities, one still tile), knows its solid collision rectangle and its layer,
// keeps its draw order relative to the player, and hands its interact, activate and collide
// scripts to its own action queue when the player triggers them.

#include "game/adventure/queue_manager.h"
#include "levelformat/animation_set.h"
#include "levelformat/data_model.h"
#include "platform/mixer.h"
#include "platform/sprite_engine.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

class TCLevelManager;

class TCUberSprite : public ImageSprite {
public:
    // Made in AGame's engine (SpriteEngine::Add passes the engine); AGame is borrowed and
    // outlives the entity.
    TCUberSprite(SpriteEngine& Engine, TCLevelManager& AGame);
    ~TCUberSprite() override;

    // Builds the entity from its object record: position, layer, image (shared by name in the
    // level's image list), animation, registration in the sprite list, scripts and the queue.
    // Bad files throw LoadError.
    void Load(const TCObjectRecord& ObjectRecord);

    // Starts animation AnimIndex (the default one when out of range) at FPS frames per second.
    void SetAnim(int AnimIndex, double FPS, bool Loop);
    // The first animation titled exactly AnimID; without one, the default animation looping
    // at 20 frames per second.
    void SetAnim(std::string_view AnimID, double FPS, bool Loop);

    // The triggers: queue the script unless an earlier trigger's script is still queued or
    // running (at most one pending run per entity).
    void Interact();
    void Collide();
    void Activate();

    // Draw order: below the player on a lower layer, above it on a higher one, and on the
    // player's layer in front of it exactly when the entity's solid bottom is lower.
    void UpdateDepth();

    void DoMove(double ATimeGap) override;

    const Rect& CollisionRect() const { return FCollisionRect; }
    int32_t Layer() const { return FLayer; }
    const std::string& ID() const { return FID; }
    // How far the entity's sounds carry, in world pixels (its object record's SoundRange).
    double SoundRange() const { return FSoundRange; }

    // Shared by every entity of the level that names the same set (the level loads each once).
    std::shared_ptr<const TAnimationSet> AnimSet = std::make_shared<const TAnimationSet>();
    int32_t FDefaultAnim = 0;
    TCActions InteractActions;
    TCActions ActivateActions;
    TCActions CollideActions;
    std::unique_ptr<TCQueueManager> QMgr;
    bool canDo = true;

private:
    void Trigger(const TCActions& Script);

    TCLevelManager* FGame;
    // Follows the ambient sound (loudness and side) as the player moves.
    void UpdateAmbientSound();

    Rect FCollisionRect;
    int32_t FLayer = 0;
    std::string FID;
    double FSoundRange = DefaultSoundRange;
    // The object's looping sound while the entity lives; NoVoice when it has none.
    VoiceId FAmbient = NoVoice;
};

} // namespace kelvane
