#include "game/adventure/uber_sprite.h"

#include "common/files.h"
#include "common/numbers.h"
#include "game/adventure/level_manager.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/surface.h"

namespace kelvane {

TCUberSprite::TCUberSprite(SpriteEngine& Engine, TCLevelManager& AGame) : ImageSprite(Engine), FGame(&AGame)
{
}

// The queue goes before the rest of the entity: it may still look at its owner while it ends.
namespace {
// An ambient sound fades in and out this long, so that an area change does not cut it off.
constexpr double kAmbientFade = 0.5;
} // namespace

TCUberSprite::~TCUberSprite()
{
    QMgr.reset();
    if (FAmbient != NoVoice && FGame->FAudio)
        FGame->FAudio->StopVoice(FAmbient, kAmbientFade);
}

void TCUberSprite::Load(const TCObjectRecord& R)
{
    X = R.Pos.X;
    Y = R.Pos.Y;
    FLayer = R.Pos.Z;
    FSoundRange = R.SoundRange;
    FCollisionRect = R.CollisionRect;
    UpdateDepth();

    ImageList& images = *FGame->FImageList;
    const std::string source = "the object " + R.ID;
    if (R.EntityType == cnObject) {
        AnimSet = FGame->AnimationSet("ani\\" + R.Animations);
        const auto count = static_cast<int32_t>(AnimSet->Animations.size());
        if (count == 0)
            FDefaultAnim = -1;
        else
            FDefaultAnim = (R.DefaultAnim < 0 || R.DefaultAnim >= count) ? 0 : R.DefaultAnim;
        Image* image = images.Find(R.Texture);
        if (!image) {
            Image& added = images.Add(R.Texture);
            added.LoadFromFile(
                ResolveDataPath("gfx\\" + R.Texture, source),
                Transparency{.enabled = AnimSet->Transparency, .color = AnimSet->TransparentColor});
            added.SetPatternSize(AnimSet->TileWidth, AnimSet->TileHeight);
            image = &added;
        }
        SetImage(image);
    } else if (R.EntityType == cnFloor) {
        FDefaultAnim = R.DefaultAnim;
        Image* image = images.Find(R.Texture);
        if (!image) {
            const TileSet tiles = ReadTileSet(R.Texture);
            Image& added = images.Add(R.Texture);
            added.LoadFromFile(ResolveDataPath("gfx\\" + R.Texture, source),
                               Transparency{.enabled = true, .color = tiles.TransparentColor});
            added.SetPatternSize(tiles.TileWidth, tiles.TileHeight);
            image = &added;
        }
        SetImage(image);
    } else {
        FDefaultAnim = 0;
    }

    Width = R.Width;
    Height = R.Height;
    SetAnim(FDefaultAnim, R.DefaultFPS, true);
    if (!R.Sound.empty() && FGame->FAudio) {
        const TCLevelManager::Hearing hearing =
            FGame->HearingAt(X + Width / 2.0, Y + Height / 2.0, FSoundRange);
        FAmbient = FGame->FAudio->PlayEffect(
            "snd\\" + R.Sound,
            VoiceSettings{.gain = hearing.gain, .pan = hearing.pan, .loop = true, .fadeIn = kAmbientFade});
    }

    FGame->SpriteList->RegisterSprite(R.ID, this);
    FID = R.ID;
    InteractActions = R.OnInteract;
    ActivateActions = R.OnActivate;
    CollideActions = R.OnCollision;
    QMgr = std::make_unique<TCQueueManager>(*FGame, *this, R.IdleActions, R.IdleLoop);
}

void TCUberSprite::SetAnim(int AnimIndex, double FPS, bool Loop)
{
    const auto count = static_cast<int>(AnimSet->Animations.size());
    if (count > 0) {
        const int a = (AnimIndex < 0 || AnimIndex >= count) ? FDefaultAnim : AnimIndex;
        if (a >= 0) {
            const TAnimation& animation = AnimSet->Animations[static_cast<size_t>(a)];
            SetAnimStart(animation.StartFrame);
            SetAnimStop(animation.EndFrame);
            AnimPos = animation.StartFrame;
            AnimActive = AnimStart() != AnimStop();
            AnimLoop = Loop;
        } else {
            SetAnimStart(0);
            SetAnimStop(0);
            AnimPos = 0;
            AnimActive = false;
            AnimLoop = false;
        }
    } else {
        const int frame = AnimIndex >= 0 ? AnimIndex : 0;
        SetAnimStart(frame);
        SetAnimStop(frame);
        AnimPos = frame;
        AnimActive = false;
        AnimLoop = false;
    }
    AnimSpeed = FPS;
}

void TCUberSprite::SetAnim(std::string_view AnimID, double FPS, bool Loop)
{
    for (size_t i = 0; i < AnimSet->Animations.size(); ++i) {
        if (AnimSet->Animations[i].Title == AnimID) {
            SetAnim(static_cast<int>(i), FPS, Loop);
            return;
        }
    }
    SetAnim(FDefaultAnim, 20, true);
}

void TCUberSprite::UpdateDepth()
{
    const TPlayerSprite* player = FGame->Player;
    if (!player)
        return;
    const int height = Engine().Parent().Height();
    if (player->Z > FLayer) {
        Z = FLayer - height;
    } else if (player->Z < FLayer) {
        Z = height + FLayer;
    } else {
        const double depth =
            FCollisionRect.Bottom + Y + player->Z - (player->CollisionRect().Bottom + player->Y);
        Z = RoundToInt32(depth).value_or(depth < 0 ? INT32_MIN : INT32_MAX);
    }
}

void TCUberSprite::Trigger(const TCActions& Script)
{
    if (!canDo || Script.empty() || !QMgr)
        return;
    // After the call, even when an instant script already finished inside it: triggers stay off
    // until the next frame finds the queue idle. Area changes are deferred while level code runs,
    // so the script cannot have destroyed this entity here.
    // Cleared before the script runs, not after: a script that completes inside Queue has made
    // the entity ready again, and clearing it afterwards would leave an object that the player
    // touches (an instant collide script every frame) deaf to F for good. It also means nothing
    // of the entity is touched after a script that might have removed it.
    canDo = false;
    QMgr->QueueTrigger(Script);
}

void TCUberSprite::Interact()
{
    Trigger(InteractActions);
}

void TCUberSprite::Collide()
{
    Trigger(CollideActions);
}

void TCUberSprite::Activate()
{
    Trigger(ActivateActions);
}

void TCUberSprite::UpdateAmbientSound()
{
    const TCLevelManager::Hearing hearing = FGame->HearingAt(X + Width / 2.0, Y + Height / 2.0, FSoundRange);
    FGame->FAudio->SetGainAndPan(FAmbient, hearing.gain, hearing.pan);
}

void TCUberSprite::DoMove(double ATimeGap)
{
    ImageSprite::DoMove(ATimeGap);
    UpdateDepth();
    if (FAmbient != NoVoice && FGame->FAudio)
        UpdateAmbientSound();
    if (QMgr) {
        QMgr->Update(ATimeGap);
        // Not merely "not busy": a queue that lends its entity to another script is not busy,
        // yet a triggered script of its own may be waiting there, and queueing the trigger
        // again every frame would pile up copies of it.
        if (QMgr->ReadyForTrigger())
            canDo = true;
    }
}

} // namespace kelvane
