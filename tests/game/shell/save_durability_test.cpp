// The save file survives every way its writing can stop: each step of writing it fails in turn,
// and a child process is ended at each step as a crash or power cut would end the game. The
// next start must find the old save or the new one, complete, never neither and never a crash.

#include "common/archive.h"
#include "common/random.h"
#include "common/write_steps.h"
#include "game/shell/save_manager.h"
#include "game/shell/shell_test_support.h"
#include "platform/perf_counter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using testing::FormFixture;
using testing::Log;
using testing::RecordingLevel;
using testing::RecordingQuiz;

struct StepCall {
    WriteStep step;
    std::string target;
};

std::string Describe(const StepCall& call)
{
    return std::string(WriteStepName(call.step)) + " (" + call.target + ")";
}

// Removes the hook when the test is done with it, whatever happens.
class HookScope {
public:
    explicit HookScope(WriteStepHook hook) { SetWriteStepHook(std::move(hook)); }
    ~HookScope() { SetWriteStepHook({}); }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

enum class Scenario {
    FirstSave,     // no save yet: a new game writes the first one (level 1)
    ReplacingSave, // level 1 is saved; finishing it writes level 2 over it
};

class SaveDurabilityTest : public ::testing::Test {
protected:
    static constexpr int kEndedAtStep = 42;

    void SetUp() override
    {
        fixture.StartSurface();
        fixture.form->PerfMon = std::make_unique<PerfCounter>();
        fixture.form->Quiz = std::make_unique<RecordingQuiz>(log);
    }

    void StartManager()
    {
        fixture.form->SaveMgr = std::make_unique<TSaveManager>(*fixture.form);
        manager().ReportError = [this](const std::string& message) { reports.push_back(message); };
        // Each level saves its own number, so a save mixing entries of two saves shows.
        manager().CreateLevelObject = [this](int number) {
            auto level = std::make_unique<RecordingLevel>(log, "level" + std::to_string(number));
            level->saved = {"[L]", "n=" + std::to_string(number)};
            return level;
        };
    }

    TSaveManager& manager() { return *fixture.form->SaveMgr; }
    fs::path SaveFolder() const { return fixture.folder.path() / "sav"; }
    fs::path SaveFile() const { return SaveFolder() / "savefile.csf"; }

    // A fresh game folder state and manager, with the old save the scenario starts from.
    void Prepare(Scenario scenario)
    {
        fixture.form->SaveMgr.reset();
        fs::remove_all(SaveFolder());
        reports.clear();
        StartManager();
        if (scenario == Scenario::ReplacingSave) {
            manager().Load();
            ASSERT_EQ(getConfigValue(Entry("main"), "main", "Level"), "1");
        }
    }

    // The save the scenario is about.
    void WriteTheSave(Scenario scenario)
    {
        if (scenario == Scenario::FirstSave) {
            manager().Load();
        } else {
            manager().EndLevel();
            manager().ProcessPending();
        }
    }

    // Every step the scenario's save passes, in order.
    std::vector<StepCall> RecordSteps(Scenario scenario)
    {
        Prepare(scenario);
        std::vector<StepCall> calls;
        {
            HookScope hook([&](WriteStep step, std::string_view target) {
                calls.push_back({step, std::string(target)});
                return true;
            });
            WriteTheSave(scenario);
        }
        EXPECT_TRUE(reports.empty());
        return calls;
    }

    StringList Entry(const std::string& name)
    {
        StringList list;
        EXPECT_TRUE(LoadFromArchive(SaveFile().string(), name, list)) << name;
        return list;
    }

    // Starts the game again on what lies on disk and checks it resumed one of the expected
    // levels with that level's own state, without finding a damaged save.
    void ExpectNextStartResumes(const std::set<int>& levels, const std::string& context)
    {
        fixture.form->SaveMgr.reset();
        reports.clear();
        const bool saveExists = fs::exists(SaveFile());
        StartManager();
        manager().Load();
        EXPECT_TRUE(levels.contains(manager().FCurrentLevel))
            << context << ": resumed level " << manager().FCurrentLevel;
        auto* level = dynamic_cast<RecordingLevel*>(manager().Level());
        ASSERT_NE(level, nullptr) << context;
        if (saveExists) {
            EXPECT_EQ(level->loaded, (StringList{"[L]", "n=" + std::to_string(manager().FCurrentLevel)}))
                << context;
        }
        EXPECT_EQ(Entry("main"), (StringList{"", "[main]", "Level=" + std::to_string(manager().FCurrentLevel),
                                             "PlayerName=Dave", "Random=" + RandomState(), ""}))
            << context;
        EXPECT_TRUE(reports.empty()) << context << ": " << (reports.empty() ? "" : reports[0]);
        EXPECT_FALSE(fs::exists(SaveFolder() / "savefile.csf.bad")) << context;
    }

    // The files in the save folder other than the save itself.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SaveFolder(), ignored)) {
            if (entry.path() != SaveFile())
                found.push_back(fs::relative(entry.path(), SaveFolder()).string());
        }
        return found;
    }

    Log log;
    FormFixture fixture;
    std::vector<std::string> reports;
};

TEST_F(SaveDurabilityTest, TheSavePassesEveryStepOfWritingFilesAndTheArchive)
{
    const std::vector<StepCall> calls = RecordSteps(Scenario::ReplacingSave);
    std::set<WriteStep> seen;
    for (const StepCall& call : calls)
        seen.insert(call.step);
    for (const WriteStep step :
         {WriteStep::TextTemporary, WriteStep::TextData, WriteStep::TextRename, WriteStep::ArchiveTemporary,
          WriteStep::ArchiveEntry, WriteStep::ArchiveWrite, WriteStep::ArchiveWriting,
          WriteStep::ArchiveRename, WriteStep::ArchiveReplaced})
        EXPECT_TRUE(seen.contains(step)) << WriteStepName(step);
}

TEST_F(SaveDurabilityTest, AStepThatFailsKeepsTheOldSaveAndSaysWhy)
{
    const std::vector<StepCall> calls = RecordSteps(Scenario::ReplacingSave);
    ASSERT_FALSE(calls.empty());
    for (size_t failing = 0; failing < calls.size(); ++failing) {
        const std::string context = "failing " + Describe(calls[failing]);
        Prepare(Scenario::ReplacingSave);
        const std::string before = testing::ReadFile(SaveFile());
        {
            size_t index = 0;
            HookScope hook([&](WriteStep, std::string_view) { return index++ != failing; });
            WriteTheSave(Scenario::ReplacingSave);
        }
        // Once the new archive has replaced the old one, the save is done.
        if (calls[failing].step == WriteStep::ArchiveReplaced) {
            EXPECT_TRUE(reports.empty()) << context;
            ExpectNextStartResumes({2}, context);
            continue;
        }
        EXPECT_EQ(testing::ReadFile(SaveFile()), before) << context;
        ASSERT_EQ(reports.size(), 1u) << context;
        EXPECT_NE(reports[0].find("previous save is kept"), std::string::npos)
            << context << ": " << reports[0];
        EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << context;
        ExpectNextStartResumes({1}, context);
    }
}

TEST_F(SaveDurabilityTest, AGameEndedAtAnyStepOfSavingResumesTheOldOrTheNewSave)
{
    for (const Scenario scenario : {Scenario::FirstSave, Scenario::ReplacingSave}) {
        const std::vector<StepCall> calls = RecordSteps(scenario);
        ASSERT_FALSE(calls.empty());
        for (size_t ending = 0; ending < calls.size(); ++ending) {
            const std::string context =
                std::string(scenario == Scenario::FirstSave ? "first save" : "replacing") + ", ended at " +
                Describe(calls[ending]);
            Prepare(scenario);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0) << context;
            if (child == 0) {
                // The child is the game that is ended: nothing of it may run past the step.
                size_t index = 0;
                SetWriteStepHook([&](WriteStep, std::string_view) {
                    if (index++ == ending)
                        ::_exit(kEndedAtStep);
                    return true;
                });
                try {
                    WriteTheSave(scenario);
                } catch (...) {
                    ::_exit(3);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child) << context;
            ASSERT_TRUE(WIFEXITED(status)) << context;
            ASSERT_EQ(WEXITSTATUS(status), kEndedAtStep) << context;

            ExpectNextStartResumes(scenario == Scenario::FirstSave ? std::set<int>{1} : std::set<int>{1, 2},
                                   context);
            // And the game saves again over whatever the ended one left behind.
            std::string error;
            EXPECT_TRUE(manager().Save(&error)) << context << ": " << error;
        }
    }
}

} // namespace
} // namespace kelvane
