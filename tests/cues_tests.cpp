// The headless tone schedule the cues are heard through (the tones of each cue, as heard,
// the session goldens' tone logs keep).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "frame/cues.h"
#include "platform/headless/headless_tones.h"
#include "platform/stop.h"
#include "platform/tones.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using headless::HeadlessTones;
using test_support::parseToneLog;
using test_support::ToneLine;
using test_support::toneUnits;

constexpr double MsPerUnit = 1000.0 / (18.2 * 32);

TEST(CueTiming, RejectSoundsOneToneAfterTheOther) {
    std::ostringstream log;
    HeadlessTones tones(&log);
    play(tones, RejectCue);
    const std::vector<ToneLine> t = parseToneLog(log.str());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(toneUnits(t[0].start_ms), 0);
    EXPECT_EQ(toneUnits(t[1].start_ms), 112);
    EXPECT_EQ(toneUnits(t[2].start_ms), 288);
    // The cue returns at once: the program goes on while the buzz sounds.
    EXPECT_DOUBLE_EQ(tones.now_ms(), 0.0);
}

TEST(CueTiming, TwoCuesInARowDoNotOverlap) {
    std::ostringstream log;
    HeadlessTones tones(&log);
    play(tones, RejectCue);
    play(tones, RejectCue);
    const std::vector<ToneLine> t = parseToneLog(log.str());
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(toneUnits(t[3].start_ms - t[0].start_ms), 289);
    // The second cue's "MF" wait returned when the click of the first began to sound.
    EXPECT_NEAR(tones.now_ms(), 288 * MsPerUnit, 0.001);
}

TEST(CueTiming, ClackTicksAfterAPauseOfAbout82Ms) {
    std::ostringstream log;
    HeadlessTones tones(&log);
    play(tones, ClackCue);
    const std::vector<ToneLine> t = parseToneLog(log.str());
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].frequency_hz, 200);
    EXPECT_EQ(t[2].frequency_hz, 1000);
    EXPECT_NEAR(t[2].start_ms - t[0].start_ms, 82.388, 0.01);
    // The three ticks follow each other without gaps.
    EXPECT_NEAR(t[3].start_ms, t[2].start_ms + 2 * MsPerUnit, 0.002);
    EXPECT_NEAR(t[4].start_ms, t[3].start_ms + MsPerUnit, 0.002);
}

TEST(CueTiming, AnyCueWaitsForTheTonesBeforeIt) {
    std::ostringstream log;
    HeadlessTones tones(&log);
    tones.tone(440, 18.2);  // 582 units, about a second
    play(tones, AcceptCue);
    const std::vector<ToneLine> t = parseToneLog(log.str());
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(toneUnits(t[1].start_ms), 582);
    // The "MF" wait held the program until 10 units were left of the long tone.
    EXPECT_NEAR(tones.now_ms(), 572 * MsPerUnit, 0.001);
}

TEST(CueTiming, RaspberryPausesHoldTheProgramWhileTheBuzzesSound) {
    std::ostringstream log;
    HeadlessTones tones(&log);
    play(tones, RaspberryCue);
    const std::vector<ToneLine> t = parseToneLog(log.str());
    ASSERT_EQ(t.size(), 5u);
    for (std::size_t i = 1; i < t.size(); ++i) {
        // A pause of 192.239 ms after the previous buzz was queued; the buzz (110 ms) has ended.
        EXPECT_NEAR(t[i].start_ms - t[i - 1].start_ms, 192.239, 0.001) << i;
    }
    EXPECT_NEAR(tones.now_ms(), 4 * 192.239, 0.001);
}

// The headless tone schedule itself.
class HeadlessSchedule : public ::testing::Test {
  protected:
    std::vector<ToneLine> lines() const { return parseToneLog(log.str()); }
    std::ostringstream log;
    HeadlessTones tones{&log};
};

TEST_F(HeadlessSchedule, LogLinesHaveThreeDecimals) {
    tones.tone(570, 0.08);
    tones.tone(32000, 1);
    EXPECT_EQ(log.str(), "0.000 570.000 5.151\n5.151 32000.000 54.945\n");
}

TEST_F(HeadlessSchedule, DurationsRoundToUnitsAndNeverBelowOne) {
    struct Case {
        double ticks;
        long units;
    };
    for (const Case c : {Case{1.0, 32}, Case{0.0, 1}, Case{0.001, 1}, Case{1.0 / 64, 1},
                         Case{3.0 / 64, 2}, Case{0.1, 3}, Case{18.2, 582}}) {
        EXPECT_EQ(ticksToUnits(c.ticks), c.units) << c.ticks;
    }
    tones.tone(100, 0.0001);
    EXPECT_EQ(toneUnits(lines().at(0).duration_ms), 1);
}

TEST_F(HeadlessSchedule, ForegroundWaitEndsTenUnitsBeforeTheLastToneEnds) {
    tones.tone(100, 2);  // 64 units
    tones.tone(200, 3);  // 96 units
    tones.tune("MF");
    EXPECT_NEAR(tones.now_ms(), (64 + 96 - 10) * MsPerUnit, 0.001);
}

TEST_F(HeadlessSchedule, ForegroundWaitForAShortLastToneEndsWhenItStarts) {
    // No tone may be left waiting, so the wait lasts at least until the last one sounds.
    tones.tone(100, 2);      // 64 units
    tones.tone(200, 0.125);  // 4 units
    tones.tune("MF");
    EXPECT_NEAR(tones.now_ms(), 64 * MsPerUnit, 0.001);
}

TEST_F(HeadlessSchedule, ForegroundWaitOnAnIdlePlayerTakesNoTime) {
    tones.tune("MF");
    EXPECT_EQ(tones.now_ms(), 0.0);
    tones.tone(100, 1);
    tones.delay(1.0);
    tones.tune("MF");
    EXPECT_DOUBLE_EQ(tones.now_ms(), 1000.0);
}

TEST_F(HeadlessSchedule, AFullQueueHoldsTheCallerUntilATurnFrees) {
    // One tone sounds; ToneQueueCapacity more may wait; the next call waits until the first
    // waiting tone starts.
    for (std::size_t i = 0; i < ToneQueueCapacity + 1; ++i)
        tones.tone(440, 1);
    EXPECT_EQ(tones.now_ms(), 0.0);
    tones.tone(440, 1);
    EXPECT_NEAR(tones.now_ms(), 32 * MsPerUnit, 0.001);
    tones.tone(440, 1);
    EXPECT_NEAR(tones.now_ms(), 64 * MsPerUnit, 0.001);
    // Every tone still plays, back to back.
    const std::vector<ToneLine> t = lines();
    ASSERT_EQ(t.size(), ToneQueueCapacity + 3);
    EXPECT_NEAR(t.back().start_ms, static_cast<double>(32 * (ToneQueueCapacity + 2)) * MsPerUnit,
                0.01);
}

TEST_F(HeadlessSchedule, DelayLetsQueuedTonesSoundOn) {
    tones.tone(100, 1);  // 32 units, about 55 ms
    tones.delay(0.02);
    tones.tone(200, 1);  // the first has not ended: it follows
    tones.delay(1.0);
    tones.tone(300, 1);  // everything has ended: it starts at once
    const std::vector<ToneLine> t = lines();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[1].start_ms, 32 * MsPerUnit, 0.001);
    EXPECT_NEAR(t[2].start_ms, 1020.0, 0.001);
    tones.delay(-5);  // a negative pause is none
    EXPECT_NEAR(tones.now_ms(), 1020.0, 0.001);
}

TEST_F(HeadlessSchedule, PlayOutRunsTheClockToTheEndOfTheLastTone) {
    tones.tone(100, 3.5);
    tones.tone(37, 5.5);
    tones.playOut();
    EXPECT_NEAR(tones.now_ms(), 288 * MsPerUnit, 0.001);
    EXPECT_EQ(lines().size(), 2u);
    tones.playOut();
    EXPECT_NEAR(tones.now_ms(), 288 * MsPerUnit, 0.001);
}

TEST_F(HeadlessSchedule, FrequencyBelow37OrADurationOutOfRangeStopsTheProgram) {
    tones.tone(37, 1);
    EXPECT_THROW(tones.tone(36.9, 1), FatalError);
    EXPECT_THROW(tones.tone(0, 1), FatalError);
    EXPECT_THROW(tones.tone(std::nan(""), 1), FatalError);
    // The same durations as the real player refuses, so a fault is caught headless too.
    EXPECT_THROW(tones.tone(37, std::numeric_limits<double>::infinity()), FatalError);
    EXPECT_THROW(tones.tone(37, std::nan("")), FatalError);
    EXPECT_THROW(tones.tone(37, LongestDelaySeconds * TicksPerSecond * 2), FatalError);
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(HeadlessSchedule, TimeOfDayFollowsTheVirtualClock) {
    EXPECT_EQ(tones.timeOfDay(), "00:00:00");
    tones.delay(3661.5);
    EXPECT_EQ(tones.timeOfDay(), "01:01:01");
    tones.advance(86400.0 * 1000);
    EXPECT_EQ(tones.timeOfDay(), "01:01:01");
}

}  // namespace
}  // namespace kifuban
