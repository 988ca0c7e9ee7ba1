// The SDL tone player: an audio callback renders the tone queue as a square wave, 16-bit
// signed mono at 48000 samples per second, in small buffers for low latency.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/sdl/tone_synth.h"
#include "platform/sdl/wait_service.h"
#include "platform/tones.h"

namespace kifuban::sdl {

// Samples per callback: about 10.7 ms at 48000 per second, the bulk of the latency from
// tone() to sound.
inline constexpr std::uint16_t AudioBufferSamples = 512;

// A device silent this long is closed, and SDL's audio shut down with it, so that no audio
// thread wakes a hundred times a second for nothing; the next tone opens it again.
inline constexpr auto IdleDeviceHold = std::chrono::seconds(2);
// Without a device, a tone looks for one again at most this often: a device plugged in (or a
// sound server started) is found within a few seconds of sound, and a machine that has none
// pays for the search (a couple of milliseconds) only this rarely.
inline constexpr auto DeviceRetryInterval = std::chrono::seconds(5);

class SdlTones : public ToneGenerator, public TimedWork {
  public:
    // With openDevice, the first tone opens the default audio device (SDL_AUDIODRIVER
    // chooses the driver): nothing of the sound libraries is loaded before a sound is due.
    // Without it, or while no device opens, the schedule runs on a real-time clock instead:
    // nothing is heard, but every wait lasts as long as with sound. With no device, SDL's
    // audio is shut down again (its hot-plug watch would wake the program ten times a
    // second for ever), and a later tone looks again, at most every retryInterval. service,
    // if given, runs while the program thread waits.
    explicit SdlTones(WaitService* service, bool openDevice = true,
                      Clock::duration retryInterval = DeviceRetryInterval);
    ~SdlTones() override;
    SdlTones(const SdlTones&) = delete;
    SdlTones& operator=(const SdlTones&) = delete;

    void tone(double frequency_hz, double duration_ticks) override;
    void tune(std::string_view command) override;
    void delay(double seconds) override;
    std::string timeOfDay() override;
    void playOut() override;
    // The level from the next sample on: volume percent of the full level (DefaultAmplitude),
    // or silence when muted. The tones keep their timing either way.
    void setVolume(int volumePercent, bool muted);

    // Drops every queued tone at once (the window was destroyed: nothing is left to wait
    // for); playOut() then returns at once.
    void cutShort();

    // How long a silent device stays open (IdleDeviceHold unless set); tests shorten it.
    void setIdleHold(Clock::duration hold);
    // The idle device's closing (and SDL's audio shutting down), due the idle hold after the
    // last tone has been heard; after a failed look for a device, the shutting down of SDL's
    // audio once the queue is silent. Shutting down can take a tenth of a second, so it
    // waits for the program to wait.
    Clock::time_point dueTime() const override;
    void runDue() override;

    // Called once, with deviceProblem(), when the first look for a device finds none.
    void setNoDeviceNote(std::function<void(const std::string&)> note) {
        noDeviceNote_ = std::move(note);
    }

    // Sound is played (a device has opened), whether or not the device is open now.
    bool hasDevice() const { return sound_; }
    // The device is open now.
    bool deviceOpen() const { return device_ != 0; }
    // SDL's audio is initialised now.
    bool audioInitialised() const { return audioInitialised_; }
    // Why no device was opened at the last look (empty when one was, or none was asked for).
    const std::string& deviceProblem() const { return deviceProblem_; }

    // The audio callback's work for one buffer; public for the benchmark.
    void fill(std::int16_t* out, std::size_t samples);

  private:
    static void audioCallback(void* self, Uint8* stream, int bytes);
    // Opens the device and starts it where the schedule stands; false (with deviceProblem_
    // set) when it will not open. Without the lock.
    bool openDevice();
    // Looks for a device (initialising SDL's audio first if needed) when one is wanted, none
    // is open and the last look is long enough ago; falls back to the clock when none opens.
    // Without the lock.
    void ensureDevice();
    // Sets when the idle device is to close: the idle hold after the queued tones end; or,
    // with no device, when SDL's audio is to be shut down: when they end. Needs the lock.
    void planClose();
    // Moves the clock-driven schedule up to now (no device only). Needs the lock.
    void catchUp();
    // Blocks until the synth's position reaches what target(synth) says, serving the window
    // meanwhile. Entered and left with the lock held.
    template <typename Target>
    void waitForPosition(std::unique_lock<std::mutex>& lock, Target target);

    WaitService* service_;
    SDL_AudioDeviceID device_ = 0;
    bool wantDevice_ = false;
    Clock::duration retryInterval_;
    Clock::time_point nextLook_ = Clock::time_point::min();  // program thread only
    bool looked_ = false;
    bool audioInitialised_ = false;
    // SDL's audio is to be shut down (no device opened) once the queue is silent.
    bool quitPending_ = false;
    std::function<void(const std::string&)> noDeviceNote_;
    void* alsa_ = nullptr;  // the ALSA library, loaded to keep it quiet
    bool sound_ = false;
    // A capture device (SDL's disk driver) writes one file from its opening: closing and
    // opening it again would start the file anew, so it stays open.
    bool keepOpen_ = false;
    std::string deviceProblem_;
    // Without a device the schedule follows the clock from this time and position on.
    bool clockDriven_ = true;
    Clock::time_point clockStart_;
    std::int64_t clockStartPosition_ = 0;
    // Program thread only.
    Clock::time_point closeDue_ = Clock::time_point::max();
    Clock::time_point quitDue_ = Clock::time_point::max();
    Clock::duration idleHold_ = IdleDeviceHold;

    std::mutex mutex_;
    std::condition_variable advanced_;  // the callback moved the synth on
    ToneSynth synth_;
};

}  // namespace kifuban::sdl
