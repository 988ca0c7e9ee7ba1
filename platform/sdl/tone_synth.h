// The tone player's sample schedule and square-wave synthesis, without any device: the SDL
// audio callback (or, with no device, a real-time clock) only moves it forward. Pure and
// single-threaded; the owner locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace kifuban::sdl {

inline constexpr int SampleRate = 48000;
// 48000 / (18.2 x 32) samples per 1/32-tick unit, kept as an exact fraction so that tone
// boundaries are computed from the accumulated unit count and never drift.
inline constexpr std::int64_t SamplesPerUnitNumerator = 7500;
inline constexpr std::int64_t SamplesPerUnitDenominator = 91;
// The PC speaker is harsh at full scale; about a fifth of it is a moderate level.
inline constexpr std::int16_t DefaultAmplitude = 6000;

// Samples from the start of a run of tones to the boundary after `units` units.
constexpr std::int64_t unitsToSamples(std::int64_t units) {
    return units * SamplesPerUnitNumerator / SamplesPerUnitDenominator;
}

// True for a frequency that is rendered as silence: the cues' rest (32000 Hz) and anything
// the output rate cannot carry, which would otherwise alias into an audible tone.
bool isSilentFrequency(double frequency_hz);

class ToneSynth {
  public:
    explicit ToneSynth(std::int16_t amplitude = DefaultAmplitude) : amplitude_(amplitude) {}

    // Queues a tone of `units` units (at least 1) behind the tones already queued. The caller
    // has checked the frequency.
    void push(double frequency_hz, std::int64_t units);

    // The level of the square wave from the next sample on (0: silence, the schedule going
    // on as before).
    void setAmplitude(std::int16_t amplitude) { amplitude_ = amplitude; }
    std::int16_t amplitude() const { return amplitude_; }

    // Drops every tone, sounding or waiting: silence from the next sample on.
    void clear();

    // Writes the next n samples and moves on; out may be null to move on without output.
    void render(std::int16_t* out, std::size_t n);

    // Samples produced since construction.
    std::int64_t position() const { return position_; }
    // Tones queued that have not started to sound.
    std::size_t waitingCount() const;
    // Nothing sounding and nothing waiting.
    bool idle() const { return queue_.empty(); }

    // The position from which the "MF" wait is over: no tone waiting and the sounding one at
    // most ForegroundSlackUnits from its end. At or below position() when it is over now.
    std::int64_t foregroundPosition() const;
    // The position at which the first waiting tone starts (a queue slot frees up), or
    // position() when none waits.
    std::int64_t nextStartPosition() const;
    // The position at which the last tone ever queued ends (or ended); 0 before any tone.
    std::int64_t endPosition() const { return lastEndSample_; }

  private:
    struct Scheduled {
        double frequency_hz;
        std::int64_t startSample;  // absolute sample positions
        std::int64_t endSample;
    };
    std::int64_t sampleAt(std::int64_t runUnits) const {
        return runStartSample_ + unitsToSamples(runUnits);
    }

    std::int16_t amplitude_;
    std::int64_t position_ = 0;
    // Tones played back to back form a run; boundaries come from the run's unit count.
    std::int64_t runStartSample_ = 0;
    std::int64_t runUnits_ = 0;
    std::int64_t lastEndSample_ = 0;
    std::deque<Scheduled> queue_;  // sounding first, then waiting, in order
};

}  // namespace kifuban::sdl
