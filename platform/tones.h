// The tone generator and the clock: tones queued to sound in the background, the wait for
// them, pauses and the time of day.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace kifuban {

// The system timer ticks 18.2 times a second; the player counts 1/32 ticks.
inline constexpr double TicksPerSecond = 18.2;
inline constexpr int UnitsPerTick = 32;
inline constexpr double SecondsPerUnit = 1.0 / (TicksPerSecond * UnitsPerTick);
// A frequency that is never heard; the cues use it as a rest.
inline constexpr double SilentFrequency = 32000.0;
inline constexpr double LowestFrequency = 37.0;
// The "MF" wait ends when the sounding tone has at most this many units to go.
inline constexpr std::int64_t ForegroundSlackUnits = 10;
// Tones that may wait in the queue before tone() blocks.
inline constexpr std::size_t ToneQueueCapacity = 256;
// No pause or tone the program makes is longer; this only keeps absurd values from
// overflowing the schedule.
inline constexpr double LongestDelaySeconds = 24.0 * 3600.0;

// A duration in ticks rounded to the nearest unit, at least one unit.
inline std::int64_t ticksToUnits(double ticks) {
    const auto units = static_cast<std::int64_t>(std::llround(ticks * UnitsPerTick));
    return units < 1 ? 1 : units;
}

// What every tone player refuses, by stopping the program (FatalError): a frequency below
// LowestFrequency or not a number, and a duration not finite or beyond LongestDelaySeconds.
void checkTone(double frequency_hz, double duration_ticks);

// The local time of day as the real players tell it: "hh:mm:ss".
std::string localTimeOfDay();

class ToneGenerator {
  public:
    virtual ~ToneGenerator() = default;
    // Queues a tone; returns at once unless the queue is full. A tone checkTone refuses stops
    // the program with an error report.
    virtual void tone(double frequency_hz, double duration_ticks) = 0;
    // "MF": waits until no tone is left waiting and the sounding one has at most 10 units to go.
    virtual void tune(std::string_view command) = 0;
    // Holds the program; queued tones keep sounding.
    virtual void delay(double seconds) = 0;
    // "hh:mm:ss".
    virtual std::string timeOfDay() = 0;
    // At the end of the program: plays every queued tone to its end.
    virtual void playOut() = 0;
};

}  // namespace kifuban
