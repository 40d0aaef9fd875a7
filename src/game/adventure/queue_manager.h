#pragma once
// TCQueueManager: the interpreter of one entity's scripts. Every scripted entity owns one.
// Scripts are queued by the entity's triggers and by the queue itself (the idle script); the
// queue evaluates their alternatives, runs the actions in order, waits where an action waits,
// and asks other entities' queues for permission before it drives them.
//
// Sections: [lifecycle] [scripts] [permission protocol] [save and load] [state]

#include "common/key_value.h"
#include "levelformat/data_model.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class TCLevelManager;
class TCUberSprite;

class TCQueueManager {
public:
    // -----------------------------------------------------------------------------------------
    // [lifecycle]

    // AGame and AParent are borrowed; the entity owns the queue and outlives it. The idle
    // script starts at once, unless the level is restoring a save: then it waits for Resume,
    // so that nothing of it runs before the entity's saved state is in place.
    //
    // Every entry point may run script actions, and a caTeleport among them may change the
    // area, which destroys this queue's entity (and the queue) when the change is not deferred.
    // The queue checks a liveness handle after every such call and does nothing more once its
    // entity is gone or marked dead.
    TCQueueManager(TCLevelManager& AGame, TCUberSprite& AParent, TCActions OnIdle, bool LoopIdle);
    ~TCQueueManager();
    TCQueueManager(const TCQueueManager&) = delete;
    TCQueueManager& operator=(const TCQueueManager&) = delete;

    TCUberSprite& Parent() const { return *FParent; }
    bool Idling() const { return FisIdling; }
    bool Busy() const { return FisWorking; }
    // Whether this queue may still let the player go: it has work left (which can release in
    // ways no queued action shows), or an idle script that runs again holds a caRelease.
    bool MayReleasePlayer() const;
    // A trigger may queue a script: nothing is running and no triggered script is still
    // queued (for instance waiting until another queue lets go of this entity). One pending
    // run per entity: a trigger that comes while this is false is ignored.
    bool ReadyForTrigger() const { return !FisWorking && !FTriggered; }

    // -----------------------------------------------------------------------------------------
    // [scripts]

    // Queues a script; during the idle cycle it replaces the idle script.
    void Queue(const TCActions& A);
    // Queues the script of one of the entity's triggers; see ReadyForTrigger.
    void QueueTrigger(const TCActions& A);
    // Once per frame from the entity's DoMove; TimeGap in seconds.
    void Update(double TimeGap);
    // The dialog system or the puzzle is done with what this queue handed it.
    void ConfirmDialogFinished();
    // The dialog system has shown one line of a run that goes on: that line is done. The run's
    // lines stay in ActionQ until each is confirmed, so a save holds every line not yet seen.
    void ConfirmDialogLine();
    // Drops everything queued and every wait.
    void ForceHalt();

    // -----------------------------------------------------------------------------------------
    // [permission protocol]
    // One queue at a time may drive another queue's entity: the asker calls the target's
    // Request, the target calls the asker's Grant when it is free, the asker calls the target's
    // Release when done.

    void Request(TCQueueManager& Sender);
    void Grant();
    void Release();

    // -----------------------------------------------------------------------------------------
    // [save and load]

    // Writes section BaseMenu and the sections beginning with it into SL.
    void Save(StringList& SL, std::string_view BaseMenu) const;
    // Whether Load goes on with the restored script at once. The level restores every queue
    // first and resumes them afterwards, so that a grant reaches a queue that is already
    // restored.
    enum class ResumeAfterLoad { Now, Later };
    // Restores what Save wrote; missing required counts, and counts or a script position that
    // contradict the saved state, throw LoadError naming the section.
    void Load(const StringList& SL, std::string_view BaseMenu, ResumeAfterLoad Resume = ResumeAfterLoad::Now);
    // Goes on with a restored queue: runs its script, or grants the first waiting request, and
    // hands the pending dialog lines back to the dialog system (the dialogs are not saved). A
    // queue whose scripts had all ended stays at rest: its idle script does not start again. A
    // queue created while the level was restoring, with no saved state, starts its idle script.
    void Resume();
    // Starts a queue created while the level was restoring for which nothing was saved; does
    // nothing to a queue that already runs or was restored.
    void StartIfWaiting();

    // -----------------------------------------------------------------------------------------
    // [state] Public for the overlays and the tests that look at a queue.

    // The player's feet are within a step of the entity's solid part, on its layer.
    bool PlayerStandsBeside(const TCUberSprite& Entity) const;

    bool FisWorking = false;
    bool FisIdling = false;
    bool FmustWait = false;
    bool FPermissionGranted = false;
    std::vector<TCActions> QSets; // queued scripts; QSets[0] is the current one
    // Actions to run; ActionQ[0] is the current one. A deque: a long script takes its actions
    // off the front one by one.
    std::deque<TCAction> ActionQ;
    int32_t ActiveSetState = 0; // next alternative of QSets[0] to evaluate
    bool DoElseActions = false;
    bool IdleLoop = false;
    TCActions IdleActions;
    bool CanIdleThisFrame = true;
    double ActionProgress = 0; // caWait: seconds waited; caMoveTo: fraction of the way covered
    IntPoint OriginPos;
    std::vector<TCQueueManager*> FRequests; // borrowed; the first holds or gets the permission
    // A triggered script is queued or running (saved as "Triggered").
    bool FTriggered = false;

    // Cleared when the queue is destroyed; the pointer is the owner, which outlives the queue.
    using LifeHandle = std::weak_ptr<TCUberSprite* const>;
    // A handle on this queue's entity for other queues that drive it.
    LifeHandle Handle() const { return FLife; }

private:
    static bool Alive(const LifeHandle& Handle);
    LifeHandle Life() const { return FLife; }

    void ProcessSet();
    bool CheckConditions(const TCConditionSet& Set) const;
    void FinishSet();
    // Runs ActionQ[0] and every instant action after it. A call made while this queue already
    // runs its actions (an instant action completing inside one) only marks that the loop goes
    // on, so a script of any length runs in a loop, not in ever deeper calls.
    void ExecuteAction();
    void ExecuteFirstAction();
    void NextAction();
    // The scripted entity named ID, or null (also for the player or a sprite marked dead).
    TCUberSprite* Entity(std::string_view ID) const;
    // Entity(ID) through a handle kept from the last call, so that a move does not look its
    // entity up again every frame.
    TCUberSprite* Target(const std::string& ID);
    // Hands one caSay or caChoice to the dialog system.
    void HandToDialogs(const TCAction& A);
    // Hands the run of caSay/caChoice lines at the head of ActionQ to the dialog system in one
    // go, each line followed by its confirmation, and waits for the last.
    void HandDialogRun();
    void WithdrawDialogRequests();
    // Another queue goes away: forget its requests, and free this entity if it held it.
    void DropRequester(TCQueueManager& Gone);

    TCLevelManager* FGame;
    TCUberSprite* FParent;
    std::shared_ptr<TCUberSprite* const> FLife;
    // Counts completed actions, so a caller can tell that its action completed inside a call.
    uint64_t FCompleted = 0;
    // False while the queue waits for Resume to start it (created during a restore).
    bool FStarted = true;
    bool FExecuting = false;        // ExecuteAction's loop is running
    bool FExecuteRequested = false; // ... and is asked for another round
    // What Target found last, for which ID, and whether it still lives.
    TCUberSprite* FTarget = nullptr;
    std::string FTargetID;
    LifeHandle FTargetLife;
    // The storage of the last finished script, reused by the next copy queued so that an idle
    // cycle does not allocate every time it starts again.
    TCActions FSpareSet;
};

} // namespace kelvane
