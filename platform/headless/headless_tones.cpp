// Virtual-clock tone schedule.
#include "platform/headless/headless_tones.h"

#include <algorithm>
#include <cstdio>

namespace kifuban::headless {

namespace {

constexpr double MsPerUnit = 1000.0 * SecondsPerUnit;

}  // namespace

// Each tone starts no earlier than the one before it ends, so the finished ones are all at the
// front. One that ends exactly now counts as finished.
void HeadlessTones::dropFinished() {
    while (!queue_.empty() && queue_.front().end_ms <= now_ms_)
        queue_.pop_front();
}

void HeadlessTones::tone(double frequency_hz, double duration_ticks) {
    checkTone(frequency_hz, duration_ticks);
    dropFinished();
    // A full queue holds the program until the first waiting tone starts to sound.
    for (;;) {
        // A tone already sounding has its start at or before now and takes no place among the
        // waiting ones.
        const auto waiting = static_cast<std::size_t>(
            std::count_if(queue_.begin(), queue_.end(),
                          [this](const Scheduled& s) { return s.start_ms > now_ms_; }));
        if (waiting < ToneQueueCapacity)
            break;
        // Moving the clock to the first waiting start turns that tone into a sounding one, which
        // frees its place.
        for (const Scheduled& s : queue_) {
            if (s.start_ms > now_ms_) {
                now_ms_ = s.start_ms;
                break;
            }
        }
        dropFinished();
    }
    // With a last tone ending at 250 ms and the clock at 100, the new one starts at 250; on an
    // empty queue it starts at once.
    const double start = queue_.empty() ? now_ms_ : std::max(now_ms_, queue_.back().end_ms);
    const double duration = static_cast<double>(ticksToUnits(duration_ticks)) * MsPerUnit;
    queue_.push_back({start, start + duration});
    if (log_ != nullptr) {
        char line[96];
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", start, frequency_hz, duration);
        *log_ << line;
        log_->flush();
    }
}

// Moves the clock until no more than the slack is left of the last tone, but at least to that
// tone's start. With a slack of 100 ms, a last tone from 1000 to 1500 gives 1400, and one from
// 1000 to 1050 gives 1000. The outer max keeps the clock from going back.
void HeadlessTones::tune(std::string_view command) {
    if (command != "MF")
        return;
    dropFinished();
    if (queue_.empty())
        return;
    const Scheduled& last = queue_.back();
    const double slack = static_cast<double>(ForegroundSlackUnits) * MsPerUnit;
    now_ms_ = std::max(now_ms_, std::max(last.start_ms, last.end_ms - slack));
    dropFinished();
}

void HeadlessTones::delay(double seconds) {
    if (seconds > 0)
        now_ms_ += seconds * 1000.0;
    dropFinished();
}

// The day begins at 00:00:00 with the virtual clock at zero, so a run gives the same times
// whenever it is made: 3725000 ms reads 01:02:05. The hours wrap after 23.
std::string HeadlessTones::timeOfDay() {
    const auto seconds = static_cast<long>(now_ms_ / 1000.0);
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (seconds / 3600) % 24,
                  (seconds / 60) % 60, seconds % 60);
    return text;
}

void HeadlessTones::playOut() {
    if (!queue_.empty())
        now_ms_ = std::max(now_ms_, queue_.back().end_ms);
    queue_.clear();
}

}  // namespace kifuban::headless
