// The SDL tone player and the real clock.
#include "platform/sdl/sdl_tones.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <thread>

namespace kifuban::sdl {

namespace {

// A waiting program thread looks after the window at least this often, even when nothing
// blinks, and rechecks the queue in case the device has stopped calling back.
constexpr auto MaxWaitSlice = std::chrono::milliseconds(100);
// After the last tone has been rendered the device still holds it in its buffers; playOut
// waits this many more samples so that the tail is heard (or written) before the device
// closes.
constexpr std::int64_t DrainSamples = 2 * std::int64_t{AudioBufferSamples};

// ALSA's own error handler prints every failed step of looking for a device on stderr, a
// dozen lines on a machine without sound; the program says it once in its own words.
void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}

// Loads the ALSA library (if there is one) before SDL does, and silences its errors. The
// handle keeps the library, and so the handler, in place until it is unloaded.
void* quietAlsa() {
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (alsa == nullptr) {
        SDL_ClearError();
        return nullptr;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set =
            reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    SDL_ClearError();
    return alsa;
}

Clock::time_point timeOfPosition(Clock::time_point start, std::int64_t position) {
    const auto ns = position * 1'000'000'000 / SampleRate + 1;
    return start + std::chrono::nanoseconds(ns);
}

}  // namespace

SdlTones::SdlTones(WaitService* service, bool openDevice, Clock::duration retryInterval)
    : service_(service), wantDevice_(openDevice), retryInterval_(retryInterval) {
    clockStart_ = Clock::now();
}

bool SdlTones::openDevice() {
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AudioBufferSamples;
    want.callback = &SdlTones::audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the hardware wants something else, so the
    // stream (and a disk capture of it) is always s16 mono 48 kHz. The device opens paused.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        deviceProblem_ = SDL_GetError();
        return false;
    }
    {
        // What the clock has played in silence stays played: the device goes on from now.
        const std::lock_guard lock(mutex_);
        catchUp();
        clockDriven_ = false;
    }
    // The synth goes on from where it stopped: the first buffer starts with the next tone
    // (or silence), never with a part of a tone already heard.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlTones::ensureDevice() {
    if (!wantDevice_ || device_ != 0)
        return;
    // A device closed while idle is opened again at once; a missing one is looked for only
    // now and then.
    const bool reopening = !clockDriven_;
    if (!reopening && Clock::now() < nextLook_)
        return;
    if (!audioInitialised_) {
        if (alsa_ == nullptr)
            alsa_ = quietAlsa();
        audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!audioInitialised_)
            deviceProblem_ = SDL_GetError();
    }
    quitPending_ = false;
    if (audioInitialised_ && openDevice()) {
        sound_ = true;
        looked_ = true;
        deviceProblem_.clear();
        const char* driver = SDL_GetCurrentAudioDriver();
        keepOpen_ = driver != nullptr && std::string_view(driver) == "disk";
        return;
    }
    if (!clockDriven_) {
        // The device went away: the schedule keeps its timing on the clock, in silence.
        const std::lock_guard lock(mutex_);
        clockDriven_ = true;
        clockStart_ = Clock::now();
        clockStartPosition_ = synth_.position();
    }
    nextLook_ = Clock::now() + retryInterval_;
    quitPending_ = audioInitialised_;
    if (!looked_) {
        looked_ = true;
        if (noDeviceNote_)
            noDeviceNote_(deviceProblem_);
    }
}

void SdlTones::planClose() {
    if (quitPending_) {
        // Once the tones queued on the clock have ended.
        const std::int64_t end = std::max(synth_.endPosition(), synth_.position());
        quitDue_ = timeOfPosition(clockStart_, end - clockStartPosition_);
    }
    if (!sound_ || keepOpen_ || clockDriven_) {
        closeDue_ = Clock::time_point::max();
        return;
    }
    const std::int64_t left =
        std::max<std::int64_t>(0, synth_.endPosition() + DrainSamples - synth_.position());
    closeDue_ =
        Clock::now() + std::chrono::nanoseconds(left * 1'000'000'000 / SampleRate) + idleHold_;
}

void SdlTones::setIdleHold(Clock::duration hold) {
    const std::lock_guard lock(mutex_);
    idleHold_ = hold;
    planClose();
}

Clock::time_point SdlTones::dueTime() const {
    if (quitPending_)
        return quitDue_;
    return device_ != 0 ? closeDue_ : Clock::time_point::max();
}

void SdlTones::runDue() {
    if (quitPending_) {
        if (Clock::now() < quitDue_)
            return;
        {
            std::unique_lock lock(mutex_);
            catchUp();
            if (!synth_.idle() || synth_.position() < synth_.endPosition()) {
                planClose();  // a tone was queued since: later
                return;
            }
        }
        // No device opened: nothing of SDL's audio is left running (ALSA's hot-plug watch
        // is a thread that wakes every 100 ms) until the next look.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
        quitPending_ = false;
        return;
    }
    if (device_ == 0 || Clock::now() < closeDue_)
        return;
    {
        std::unique_lock lock(mutex_);
        if (!synth_.idle() || synth_.position() < synth_.endPosition() + DrainSamples) {
            planClose();  // the device lags behind the estimate: later
            return;
        }
    }
    // Only the program thread opens, closes and queues, so nothing comes between the check
    // and the closing. The tail of the last tone has been played as silence: no click.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    closeDue_ = Clock::time_point::max();
    // SDL's audio goes with it, as when there is no device: with ALSA its hot-plug watch is
    // a thread that wakes every 100 ms for as long as the audio is initialised. The next
    // tone starts it again, a few milliseconds before it sounds.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
}

void SdlTones::setVolume(int volumePercent, bool muted) {
    const int percent = std::clamp(volumePercent, 0, 100);
    const auto amplitude = static_cast<std::int16_t>(muted ? 0 : DefaultAmplitude * percent / 100);
    const std::lock_guard lock(mutex_);
    synth_.setAmplitude(amplitude);
}

void SdlTones::cutShort() {
    const std::lock_guard lock(mutex_);
    synth_.clear();
}

SdlTones::~SdlTones() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (audioInitialised_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (alsa_ != nullptr)
        SDL_UnloadObject(alsa_);
}

void SdlTones::audioCallback(void* self, Uint8* stream, int bytes) {
    auto* tones = static_cast<SdlTones*>(self);
    // The buffer is s16 as opened; SDL hands it over suitably aligned.
    tones->fill(reinterpret_cast<std::int16_t*>(stream),
                static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

void SdlTones::fill(std::int16_t* out, std::size_t samples) {
    {
        const std::lock_guard lock(mutex_);
        synth_.render(out, samples);
    }
    advanced_.notify_all();
}

void SdlTones::catchUp() {
    if (!clockDriven_)
        return;
    // Without a device the schedule follows the real clock, so the waits below last as long
    // as they would with sound.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clockStart_);
    const std::int64_t due = clockStartPosition_ + elapsed.count() * SampleRate / 1'000'000'000;
    if (due > synth_.position())
        synth_.render(nullptr, static_cast<std::size_t>(due - synth_.position()));
}

template <typename Target>
void SdlTones::waitForPosition(std::unique_lock<std::mutex>& lock, Target target) {
    Clock::time_point serviceDue =
        service_ != nullptr ? service_->nextServiceTime() : Clock::time_point::max();
    // Counted from the last service, not from each wake-up: the device's callback wakes this
    // thread every buffer, and a slice counted from each wake-up would never run out.
    Clock::time_point sliceEnd = Clock::now() + MaxWaitSlice;
    for (;;) {
        catchUp();
        const std::int64_t needed = target(synth_);
        if (synth_.position() >= needed)
            return;
        if (!clockDriven_ && device_ == 0)
            return;  // a closed device holds no tones: nothing is left to wait for
        Clock::time_point wake = std::min(sliceEnd, serviceDue);
        if (clockDriven_)
            wake = std::min(wake, timeOfPosition(clockStart_, needed - clockStartPosition_));
        // With a device the callback wakes us as it renders; the deadline is only for the
        // window and for a device that stops calling back.
        advanced_.wait_until(lock, wake);
        if (service_ != nullptr && Clock::now() >= wake) {
            lock.unlock();
            service_->serviceNow();
            serviceDue = service_->nextServiceTime();
            sliceEnd = Clock::now() + MaxWaitSlice;
            lock.lock();
        }
    }
}

void SdlTones::tone(double frequency_hz, double duration_ticks) {
    checkTone(frequency_hz, duration_ticks);
    ensureDevice();
    std::unique_lock lock(mutex_);
    // A full queue holds the program until the first waiting tone starts to sound.
    waitForPosition(lock, [](const ToneSynth& s) {
        return s.waitingCount() < ToneQueueCapacity ? s.position() : s.nextStartPosition();
    });
    synth_.push(frequency_hz, ticksToUnits(duration_ticks));
    planClose();
}

void SdlTones::tune(std::string_view command) {
    if (command != "MF")
        return;
    std::unique_lock lock(mutex_);
    waitForPosition(lock, [](const ToneSynth& s) { return s.foregroundPosition(); });
}

void SdlTones::delay(double seconds) {
    if (!(seconds > 0))
        return;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::min(seconds, LongestDelaySeconds)));
    while (Clock::now() < deadline) {
        if (service_ != nullptr) {
            service_->serviceUntil(deadline);
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
}

std::string SdlTones::timeOfDay() {
    return localTimeOfDay();
}

void SdlTones::playOut() {
    std::unique_lock lock(mutex_);
    const std::int64_t drain = device_ != 0 ? DrainSamples : 0;
    waitForPosition(lock, [drain](const ToneSynth& s) { return s.endPosition() + drain; });
}

}  // namespace kifuban::sdl
