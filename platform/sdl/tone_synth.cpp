// Square-wave synthesis on an exact unit grid.
#include "platform/sdl/tone_synth.h"

#include <algorithm>
#include <cmath>

#include "platform/tones.h"

namespace kifuban::sdl {

bool isSilentFrequency(double frequency_hz) {
    return frequency_hz == SilentFrequency || frequency_hz >= SampleRate / 2.0;
}

void ToneSynth::push(double frequency_hz, std::int64_t units) {
    units = std::max<std::int64_t>(units, 1);
    if (queue_.empty()) {
        // A new run starts with the next sample produced.
        runStartSample_ = position_;
        runUnits_ = 0;
    }
    const std::int64_t start = sampleAt(runUnits_);
    runUnits_ += units;
    lastEndSample_ = sampleAt(runUnits_);
    queue_.push_back({frequency_hz, start, lastEndSample_});
}

void ToneSynth::clear() {
    queue_.clear();
    lastEndSample_ = position_;
}

void ToneSynth::render(std::int16_t* out, std::size_t n) {
    const std::int64_t end = position_ + static_cast<std::int64_t>(n);
    while (position_ < end) {
        if (queue_.empty()) {
            if (out != nullptr)
                std::fill(out, out + (end - position_), std::int16_t{0});
            position_ = end;
            break;
        }
        const Scheduled& tone = queue_.front();
        const std::int64_t stop = std::min(end, tone.endSample);
        if (out != nullptr) {
            if (isSilentFrequency(tone.frequency_hz)) {
                std::fill(out, out + (stop - position_), std::int16_t{0});
                out += stop - position_;
            } else {
                // The phase comes from the sample's offset in the tone, not from a running
                // sum, so every period has the same length however long the tone lasts.
                const double cyclesPerSample = tone.frequency_hz / SampleRate;
                const auto high = amplitude_;
                const auto low = static_cast<std::int16_t>(-amplitude_);
                for (std::int64_t k = position_; k < stop; ++k) {
                    const double cycles =
                        static_cast<double>(k - tone.startSample) * cyclesPerSample;
                    *out++ = cycles - std::floor(cycles) < 0.5 ? high : low;
                }
            }
        }
        position_ = stop;
        if (position_ >= tone.endSample)
            queue_.pop_front();
    }
}

std::size_t ToneSynth::waitingCount() const {
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(),
                      [this](const Scheduled& s) { return s.startSample > position_; }));
}

std::int64_t ToneSynth::foregroundPosition() const {
    if (queue_.empty())
        return position_;
    // The boundary ForegroundSlackUnits before the end lies on the same unit grid.
    const Scheduled& last = queue_.back();
    const std::int64_t slackStart = sampleAt(runUnits_ - ForegroundSlackUnits);
    return std::max(last.startSample, slackStart);
}

std::int64_t ToneSynth::nextStartPosition() const {
    for (const Scheduled& s : queue_) {
        if (s.startSample > position_)
            return s.startSample;
    }
    return position_;
}

}  // namespace kifuban::sdl
