// The checks every tone player makes before it queues a tone.
#include "platform/tones.h"

#include <cstdio>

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

}  // namespace kifuban
