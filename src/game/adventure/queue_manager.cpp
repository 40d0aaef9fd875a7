// The interpreter of one entity's scripts: choosing alternatives, running actions in order,
// waiting for time, movement, animations, dialogs and puzzles, the permission protocol between
// queues, the idle cycle, and the queue's save and load.
//
// Calls nest: an action that completes at once runs the next one inside the same call, and a
// queue may run another queue's actions through Request, Grant and Release. Any of those calls
// may change the area and so destroy this queue; every caller below therefore holds a liveness
// handle across such a call and returns at once when it has expired.

#include "game/adventure/queue_manager.h"

#include "common/fatal_error.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "game/adventure/level_manager.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/quiz_overlay.h"
#include "levelformat/level_files.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace kelvane {

namespace {

const char* const kSaveSource = "save entry lvl";

// A count the save may lack (older saves): missing reads as 0, anything else must be a count.
int32_t SavedCount(const StringList& list, const std::string& section, const std::string& key)
{
    const std::string value = getConfigValue(list, section, key);
    if (value.empty())
        return 0;
    const std::optional<int32_t> number = ParseInt32(value);
    if (!number || *number < 0)
        throw LoadError(kSaveSource, section, key, "\"" + value + "\" is not a count");
    return *number;
}

int32_t RequiredCount(const StringList& list, const std::string& section, const std::string& key)
{
    const std::string value = getConfigValue(list, section, key);
    const std::optional<int32_t> number = ParseInt32(value);
    if (!number || *number < 0)
        throw LoadError(kSaveSource, section, key,
                        value.empty() ? "the required count is missing" : "\"" + value + "\" is not a count");
    return *number;
}

// Summed frame fractions fall short of 1 by rounding (ten steps of 0.1 make 0.9999999999999999);
// a move that is this close has arrived, so it takes the time its length and speed say.
constexpr double kArrived = 1 - 1e-9;

bool IsDialogLine(TCActionType type)
{
    return type == caSay || type == caChoice;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

TCQueueManager::TCQueueManager(TCLevelManager& AGame, TCUberSprite& AParent, TCActions OnIdle, bool LoopIdle)
    : IdleLoop(LoopIdle), IdleActions(std::move(OnIdle)), FGame(&AGame), FParent(&AParent),
      FLife(std::make_shared<TCUberSprite* const>(&AParent))
{
    FisWorking = false;
    FisIdling = false;
    FmustWait = false;
    FPermissionGranted = false;
    DoElseActions = false;
    CanIdleThisFrame = true;
    ActiveSetState = 0;
    ActionProgress = 0;
    OriginPos = {};
    if (AGame.Restoring())
        FStarted = false;
    else
        ProcessSet();
}

TCQueueManager::~TCQueueManager()
{
    FLife.reset();
    WithdrawDialogRequests();
    // Within an area change every entity goes at once and the registry is already empty; a
    // single entity killed on its own must not stay behind in another queue's requests.
    if (FGame->SpriteList) {
        for (int n = 0; n < FGame->SpriteList->Count(); ++n) {
            auto* entity = dynamic_cast<TCUberSprite*>(FGame->SpriteList->Sprite(n));
            if (entity && entity != FParent && entity->QMgr && entity->QMgr.get() != this)
                entity->QMgr->DropRequester(*this);
        }
    }
}

bool TCQueueManager::Alive(const LifeHandle& Handle)
{
    const auto owner = Handle.lock();
    return owner && !(*owner)->IsDead();
}

TCUberSprite* TCQueueManager::Entity(std::string_view ID) const
{
    auto* entity = dynamic_cast<TCUberSprite*>(FGame->SpriteList->Sprite(ID));
    if (!entity || entity->IsDead())
        return nullptr;
    return entity;
}

TCUberSprite* TCQueueManager::Target(const std::string& ID)
{
    // The registry only ever appends, and an entity leaves it only by dying; so while the entity
    // found for an ID lives, it is still the one the registry finds for that ID.
    if (FTarget && FTargetID == ID && Alive(FTargetLife))
        return FTarget;
    TCUberSprite* entity = Entity(ID);
    FTargetID = ID;
    if (entity && entity->QMgr) {
        FTarget = entity;
        FTargetLife = entity->QMgr->Handle();
    } else {
        FTarget = nullptr;
        FTargetLife.reset();
    }
    return entity;
}

namespace {

// How close, in world pixels, the player's feet must come to an entity's solid part to count as
// standing beside it.
constexpr double kBeside = 24;

} // namespace

bool TCQueueManager::PlayerStandsBeside(const TCUberSprite& Entity) const
{
    const TPlayerSprite* player = FGame->Player;
    if (!player || Entity.Layer() != player->Z)
        return false;
    const Rect& p = player->CollisionRect();
    const Rect& e = Entity.CollisionRect();
    const double gapX =
        std::max({Entity.X + e.Left - (player->X + p.Right), player->X + p.Left - (Entity.X + e.Right), 0.0});
    const double gapY =
        std::max({Entity.Y + e.Top - (player->Y + p.Bottom), player->Y + p.Top - (Entity.Y + e.Bottom), 0.0});
    return gapX <= kBeside && gapY <= kBeside;
}

void TCQueueManager::WithdrawDialogRequests()
{
    if (FGame->DlgSys)
        FGame->DlgSys->WithdrawRequests(this);
}

void TCQueueManager::DropRequester(TCQueueManager& Gone)
{
    const auto found = std::find(FRequests.begin(), FRequests.end(), &Gone);
    if (found == FRequests.end())
        return;
    if (found == FRequests.begin() && !FisWorking) {
        // It held this entity: hand it on as its Release would have.
        Release();
        return;
    }
    FRequests.erase(found);
}

// ---------------------------------------------------------------------------------------------
// Scripts

void TCQueueManager::Queue(const TCActions& A)
{
    if (FParent->IsDead())
        return;
    if (FisIdling) {
        QSets.clear();
        if (ActionQ.size() > 1)
            ActionQ.resize(1);
        ActiveSetState = 0;
        DoElseActions = true;
    }
    FSpareSet = A;
    QSets.push_back(std::move(FSpareSet));
    if (FisWorking || !FStarted)
        return;
    if (FRequests.empty()) {
        ActiveSetState = 0;
        DoElseActions = true;
        ProcessSet();
    } else if (QSets.size() == 1) {
        // Another queue drives this entity right now: the script starts when it is released,
        // and must not start before (two scripts would drive the entity at once).
        ActiveSetState = 0;
        DoElseActions = true;
    }
}

void TCQueueManager::QueueTrigger(const TCActions& A)
{
    if (FParent->IsDead())
        return;
    FTriggered = true;
    Queue(A);
}

bool TCQueueManager::MayReleasePlayer() const
{
    const auto releases = [](const std::vector<TCAction>& actions) {
        return std::any_of(actions.begin(), actions.end(),
                           [](const TCAction& action) { return action.AType == caRelease; });
    };
    const auto scriptReleases = [&](const TCActions& script) {
        return releases(script.ElseActions) ||
               std::any_of(script.Alts.begin(), script.Alts.end(),
                           [&](const TCConditionSet& set) { return releases(set.Actions); });
    };
    // Work still queued may let go in ways no action shows (a puzzle solved, a script that one
    // of them starts), so only a queue with nothing left to do is known never to.
    if (!ActionQ.empty() || !QSets.empty())
        return true;
    return IdleLoop && scriptReleases(IdleActions);
}

void TCQueueManager::ProcessSet()
{
    if (QSets.empty()) {
        FisIdling = true;
        Queue(IdleActions);
        return;
    }
    bool found = false;
    while (!found && ActiveSetState >= 0 && ActiveSetState < static_cast<int32_t>(QSets[0].Alts.size())) {
        const TCConditionSet& alternative = QSets[0].Alts[static_cast<size_t>(ActiveSetState)];
        if (CheckConditions(alternative)) {
            ActionQ.insert(ActionQ.end(), alternative.Actions.begin(), alternative.Actions.end());
            DoElseActions = false;
            found = true;
        }
        ++ActiveSetState;
    }
    if (!found) {
        if (!DoElseActions) {
            FinishSet();
            return;
        }
        ActionQ.insert(ActionQ.end(), QSets[0].ElseActions.begin(), QSets[0].ElseActions.end());
        DoElseActions = false;
    }
    if (!FisWorking) {
        if (!ActionQ.empty())
            ExecuteAction();
        else
            FinishSet();
    }
}

bool TCQueueManager::CheckConditions(const TCConditionSet& Set) const
{
    for (const TCCondition& condition : Set.Conditions) {
        bool holds = true;
        switch (condition.CType) {
        case ccQuiz: {
            const QuizOverlay* quiz = FGame->FQuiz;
            holds = (quiz ? quiz->Completion() : 0.0) >= condition.D;
            break;
        }
        case ccValue:
            holds = EqualsIgnoreCase(FGame->GetVarValue(condition.S1), condition.S2);
            break;
        case ccVisibility: {
            // An entity that does not exist is neither visible nor hidden: the test fails.
            const Sprite* entity = FGame->SpriteList->Sprite(condition.S1);
            holds = entity && !entity->IsDead() && entity->Visible == (condition.S2 == "true");
            break;
        }
        case ccItem: {
            const bool has = FGame->Inventory && FGame->Inventory->HasItem(condition.S1);
            holds = has == (condition.S2 == "true");
            break;
        }
        default:
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void TCQueueManager::FinishSet()
{
    if (!FisIdling)
        FParent->canDo = true;
    if (!QSets.empty()) {
        FSpareSet = std::move(QSets.front());
        QSets.erase(QSets.begin());
    }
    if (QSets.empty())
        FTriggered = false;
    ActiveSetState = 0;
    DoElseActions = true;
    if (!QSets.empty() || !FisIdling) {
        ProcessSet();
    } else if (IdleLoop && !IdleActions.empty() && CanIdleThisFrame) {
        CanIdleThisFrame = false;
        Queue(IdleActions);
    } else {
        FisIdling = false;
    }
}

void TCQueueManager::HandToDialogs(const TCAction& A)
{
    if (A.AType == caSay)
        FGame->DlgSys->Say(A.ValueS1, A.ValueS2, A.ObjectID);
    else
        FGame->DlgSys->Choose(A.ValueS1, A.ValueS2, A.ObjectID);
}

void TCQueueManager::HandDialogRun()
{
    size_t run = 1;
    while (run < ActionQ.size() && IsDialogLine(ActionQ[run].AType))
        ++run;
    // Copied: handing a line over may run code that changes ActionQ.
    const std::vector<TCAction> lines(ActionQ.begin(), ActionQ.begin() + static_cast<std::ptrdiff_t>(run));
    for (size_t i = 0; i < lines.size(); ++i) {
        HandToDialogs(lines[i]);
        if (i + 1 < lines.size())
            FGame->DlgSys->RequestMessageOnFinish([this] { ConfirmDialogLine(); }, this);
    }
    // Set first: a dialog system with nothing to show confirms inside the request.
    FmustWait = true;
    FGame->DlgSys->RequestMessageOnFinish(*this);
}

void TCQueueManager::ExecuteAction()
{
    if (FExecuting) {
        FExecuteRequested = true;
        return;
    }
    const LifeHandle life = Life();
    FExecuting = true;
    try {
        do {
            FExecuteRequested = false;
            ExecuteFirstAction();
            // An action may have destroyed this queue's entity, and the queue with it.
            if (life.expired())
                return;
        } while (FExecuteRequested && Alive(life));
    } catch (...) {
        if (!life.expired())
            FExecuting = false;
        throw;
    }
    FExecuting = false;
}

void TCQueueManager::ExecuteFirstAction()
{
    if (ActionQ.empty() || FmustWait)
        return;
    FisWorking = true;
    FmustWait = false;
    FPermissionGranted = false;
    // A copy: nested calls may change ActionQ.
    const TCAction A = ActionQ[0];
    TCUberSprite* T = Entity(A.ObjectID);
    const LifeHandle life = Life();
    const uint64_t completedBefore = FCompleted;

    switch (A.AType) {
    case caUnlockAchievement:
        if (FGame->FAchSys)
            FGame->FAchSys->Unlock(A.ValueS1);
        break;
    case caQuiz:
        if (QuizOverlay* quiz = FGame->FQuiz)
            quiz->Activate(A.ValueI);
        break;
    case caTeleport:
        FGame->ChangeArea(std::string_view(A.ValueS1), std::string_view(A.ValueS2));
        break;
    case caSetValue:
        FGame->SetVarValue(A.ValueS1, A.ValueS2);
        break;
    case caGetItem:
    case caLoseItem:
        if (FGame->Inventory)
            FGame->Inventory->SetItem(A.ValueS1, A.AType == caGetItem);
        break;
    case caWait:
        ActionProgress = 0;
        FmustWait = true;
        break;
    case caMoveTo:
        if (T == FParent) {
            ActionProgress = 0;
            FmustWait = true;
            FPermissionGranted = true;
            OriginPos = IntPoint{RoundedInt(T->X), RoundedInt(T->Y)};
        } else if (T && T->QMgr) {
            T->QMgr->Request(*this);
            if (!Alive(life))
                return;
            FmustWait = true;
            ActionProgress = 0;
        }
        break;
    case caSetAnimation:
        if (T == FParent) {
            T->SetAnim(A.ValueS1, A.ValueD, true);
        } else if (T && T->QMgr) {
            FmustWait = true;
            T->QMgr->Request(*this);
        }
        break;
    case caHide:
    case caShow:
        if (Sprite* target = FGame->SpriteList->Sprite(A.ObjectID))
            target->Visible = A.AType == caShow;
        break;
    case caArrest:
    case caRelease:
        if (FGame->Player)
            FGame->Player->SetCanMove(A.AType == caRelease);
        break;
    case caSay:
    case caChoice:
        if (FGame->DlgSys)
            HandDialogRun();
        break;
    case caPlayAnimation:
        if (T == FParent) {
            T->SetAnim(A.ValueS1, A.ValueD, false);
            FmustWait = true;
            FPermissionGranted = true;
        } else if (T && T->QMgr) {
            FmustWait = true;
            FPermissionGranted = false;
            T->QMgr->Request(*this);
        }
        break;
    case caGivePills:
        if (QuizOverlay* quiz = FGame->FQuiz)
            quiz->GivePills(A.ValueI);
        break;
    case caFinish:
        FGame->RequestFinish();
        break;
    case caPlaySound:
        // An ID that names no entity (or the player) plays the sound where the player is.
        FGame->PlaySound(A.ValueS1, A.ObjectID.empty() ? nullptr : T);
        break;
    case caPlayMusic:
        FGame->PlayMusic(A.ValueS1, A.ValueD > 0 ? A.ValueD : TCLevelManager::kAreaMusicFade);
        break;
    case caStopMusic:
        FGame->PlayMusic("", A.ValueD > 0 ? A.ValueD : 0);
        break;
    case caPuzzle:
        if (FGame->Puzzle) {
            FmustWait = true;
            // A puzzle that cannot open will never wake this queue: the script goes on now.
            if (!FGame->Puzzle->Activate(A.ValueI, *FParent) && Alive(life) && FCompleted == completedBefore)
                FmustWait = false;
        }
        break;
    default:
        break;
    }
    if (!Alive(life) || FCompleted != completedBefore)
        return;
    if (!FmustWait)
        NextAction();
}

void TCQueueManager::NextAction()
{
    if (!ActionQ.empty())
        ActionQ.erase(ActionQ.begin());
    FmustWait = false;
    FPermissionGranted = false;
    FisWorking = false;
    ++FCompleted;
    if (!FRequests.empty())
        FRequests[0]->Grant();
    else if (ActionQ.empty())
        ProcessSet();
    else
        ExecuteAction();
}

// ---------------------------------------------------------------------------------------------
// Frame, dialogs, halt

void TCQueueManager::Update(double TimeGap)
{
    if (FParent->IsDead())
        return;
    CanIdleThisFrame = true;
    if (!FmustWait || ActionQ.empty())
        return;
    // Not copied: nothing below uses A after a call that may change ActionQ.
    const TCAction& A = ActionQ[0];
    switch (A.AType) {
    case caWait:
        ActionProgress += TimeGap;
        if (ActionProgress >= A.ValueD)
            NextAction();
        break;
    case caMoveTo: {
        if (!FPermissionGranted)
            break;
        TCUberSprite* T = Target(A.ObjectID);
        if (!T) {
            // The entity went away under the script (a restored save of another area layout):
            // the move completes without effect instead of waiting for ever.
            NextAction();
            break;
        }
        // Someone walking about on their own stops while the player stands next to them, so
        // the player can talk to them instead of chasing them.
        if (FisIdling && T == FParent && PlayerStandsBeside(*T))
            break;
        const double dx = static_cast<double>(A.ValueP.X) - OriginPos.X;
        const double dy = static_cast<double>(A.ValueP.Y) - OriginPos.Y;
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (dist * A.ValueD > 0)
            ActionProgress += TimeGap / dist * A.ValueD;
        else
            ActionProgress = 1;
        if (ActionProgress < kArrived) {
            T->X = ActionProgress * dx + OriginPos.X;
            T->Y = ActionProgress * dy + OriginPos.Y;
            break;
        }
        T->X = A.ValueP.X;
        T->Y = A.ValueP.Y;
        if (T != FParent && T->QMgr) {
            const LifeHandle life = Life();
            T->QMgr->Release();
            if (!Alive(life))
                return;
        }
        NextAction();
        break;
    }
    case caPlayAnimation: {
        if (!FPermissionGranted)
            break;
        TCUberSprite* T = Target(A.ObjectID);
        if (T && T->AnimPos < T->AnimStop())
            break;
        if (T && T != FParent && T->QMgr) {
            const LifeHandle life = Life();
            T->QMgr->Release();
            if (!Alive(life))
                return;
        }
        NextAction();
        break;
    }
    default:
        break;
    }
}

void TCQueueManager::ConfirmDialogFinished()
{
    if (FParent->IsDead())
        return;
    if (!ActionQ.empty() && FmustWait &&
        (ActionQ[0].AType == caSay || ActionQ[0].AType == caChoice || ActionQ[0].AType == caPuzzle))
        NextAction();
}

void TCQueueManager::ConfirmDialogLine()
{
    if (FParent->IsDead())
        return;
    if (FmustWait && ActionQ.size() > 1 && IsDialogLine(ActionQ[0].AType) && IsDialogLine(ActionQ[1].AType))
        ActionQ.erase(ActionQ.begin());
}

void TCQueueManager::ForceHalt()
{
    FisWorking = false;
    FisIdling = false;
    FmustWait = false;
    FPermissionGranted = false;
    CanIdleThisFrame = true;
    ActiveSetState = 0;
    ActionProgress = 0;
    OriginPos = {};
    QSets.clear();
    ActionQ.clear();
    FTriggered = false;
    // A line this queue waited for may still be on its way; its notification must not wake
    // whatever the queue does next.
    WithdrawDialogRequests();
}

// ---------------------------------------------------------------------------------------------
// Permission protocol

void TCQueueManager::Request(TCQueueManager& Sender)
{
    FRequests.push_back(&Sender);
    // Only a first request is granted here: while this queue is not working, an earlier
    // request already holds the entity and the newcomer waits for its Release.
    if (!FisWorking && FRequests.size() == 1)
        FRequests[0]->Grant();
}

void TCQueueManager::Grant()
{
    FPermissionGranted = true;
    FisWorking = true;
    if (ActionQ.empty())
        return;
    const TCAction A = ActionQ[0];
    TCUberSprite* T = Entity(A.ObjectID);
    switch (A.AType) {
    case caMoveTo:
        if (T)
            OriginPos = IntPoint{RoundedInt(T->X), RoundedInt(T->Y)};
        break;
    case caSetAnimation: {
        const LifeHandle life = Life();
        if (T) {
            T->SetAnim(A.ValueS1, A.ValueD, true);
            if (T != FParent && T->QMgr)
                T->QMgr->Release();
        }
        if (Alive(life))
            NextAction();
        break;
    }
    case caPlayAnimation:
        if (T)
            T->SetAnim(A.ValueS1, A.ValueD, false);
        break;
    default:
        break;
    }
}

void TCQueueManager::Release()
{
    FisWorking = false;
    if (!FRequests.empty())
        FRequests.erase(FRequests.begin());
    if (FParent->IsDead())
        return;
    if (!FRequests.empty()) {
        FRequests[0]->Grant();
    } else if (ActionQ.empty()) {
        CanIdleThisFrame = true;
        ProcessSet();
    } else {
        ExecuteAction();
    }
}

// ---------------------------------------------------------------------------------------------
// Save and load

void TCQueueManager::Save(StringList& SL, std::string_view BaseMenu) const
{
    const std::string base(BaseMenu);
    writeConfigBool(SL, base, "isWorking", FisWorking);
    writeConfigBool(SL, base, "isIdling", FisIdling);
    writeConfigBool(SL, base, "mustWait", FmustWait);
    writeConfigBool(SL, base, "permGranted", FPermissionGranted);
    writeConfigInt(SL, base, "ActiveSetState", ActiveSetState);
    writeConfigBool(SL, base, "DoElseActions", DoElseActions);
    // Exact, so a resumed wait or move ends in the very frame it would have ended in.
    writeConfigExactFloat(SL, base, "ActionProgress", ActionProgress);
    writeConfigInt(SL, base, "OriginPosX", OriginPos.X);
    writeConfigInt(SL, base, "OriginPosY", OriginPos.Y);
    writeConfigInt(SL, base, "Actions", static_cast<int64_t>(ActionQ.size()));
    writeConfigInt(SL, base, "Queue", static_cast<int64_t>(QSets.size()));
    writeConfigInt(SL, base, "Reqs", static_cast<int64_t>(FRequests.size()));
    writeConfigBool(SL, base, "Triggered", FTriggered);
    for (size_t i = 0; i < FRequests.size(); ++i) {
        const std::string name = FGame->SpriteList->SpriteName(&FRequests[i]->Parent());
        if (!name.empty())
            writeConfigValue(SL, base, "Req" + std::to_string(i), name);
    }
    for (size_t i = 0; i < ActionQ.size(); ++i)
        WriteAction(ActionQ[i], base + "-aq" + std::to_string(i), SL);
    for (size_t q = 0; q < QSets.size(); ++q) {
        const std::string script = base + "-qs" + std::to_string(q);
        const TCActions& set = QSets[q];
        writeConfigInt(SL, script, "Alts", static_cast<int64_t>(set.Alts.size()));
        writeConfigInt(SL, script, "Elses", static_cast<int64_t>(set.ElseActions.size()));
        for (size_t k = 0; k < set.ElseActions.size(); ++k)
            WriteAction(set.ElseActions[k], script + "e" + std::to_string(k), SL);
        for (size_t a = 0; a < set.Alts.size(); ++a) {
            const std::string alt = script + "a" + std::to_string(a);
            const TCConditionSet& alternative = set.Alts[a];
            writeConfigInt(SL, alt, "Conditions", static_cast<int64_t>(alternative.Conditions.size()));
            writeConfigInt(SL, alt, "Actions", static_cast<int64_t>(alternative.Actions.size()));
            for (size_t k = 0; k < alternative.Conditions.size(); ++k)
                WriteCondition(alternative.Conditions[k], alt + "c" + std::to_string(k), SL);
            for (size_t k = 0; k < alternative.Actions.size(); ++k)
                WriteAction(alternative.Actions[k], alt + "a" + std::to_string(k), SL);
        }
    }
}

void TCQueueManager::Load(const StringList& SL, std::string_view BaseMenu, ResumeAfterLoad Resume)
{
    const std::string base(BaseMenu);
    ForceHalt();
    FisWorking = getConfigBool(SL, base, "isWorking");
    FisIdling = getConfigBool(SL, base, "isIdling");
    FmustWait = getConfigBool(SL, base, "mustWait");
    FPermissionGranted = getConfigBool(SL, base, "permGranted");
    ActiveSetState = getConfigInt(SL, base, "ActiveSetState");
    DoElseActions = getConfigBool(SL, base, "DoElseActions");
    ActionProgress = getConfigFloat(SL, base, "ActionProgress");
    OriginPos = {getConfigInt(SL, base, "OriginPosX"), getConfigInt(SL, base, "OriginPosY")};
    // Counts come from the file: nothing is sized before the sections they count are read.
    const int32_t actions = SavedCount(SL, base, "Actions");
    const int32_t queued = SavedCount(SL, base, "Queue");
    const int32_t requests = SavedCount(SL, base, "Reqs");
    FRequests.clear();

    for (int32_t i = 0; i < actions; ++i)
        ActionQ.push_back(ReadAction(SL, base + "-aq" + std::to_string(i), kSaveSource));
    // Every queue appears at most once among another's requests, so there cannot be more
    // requests than entities; a larger count is not walked through.
    const int32_t namedRequests = std::min(requests, FGame->SpriteList->Count());
    for (int32_t i = 0; i < namedRequests; ++i) {
        Sprite* owner = FGame->SpriteList->Sprite(getConfigValue(SL, base, "Req" + std::to_string(i)));
        if (auto* entity = dynamic_cast<TCUberSprite*>(owner); entity && entity->QMgr)
            FRequests.push_back(entity->QMgr.get());
    }
    for (int32_t q = 0; q < queued; ++q) {
        const std::string script = base + "-qs" + std::to_string(q);
        const int32_t alts = RequiredCount(SL, script, "Alts");
        const int32_t elses = RequiredCount(SL, script, "Elses");
        TCActions set;
        for (int32_t k = 0; k < elses; ++k)
            set.ElseActions.push_back(ReadAction(SL, script + "e" + std::to_string(k), kSaveSource));
        for (int32_t a = 0; a < alts; ++a) {
            const std::string alt = script + "a" + std::to_string(a);
            const int32_t conditions = RequiredCount(SL, alt, "Conditions");
            const int32_t altActions = RequiredCount(SL, alt, "Actions");
            TCConditionSet alternative;
            for (int32_t k = 0; k < conditions; ++k)
                alternative.Conditions.push_back(
                    ReadCondition(SL, alt + "c" + std::to_string(k), kSaveSource));
            for (int32_t k = 0; k < altActions; ++k)
                alternative.Actions.push_back(ReadAction(SL, alt + "a" + std::to_string(k), kSaveSource));
            set.Alts.push_back(std::move(alternative));
        }
        QSets.push_back(std::move(set));
    }
    // The script position points into the current script's alternatives; past their end (or
    // before their start) the saved state contradicts itself.
    const auto alternatives = QSets.empty() ? 0 : static_cast<int32_t>(QSets[0].Alts.size());
    if (ActiveSetState < 0 || ActiveSetState > alternatives)
        throw LoadError(kSaveSource, base, "ActiveSetState",
                        "the script position " + std::to_string(ActiveSetState) + " lies outside the " +
                            std::to_string(alternatives) + " saved alternatives");
    // Saves without the key: only a script queued outside the idle cycle is surely a trigger's.
    const std::string triggered = getConfigValue(SL, base, "Triggered");
    FTriggered = triggered.empty() ? !FisIdling && !QSets.empty() : triggered == "1";
    FStarted = true;
    if (Resume == ResumeAfterLoad::Now)
        this->Resume();
}

void TCQueueManager::StartIfWaiting()
{
    if (FStarted || FParent->IsDead())
        return;
    FStarted = true;
    ProcessSet();
}

void TCQueueManager::Resume()
{
    if (FParent->IsDead())
        return;
    if (!FStarted) {
        StartIfWaiting();
        return;
    }
    const LifeHandle life = Life();
    if (FmustWait && !ActionQ.empty() && IsDialogLine(ActionQ[0].AType) && FGame->DlgSys) {
        // The dialogs are not saved: every line of the run not yet confirmed is shown again, in
        // order, or the script would wait for ever. The first of them was on screen already,
        // so it appears whole rather than being typed a second time.
        HandDialogRun();
        if (!Alive(life))
            return;
        FGame->DlgSys->RevealCurrentLine();
        if (!Alive(life))
            return;
    }
    if (FisWorking)
        return;
    if (!FRequests.empty()) {
        // A holder restored with its permission goes on where it was; only a waiting one is
        // granted (a second grant would restart a half-done move from where it stands).
        if (!FRequests[0]->FPermissionGranted)
            FRequests[0]->Grant();
    } else if (!ActionQ.empty()) {
        ExecuteAction();
    } else if (!QSets.empty()) {
        ProcessSet();
    }
    // Otherwise every script had ended: the queue stays at rest until a trigger fires, as it
    // would have without the save.
}

} // namespace kelvane
