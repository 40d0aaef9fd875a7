/*
 * Drives PerfCounter from an injected clock lambda that reads a local `now`, so each test steps
 * time by hand before calling Calculate. The smoothed time gap follows (raw + 20 × previous) / 21,
 * raw gaps are capped at kMaxTimeGap, and FPS counts the frames that fall in the last whole
 * second.
 */
#include "platform/perf_counter.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(PerfCounterTest, TimeGapIsSmoothedOverTwentyOneFrames)
{
    double now = 1000;
    // The lambda captures `now` by reference, so every Calculate sees the value as last adjusted.
    PerfCounter counter([&] { return now; });
    EXPECT_EQ(counter.TimeGap(), 0);

    now += 21;
    counter.Calculate();
    EXPECT_DOUBLE_EQ(counter.TimeGap(), 1.0); // (21 + 20 * 0) / 21

    now += 43;
    counter.Calculate();
    EXPECT_DOUBLE_EQ(counter.TimeGap(), 3.0); // (43 + 20 * 1) / 21

    double expected = 3.0;
    for (int i = 0; i < 200; ++i) {
        now += 16;
        counter.Calculate();
        expected = (16 + 20 * expected) / 21;
    }
    EXPECT_NEAR(counter.TimeGap(), expected, 1e-9);
    EXPECT_NEAR(counter.TimeGap(), 16.0, 0.01);
}

TEST(PerfCounterTest, StalledFrameIsCappedAtFiftyMilliseconds)
{
    double now = 0;
    PerfCounter counter([&] { return now; });
    now += 5000;
    counter.Calculate();
    EXPECT_DOUBLE_EQ(counter.TimeGap(), PerfCounter::kMaxTimeGap);
    // The cap feeds the smoothing of the next frame, not the raw stall.
    now += 8;
    counter.Calculate();
    // With the cap at 50 ms, (8 + 1000) / 21 is about 48.
    EXPECT_DOUBLE_EQ(counter.TimeGap(), (8 + 20 * 50.0) / 21);
    // A clock that steps back counts as no time.
    now -= 100;
    counter.Calculate();
    EXPECT_GE(counter.TimeGap(), 0.0);
}

TEST(PerfCounterTest, FramesPerSecondCountsTheLastWholeSecond)
{
    double now = 0;
    PerfCounter counter([&] { return now; });
    for (int i = 0; i < 49; ++i) {
        now += 20;
        counter.Calculate();
    }
    EXPECT_EQ(counter.FPS(), 0); // 980 ms: no whole second yet
    now += 20;
    counter.Calculate();
    EXPECT_EQ(counter.FPS(), 50);

    for (int i = 0; i < 10; ++i) {
        now += 100;
        counter.Calculate();
    }
    // After ten 100 ms frames, the last whole second holds exactly ten frames; the earlier 20 ms
    // frames have dropped out.
    EXPECT_EQ(counter.FPS(), 10);
}

} // namespace
} // namespace kelvane
