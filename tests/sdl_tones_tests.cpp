// The SDL tone player's waits, on its real-time clock (no device) and on SDL's dummy audio
// device. Only lower bounds of waits are checked: a wait may last longer on a busy machine,
// never shorter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_tones.h"
#include "platform/stop.h"

namespace kifuban::sdl {
namespace {

using std::chrono::duration;

double secondsOfUnits(std::int64_t units) {
    return static_cast<double>(unitsToSamples(units)) / SampleRate;
}

double secondsSince(Clock::time_point start) {
    return duration<double>(Clock::now() - start).count();
}

// Counts how often the player serves the window while it waits.
class CountingService : public WaitService {
  public:
    Clock::time_point nextServiceTime() override {
        return Clock::now() + std::chrono::milliseconds(5);
    }
    void serviceNow() override { ++now_calls; }
    void serviceUntil(Clock::time_point deadline) override {
        ++until_calls;
        std::this_thread::sleep_until(deadline);
    }
    int now_calls = 0;
    int until_calls = 0;
};

TEST(SdlTones, FrequencyBelow37HzStopsTheProgram) {
    SdlTones tones(nullptr, false);
    EXPECT_THROW(tones.tone(36.9, 1), FatalError);
    EXPECT_THROW(tones.tone(std::nan(""), 1), FatalError);
    EXPECT_NO_THROW(tones.tone(37, 0.1));
}

TEST(SdlTones, ForegroundWaitHoldsUntilTheLastToneHasTenUnitsToGo) {
    SdlTones tones(nullptr, false);
    const auto start = Clock::now();
    tones.tone(1000, 0.5);  // 16 units
    tones.tone(SilentFrequency, 1.0 / 32);
    tones.tune("MF");
    // The 1-unit rest must have started: the 16 units before it are over.
    EXPECT_GE(secondsSince(start), secondsOfUnits(16));
}

TEST(SdlTones, AFullQueueHoldsTheProgramUntilAToneStarts) {
    SdlTones tones(nullptr, false);
    const auto start = Clock::now();
    // Tones of a whole tick leave a loaded machine (sanitizers, parallel tests) ample time
    // to queue the first ones before the first has ended.
    // One tone sounds and ToneQueueCapacity wait; one more must wait for a free place.
    for (std::size_t i = 0; i < ToneQueueCapacity + 1; ++i)
        tones.tone(440, 1);
    const double queued = secondsSince(start);
    tones.tone(440, 1);
    EXPECT_GE(secondsSince(start), secondsOfUnits(32));
    EXPECT_LT(queued, secondsOfUnits(32)) << "the first tones should have been queued at once";
}

TEST(SdlTones, PlayOutLastsUntilEveryToneHasEnded) {
    SdlTones tones(nullptr, false);
    const auto start = Clock::now();
    tones.tone(100, 1);
    tones.tone(200, 1);
    tones.playOut();
    EXPECT_GE(secondsSince(start), secondsOfUnits(64));
}

TEST(SdlTones, WaitsServeTheWindow) {
    CountingService service;
    SdlTones tones(&service, false);
    tones.tone(440, 2);  // 64 units, about 110 ms
    tones.tune("MF");    // 54 units of it
    EXPECT_GE(service.now_calls, 2);
    tones.delay(0.03);
    EXPECT_GE(service.until_calls, 1);
}

TEST(SdlTones, DelayHoldsTheGivenTime) {
    SdlTones tones(nullptr, false);
    const auto start = Clock::now();
    tones.delay(0.05);
    EXPECT_GE(secondsSince(start), 0.05);
    tones.delay(-1);  // nothing to wait for
    tones.delay(std::nan(""));
}

TEST(SdlTones, TimeOfDayIsHoursMinutesSeconds) {
    SdlTones tones(nullptr, false);
    const std::string text = tones.timeOfDay();
    ASSERT_EQ(text.size(), 8u) << text;
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    const int hours = std::stoi(text.substr(0, 2));
    const int minutes = std::stoi(text.substr(3, 2));
    const int seconds = std::stoi(text.substr(6, 2));
    EXPECT_TRUE(hours < 24 && minutes < 60 && seconds < 61) << text;
}

TEST(SdlTones, TheDummyDeviceDrivesTheSameSchedule) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlTones tones(nullptr, true);
    // Nothing of SDL's audio before the first tone.
    EXPECT_FALSE(tones.audioInitialised());
    EXPECT_FALSE(tones.hasDevice());
    // The dummy device asks for a buffer every 10 ms instead of every 10.67 ms, so its
    // samples pass about 7 % faster than the wall clock.
    constexpr double Pace = 0.9;
    const auto start = Clock::now();
    tones.tone(100, 3.5);  // 112 units
    ASSERT_TRUE(tones.hasDevice()) << tones.deviceProblem();
    tones.tune("MF");
    EXPECT_GE(secondsSince(start), Pace * secondsOfUnits(102));
    tones.playOut();
    EXPECT_GE(secondsSince(start), Pace * secondsOfUnits(112));
}

TEST(SdlTones, ASilentDeviceClosesAndTheNextToneOpensItWithoutLosingIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlTones tones(nullptr, true);
    tones.tone(440, 0.5);
    ASSERT_TRUE(tones.hasDevice()) << tones.deviceProblem();
    // A short hold instead of the program's 2 s, so that the test need not wait it out.
    constexpr auto Hold = std::chrono::milliseconds(200);
    tones.setIdleHold(Hold);
    EXPECT_TRUE(tones.deviceOpen());
    tones.playOut();
    // Not before the hold has passed since the last tone was heard.
    tones.runDue();
    EXPECT_TRUE(tones.deviceOpen());
    ASSERT_NE(tones.dueTime(), Clock::time_point::max());
    EXPECT_GE(tones.dueTime(), Clock::now() + Hold / 2);
    std::this_thread::sleep_until(tones.dueTime());
    tones.runDue();
    EXPECT_FALSE(tones.deviceOpen());
    EXPECT_TRUE(tones.hasDevice());
    EXPECT_EQ(tones.dueTime(), Clock::time_point::max());
    // Nothing of SDL's audio is left running while the device is closed.
    EXPECT_FALSE(tones.audioInitialised());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);

    // The next tone opens the device again and sounds whole: the waits last as long as
    // with a device that never closed.
    constexpr double Pace = 0.9;  // the dummy device runs about 7 % fast
    const auto start = Clock::now();
    tones.tone(100, 3.5);  // 112 units
    EXPECT_TRUE(tones.deviceOpen());
    EXPECT_TRUE(tones.audioInitialised());
    tones.tune("MF");
    EXPECT_GE(secondsSince(start), Pace * secondsOfUnits(102));
    tones.playOut();
    EXPECT_GE(secondsSince(start), Pace * secondsOfUnits(112));
}

TEST(SdlTones, ASilentDeviceIsHeldOpenTheProgramsHoldByDefault) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlTones tones(nullptr, true);
    tones.tone(440, 0.5);
    ASSERT_TRUE(tones.hasDevice()) << tones.deviceProblem();
    tones.playOut();
    const auto now = Clock::now();
    EXPECT_GE(tones.dueTime(), now + IdleDeviceHold - std::chrono::milliseconds(100));
    EXPECT_LE(tones.dueTime(), now + IdleDeviceHold + std::chrono::milliseconds(500));
}

// SDL's disk driver initialises, then fails to open a device whose file cannot be made:
// the case of a machine whose sound library is there but finds no card.
void noDeviceOpens() {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw", 1);
}

TEST(SdlTones, WithNoDeviceTheAudioIsShutDownOnceTheTonesHaveEnded) {
    noDeviceOpens();
    SdlTones tones(nullptr, true);
    std::vector<std::string> notes;
    tones.setNoDeviceNote([&](const std::string& problem) { notes.push_back(problem); });
    const auto start = Clock::now();
    tones.tone(100, 3.5);  // 112 units, on the clock
    EXPECT_FALSE(tones.hasDevice());
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_FALSE(notes[0].empty());
    // Shut down only when the program waits and the queue is silent: the shutdown may take
    // a tenth of a second, which must not lengthen a cue.
    EXPECT_TRUE(tones.audioInitialised());
    EXPECT_GE(tones.dueTime(),
              start + std::chrono::microseconds(static_cast<long>(1e6 * secondsOfUnits(112))));
    tones.runDue();
    EXPECT_TRUE(tones.audioInitialised());
    tones.playOut();
    EXPECT_GE(secondsSince(start), secondsOfUnits(112));
    std::this_thread::sleep_until(tones.dueTime());
    tones.runDue();
    EXPECT_FALSE(tones.audioInitialised());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
    EXPECT_EQ(tones.dueTime(), Clock::time_point::max());
    // Tones before the next look neither look again nor say so again.
    tones.tone(440, 0.5);
    EXPECT_FALSE(tones.audioInitialised());
    EXPECT_EQ(notes.size(), 1U);
    tones.playOut();
}

TEST(SdlTones, ADeviceThatAppearsLaterIsFoundByATone) {
    noDeviceOpens();
    constexpr auto Retry = std::chrono::milliseconds(200);
    SdlTones tones(nullptr, true, Retry);
    int notes = 0;
    tones.setNoDeviceNote([&](const std::string&) { ++notes; });
    tones.tone(440, 0.5);
    tones.playOut();
    std::this_thread::sleep_until(tones.dueTime());
    tones.runDue();
    EXPECT_FALSE(tones.audioInitialised());
    // Now a device is there.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto lookedAt = Clock::now();
    tones.tone(440, 0.5);
    if (Clock::now() < lookedAt + Retry / 2) {
        EXPECT_FALSE(tones.hasDevice());  // too soon after the last look
    }
    tones.playOut();
    std::this_thread::sleep_until(lookedAt + Retry);
    const auto start = Clock::now();
    tones.tone(100, 3.5);  // 112 units
    ASSERT_TRUE(tones.hasDevice()) << tones.deviceProblem();
    EXPECT_TRUE(tones.deviceOpen());
    EXPECT_EQ(notes, 1);
    // The device plays the tone whole: the waits last as long as on the clock.
    constexpr double Pace = 0.9;  // the dummy device runs about 7 % fast
    tones.playOut();
    EXPECT_GE(secondsSince(start), Pace * secondsOfUnits(112));
}

TEST(SdlTones, WithoutADeviceNothingIsEverDueToClose) {
    SdlTones tones(nullptr, false);
    tones.tone(440, 0.5);
    EXPECT_EQ(tones.dueTime(), Clock::time_point::max());
    tones.playOut();
    EXPECT_EQ(tones.dueTime(), Clock::time_point::max());
}

TEST(SdlTones, CuttingShortDropsEveryQueuedTone) {
    SdlTones tones(nullptr, false);
    for (int i = 0; i < 10; ++i)
        tones.tone(440, 18.2);  // ten seconds in all
    const auto start = Clock::now();
    tones.cutShort();
    tones.playOut();
    tones.tune("MF");
    EXPECT_LT(secondsSince(start), 0.5);
}

}  // namespace
}  // namespace kifuban::sdl
