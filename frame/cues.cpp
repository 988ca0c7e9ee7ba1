// The cue table.
#include "frame/cues.h"

#include <array>

#include "platform/tones.h"

namespace kifuban {

namespace {

constexpr double Rest = SilentFrequency;

constexpr std::array<CueStep, 3> acceptSteps{{{570, 0.08}, {615, 0.08}, {Rest, 0.1}}};
constexpr std::array<CueStep, 3> leaveSteps{{{540, 0.08}, {510, 0.08}, {Rest, 0.1}}};
constexpr std::array<CueStep, 3> rejectSteps{{{100, 3.5}, {37, 5.5}, {7000, 0.0095}}};
constexpr std::array<CueStep, 6> clackSteps{{{200, 0.175},
                                             {5000, 0.0015},
                                             {0, 0.08238823982},
                                             {1000, 0.051},
                                             {2100, 0.021},
                                             {5000, 0.0015}}};
constexpr std::array<CueStep, 2> stoneSteps{{{570, 0.005}, {Rest, 0.1}}};
constexpr std::array<CueStep, 9> raspberrySteps{{{37, 2},
                                                 {0, 0.192239},
                                                 {37, 2},
                                                 {0, 0.192239},
                                                 {37, 2},
                                                 {0, 0.192239},
                                                 {37, 2},
                                                 {0, 0.192239},
                                                 {37, 2}}};

}  // namespace

const Cue AcceptCue{acceptSteps};
const Cue LeaveCue{leaveSteps};
const Cue RejectCue{rejectSteps};
const Cue ClackCue{clackSteps};
const Cue StoneCue{stoneSteps};
const Cue RaspberryCue{raspberrySteps};

void play(ToneGenerator& tones, const Cue& cue) {
    tones.tune("MF");
    for (const CueStep& step : cue.steps) {
        if (step.frequency_hz == 0) {
            tones.delay(step.duration);
        } else {
            tones.tone(step.frequency_hz, step.duration);
        }
    }
}

}  // namespace kifuban
