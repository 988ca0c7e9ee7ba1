// The checks every tone player makes before it queues a tone, and the real clock's time of day.
#include "platform/tones.h"

#include <cstdio>
#include <ctime>

#include "platform/stop.h"

namespace kifuban {

void checkTone(double frequency_hz, double duration_ticks) {
    if (!(frequency_hz >= LowestFrequency)) {
        char text[96];
        std::snprintf(text, sizeof text, "tone: frequency %.3f Hz is below %.0f Hz", frequency_hz,
                      LowestFrequency);
        throw FatalError(text);
    }
    if (!std::isfinite(duration_ticks) || duration_ticks > LongestDelaySeconds * TicksPerSecond)
        throw FatalError("tone: duration out of range");
}

std::string localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace kifuban
