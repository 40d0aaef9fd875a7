// The queue's state, its save and load, and the entry points the entities, the overlays and
// other queues call.
//
// FIXME: the interpreter itself (choosing alternatives, executing actions, waits, the permission
// protocol and the idle cycle) is not written yet. Until it is, Queue only holds the scripts it
// is given, nothing is executed, and the queue never reports itself busy.

#include "game/adventure/queue_manager.h"

#include "common/fatal_error.h"
#include "common/numbers.h"
#include "game/adventure/level_files.h"
#include "game/adventure/level_manager.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"

#include <optional>
#include <string>

namespace kelvane {

namespace {

const char* const kSaveSource = "save entry lvl";

int32_t RequiredCount(const StringList& list, const std::string& section, const std::string& key)
{
    const std::string value = getConfigValue(list, section, key);
    const std::optional<int32_t> number = ParseInt32(value);
    if (!number || *number < 0)
        throw LoadError(kSaveSource, section, key,
                        value.empty() ? "the required count is missing" : "\"" + value + "\" is not a count");
    return *number;
}

} // namespace

TCQueueManager::TCQueueManager(TCLevelManager& AGame, TCUberSprite& AParent, TCActions OnIdle, bool LoopIdle)
    : IdleLoop(LoopIdle), IdleActions(std::move(OnIdle)), FGame(&AGame), FParent(&AParent)
{
}

TCQueueManager::~TCQueueManager() = default;

void TCQueueManager::Queue(const TCActions& A)
{
    QSets.push_back(A);
}

void TCQueueManager::Update(double TimeGap)
{
    (void)TimeGap;
    CanIdleThisFrame = true;
}

void TCQueueManager::ConfirmDialogFinished()
{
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
}

void TCQueueManager::Request(TCQueueManager& Sender)
{
    FRequests.push_back(&Sender);
}

void TCQueueManager::Grant()
{
}

void TCQueueManager::Release()
{
}

void TCQueueManager::Save(StringList& SL, std::string_view BaseMenu) const
{
    const std::string base(BaseMenu);
    writeConfigBool(SL, base, "isWorking", FisWorking);
    writeConfigBool(SL, base, "isIdling", FisIdling);
    writeConfigBool(SL, base, "mustWait", FmustWait);
    writeConfigBool(SL, base, "permGranted", FPermissionGranted);
    writeConfigInt(SL, base, "ActiveSetState", ActiveSetState);
    writeConfigBool(SL, base, "DoElseActions", DoElseActions);
    writeConfigFloat(SL, base, "ActionProgress", ActionProgress);
    writeConfigInt(SL, base, "OriginPosX", OriginPos.X);
    writeConfigInt(SL, base, "OriginPosY", OriginPos.Y);
    writeConfigInt(SL, base, "Actions", static_cast<int64_t>(ActionQ.size()));
    writeConfigInt(SL, base, "Queue", static_cast<int64_t>(QSets.size()));
    writeConfigInt(SL, base, "Reqs", static_cast<int64_t>(FRequests.size()));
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

void TCQueueManager::Load(const StringList& SL, std::string_view BaseMenu)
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
    const int32_t actions = getConfigInt(SL, base, "Actions");
    const int32_t queued = getConfigInt(SL, base, "Queue");
    const int32_t requests = getConfigInt(SL, base, "Reqs");
    FRequests.clear();

    for (int32_t i = 0; i < actions; ++i)
        ActionQ.push_back(ReadAction(SL, base + "-aq" + std::to_string(i), kSaveSource));
    for (int32_t i = 0; i < requests; ++i) {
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
    // FIXME: resuming the restored queue (running its script, or granting the first request)
    // belongs to the interpreter, which is not written yet.
}

} // namespace kelvane
