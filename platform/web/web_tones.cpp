// The tone schedule on the page's clock.
#include "platform/web/web_tones.h"

#include <algorithm>

#include "platform/web/web_keyboard.h"
#include "platform/web/web_page.h"

namespace kifuban::web {

namespace {

// Tones are kept as start and end times on the page's clock, each beginning where the one before
// ends, or now when none is left. Web Audio gets a tone as soon as it is queued; the queue serves
// to work out starts and waits, and the waits go through the keyboard so that the screen keeps
// blinking.
constexpr double MsPerUnit = 1000.0 * SecondsPerUnit;

}  // namespace

void WebTones::dropFinished(double nowMs) {
    while (!queue_.empty() && queue_.front().endMs <= nowMs)
        queue_.pop_front();
}

void WebTones::tone(double frequency_hz, double duration_ticks) {
    checkTone(frequency_hz, duration_ticks);
    dropFinished(page::now());
    // A full queue holds the program until the first waiting tone starts to sound.
    for (;;) {
        const double now = page::now();
        const auto waiting = std::find_if(queue_.begin(), queue_.end(),
                                          [now](const Scheduled& s) { return s.startMs > now; });
        // The sounding tone does not count. A full queue has waiting entries, so the iterator used
        // below is valid.
        if (static_cast<std::size_t>(queue_.end() - waiting) < ToneQueueCapacity)
            break;
        waits_.holdUntil(waiting->startMs);
        dropFinished(page::now());
    }
    const double now = page::now();
    const double start = queue_.empty() ? now : std::max(now, queue_.back().endMs);
    // One tick is 32 units, about 54.9 ms.
    const double duration = static_cast<double>(ticksToUnits(duration_ticks)) * MsPerUnit;
    queue_.push_back({start, start + duration});
    page::queueTone(frequency_hz, start, duration);
}

void WebTones::tune(std::string_view command) {
    if (command != "MF")
        return;
    dropFinished(page::now());
    if (queue_.empty())
        return;
    const Scheduled& last = queue_.back();
    const double slack = static_cast<double>(ForegroundSlackUnits) * MsPerUnit;
    // A tone shorter than the slack is still waited for until it starts.
    waits_.holdUntil(std::max(last.startMs, last.endMs - slack));
    dropFinished(page::now());
}

void WebTones::delay(double seconds) {
    // Written this way round, the test turns away NaN too.
    if (!(seconds > 0))
        return;
    waits_.holdUntil(page::now() + std::min(seconds, LongestDelaySeconds) * 1000.0);
    dropFinished(page::now());
}

std::string WebTones::timeOfDay() {
    return localTimeOfDay();
}

void WebTones::playOut() {
    if (!queue_.empty())
        waits_.holdUntil(queue_.back().endMs);
    queue_.clear();
}

}  // namespace kifuban::web
