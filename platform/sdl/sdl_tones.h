// The SDL tone player: an audio callback renders the tone queue as a square wave, 16-bit
// signed mono at 48000 samples per second, in small buffers for low latency.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sdl/tone_synth.h"
#include "platform/sdl/wait_service.h"
#include "platform/tones.h"

namespace kifuban::sdl {

// Samples per callback: about 10.7 ms at 48000 per second, the bulk of the latency from
// tone() to sound.
inline constexpr std::uint16_t AudioBufferSamples = 512;

class SdlTones : public ToneGenerator {
  public:
    // With openDevice, opens the default audio device (SDL_AUDIODRIVER chooses the driver).
    // Without it, or when no device opens, the schedule runs on a real-time clock instead:
    // nothing is heard, but every wait lasts as long as with sound. service, if given, runs
    // while the program thread waits.
    explicit SdlTones(WaitService* service, bool openDevice = true);
    ~SdlTones() override;
    SdlTones(const SdlTones&) = delete;
    SdlTones& operator=(const SdlTones&) = delete;

    void tone(double frequency_hz, double duration_ticks) override;
    void tune(std::string_view command) override;
    void delay(double seconds) override;
    std::string timeOfDay() override;
    void playOut() override;

    bool hasDevice() const { return device_ != 0; }
    // Why no device was opened (empty when one was, or none was asked for).
    const std::string& deviceProblem() const { return deviceProblem_; }

    // The audio callback's work for one buffer; public for the benchmark.
    void fill(std::int16_t* out, std::size_t samples);

  private:
    static void audioCallback(void* self, Uint8* stream, int bytes);
    // Moves the clock-driven schedule up to now (no device only). Needs the lock.
    void catchUp();
    // Blocks until the synth's position reaches what target(synth) says, serving the window
    // meanwhile. Entered and left with the lock held.
    template <typename Target>
    void waitForPosition(std::unique_lock<std::mutex>& lock, Target target);

    WaitService* service_;
    SDL_AudioDeviceID device_ = 0;
    bool audioInitialised_ = false;
    std::string deviceProblem_;
    Clock::time_point clockStart_;

    std::mutex mutex_;
    std::condition_variable advanced_;  // the callback moved the synth on
    ToneSynth synth_;
};

}  // namespace kifuban::sdl
