// The sound of an adventure level, heard through Audio in game time: area music that
// cross-fades and stays when the next area names the same track, the sound actions at the
// frame they run (loudness and side from where their entity is), ambient sounds that follow
// the player and go with their area, mute, and files that cannot play.

#include "adventure_fixture.h"
#include "common/sound_file.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "platform/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::AdventureFixture;
using testing::Box;
using testing::CrLf;
using testing::FixtureArea;
using testing::Floor;
using ::testing::HasSubstr;

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60;
constexpr size_t kFrameSamples = kRate / 60; // 735 stereo frames a game frame

// The player (32 x 48) stands at (100, 100): its centre is (116, 124).
constexpr double kPlayerCentreX = 116;

struct SoundWorld {
    testing::TempDir dir;
    std::unique_ptr<Surface> surface = testing::MakeHeadlessSurface(320, 240);
    AdventureFixture fixture{dir.path()};
    Audio audio{AudioSettings{.output = AudioOutput::GameTime, .sampleRate = kRate}};
    std::vector<std::string> problems;

    SoundWorld()
    {
        audio.OnProblem = [this](const std::string& message) { problems.push_back(message); };
        Constant("calm.wav", 8000, 1.0);
        Constant("storm.wav", -8000, 1.0);
        Constant("knock.wav", 6000, 0.2);
        Constant("hum.wav", 5000, 1.0);
    }

    void Constant(const std::string& name, int16_t value, double seconds)
    {
        std::filesystem::create_directories(dir / "snd");
        testing::WriteFile(
            dir / "snd" / name,
            EncodeWav(std::vector<int16_t>(static_cast<size_t>(seconds * kRate) * 2, value), 2, kRate));
    }

    std::unique_ptr<TCLevelManager> Load(const std::vector<FixtureArea>& areas)
    {
        fixture.WriteLevel("lvl\\9", areas);
        return std::make_unique<TCLevelManager>(*surface, nullptr, nullptr, nullptr, "lvl\\9",
                                                TCLevelManager::AreaEntry::Now, &audio);
    }

    // Frames of the game as the frame loop runs them: the world, then one frame of sound.
    void Frames(TCLevelManager& level, int count)
    {
        for (int i = 0; i < count; ++i) {
            level.Update(kFrame);
            audio.Advance(kFrame);
        }
    }
};

// Mean of one channel (0 left, 1 right) over stereo frames [from, to) of a capture.
double Mean(const std::vector<int16_t>& capture, size_t from, size_t to, int channel = 0)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += capture.at(2 * i + static_cast<size_t>(channel));
    return sum / static_cast<double>(to - from);
}

FixtureArea Room(std::string id, std::string music)
{
    FixtureArea area{.id = std::move(id), .spawns = {{"start", 100, 100, 'S'}}};
    area.objects = {Floor("floor", 0, 0, 600, 400)};
    area.music = std::move(music);
    return area;
}

TEST(LevelSound, AreaMusicStaysForTheSameTrackAndCrossFadesToAnother)
{
    SoundWorld world;
    auto level =
        world.Load({Room("hall", "calm.wav"), Room("cellar", "calm.wav"), Room("attic", "storm.wav")});
    EXPECT_EQ(world.audio.Music(), "snd\\calm.wav");
    world.Frames(*level, 120); // past the fade-in

    world.audio.StartCapture();
    level->ChangeArea(1, 0);
    world.Frames(*level, 30);
    level->ChangeArea(2, 0);
    world.Frames(*level, 120);
    const std::vector<int16_t> capture = world.audio.TakeCapture();

    // The cellar names the hall's track: it plays on at full level, with no dip.
    for (size_t frame = 0; frame < 30; ++frame)
        ASSERT_NEAR(Mean(capture, frame * kFrameSamples, (frame + 1) * kFrameSamples), 8000, 1) << frame;
    // The attic's track takes over in a cross-fade of TCLevelManager::kAreaMusicFade seconds.
    const size_t change = 30 * kFrameSamples;
    const auto fade = static_cast<size_t>(TCLevelManager::kAreaMusicFade * kRate);
    EXPECT_NEAR(Mean(capture, change, change + 100), 8000, 200);
    EXPECT_NEAR(Mean(capture, change + fade / 2 - 50, change + fade / 2 + 50), 0, 200);
    EXPECT_NEAR(Mean(capture, change + fade + 100, capture.size() / 2), -8000, 1);
    EXPECT_EQ(world.audio.Music(), "snd\\storm.wav");
}

TEST(LevelSound, TheLevelsMusicPlaysWhereAnAreaNamesNone)
{
    SoundWorld world;
    world.fixture.WriteLevel("lvl\\9", {Room("hall", ""), Room("attic", "storm.wav")});
    const std::filesystem::path file = world.dir / "lvl" / "9" / "lvl.rec";
    std::string text = testing::ReadFile(file);
    text.replace(text.find("[main]\r\n"), 8, "[main]\r\nMusic=calm.wav\r\n");
    testing::WriteFile(file, text);
    TCLevelManager level(*world.surface, nullptr, nullptr, nullptr, "lvl\\9", TCLevelManager::AreaEntry::Now,
                         &world.audio);
    EXPECT_EQ(world.audio.Music(), "snd\\calm.wav");
    level.ChangeArea(1, 0);
    EXPECT_EQ(world.audio.Music(), "snd\\storm.wav");
}

// The sound is heard from the frame whose update ran the action, at the loudness and side
// that its entity's place gives.
TEST(LevelSound, ASoundActionIsHeardFromItsFrameByWhereItsEntityIs)
{
    struct Case {
        const char* what;
        double boxX;        // the box is 32 wide: its centre is boxX + 16
        std::string id;     // ID of the action
        double left, right; // expected levels
    };
    const Case cases[] = {
        {"at the player", kPlayerCentreX - 16, "box", 6000, 6000},
        {"half its range to the right", kPlayerCentreX - 16 + 160, "box", 1500, 3000},
        // 100 of 320 pixels to the left: gain and the right side's share both 1 - 100 / 320.
        {"to the left", kPlayerCentreX - 16 - 100, "box", 6000 * 0.6875, 6000 * 0.6875 * 0.6875},
        {"out of earshot", kPlayerCentreX - 16 + 400, "box", 0, 0},
        {"without an entity: everywhere", kPlayerCentreX - 16 + 400, "", 6000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundWorld world;
        FixtureArea hall = Room("hall", "");
        testing::FixtureObject box = Box("box", c.boxX, 108);
        box.onInteract =
            CrLf({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=19", "ID=" + c.id, "S1=knock.wav"});
        hall.objects.push_back(box);
        auto level = world.Load({hall});
        auto* entity = dynamic_cast<TCUberSprite*>(level->SpriteList->Sprite("box"));
        ASSERT_NE(entity, nullptr);

        world.audio.StartCapture();
        for (int frame = 0; frame < 10; ++frame) {
            if (frame == 5)
                entity->Interact();
            world.audio.Advance(kFrame);
        }
        const std::vector<int16_t> capture = world.audio.TakeCapture();
        EXPECT_EQ(Mean(capture, 0, 5 * kFrameSamples), 0);
        const size_t from = 5 * kFrameSamples + 50; // past the first gain ramp
        const size_t to = 6 * kFrameSamples;
        EXPECT_NEAR(Mean(capture, from, to, 0), c.left, 30);
        EXPECT_NEAR(Mean(capture, from, to, 1), c.right, 30);
        EXPECT_TRUE(world.problems.empty());
    }
}

TEST(LevelSound, AnAmbientSoundFollowsThePlayerAndGoesWithItsArea)
{
    SoundWorld world;
    FixtureArea shore = Room("shore", "");
    testing::FixtureObject sea = Box("sea", kPlayerCentreX - 16 + 150, 108);
    sea.extra = {"Sound=hum.wav", "SoundRange=300"};
    shore.objects.push_back(sea);
    auto level = world.Load({shore, Room("inland", "")});
    world.Frames(*level, 60); // past the fade-in

    world.audio.StartCapture();
    world.Frames(*level, 10);
    level->Player->X += 100; // 50 pixels from the sea now
    world.Frames(*level, 10);
    level->ChangeArea(1, 0);
    world.Frames(*level, 60);
    const std::vector<int16_t> capture = world.audio.TakeCapture();

    // 150 of 300 pixels away, to the right: half as loud, the left side at half of that.
    EXPECT_NEAR(Mean(capture, 5 * kFrameSamples, 10 * kFrameSamples, 1), 2500, 30);
    EXPECT_NEAR(Mean(capture, 5 * kFrameSamples, 10 * kFrameSamples, 0), 1250, 30);
    // 50 pixels away: louder, and nearly centred.
    const double near = 5000 * (1 - 50.0 / 300);
    EXPECT_NEAR(Mean(capture, 15 * kFrameSamples, 20 * kFrameSamples, 1), near, 30);
    EXPECT_NEAR(Mean(capture, 15 * kFrameSamples, 20 * kFrameSamples, 0), near * (1 - 50.0 / 300), 30);
    // Gone with its area, after a short fade.
    EXPECT_EQ(Mean(capture, 60 * kFrameSamples, 80 * kFrameSamples), 0);
}

TEST(LevelSound, MutedTheLevelIsSilentAndItsSoundGoesOnWhenUnmuted)
{
    SoundWorld world;
    auto level = world.Load({Room("hall", "calm.wav")});
    world.Frames(*level, 120);
    world.audio.SetVolumes(SoundVolumes{.music = 0.5, .effects = 1, .muted = true});
    world.audio.StartCapture();
    world.Frames(*level, 30);
    world.audio.SetVolumes(SoundVolumes{.music = 0.5, .effects = 1, .muted = false});
    world.Frames(*level, 30);
    const std::vector<int16_t> capture = world.audio.TakeCapture();
    for (size_t i = 0; i < 30 * kFrameSamples * 2; ++i)
        ASSERT_EQ(capture[i], 0) << "sample " << i;
    EXPECT_NEAR(Mean(capture, 30 * kFrameSamples, 60 * kFrameSamples), 4000, 1);
}

TEST(LevelSound, SoundFilesThatCannotPlayAreToldByNameAndTheLevelPlaysOnSilently)
{
    SoundWorld world;
    testing::WriteFile(world.dir / "snd" / "broken.wav", "RIFF....WAVEjunk");
    FixtureArea hall = Room("hall", "gone.ogg");
    testing::FixtureObject box = Box("box", 100, 108);
    box.extra = {"Sound=broken.wav"};
    box.onInteract = CrLf({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=19", "ID=box", "S1=nothing.wav"});
    hall.objects.push_back(box);
    auto level = world.Load({hall});
    dynamic_cast<TCUberSprite&>(*level->SpriteList->Sprite("box")).Interact();
    world.audio.StartCapture();
    world.Frames(*level, 30);
    for (const int16_t sample : world.audio.TakeCapture())
        ASSERT_EQ(sample, 0);
    ASSERT_EQ(world.problems.size(), 3u);
    EXPECT_THAT(world.problems[0], HasSubstr("snd\\gone.ogg does not exist"));
    EXPECT_THAT(world.problems[1], HasSubstr("snd\\broken.wav cannot be played"));
    EXPECT_THAT(world.problems[2], HasSubstr("snd\\nothing.wav does not exist"));
}

} // namespace
} // namespace kelvane
