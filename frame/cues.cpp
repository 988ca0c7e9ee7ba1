// The cue table.
#include "frame/cues.h"

#include <array>

#include "platform/tones.h"

namespace kifuban {

namespace {

// A rest built with toneStep has its length in timer ticks: 0.1 is about 5.5 ms, whereas
// pauseStep(0.1) would be a tenth of a second.
constexpr double Rest = SilentFrequency;

constexpr std::array<CueStep, 3> acceptSteps{toneStep(570, 0.08), toneStep(615, 0.08),
                                             toneStep(Rest, 0.1)};
constexpr std::array<CueStep, 3> leaveSteps{toneStep(540, 0.08), toneStep(510, 0.08),
                                            toneStep(Rest, 0.1)};
constexpr std::array<CueStep, 3> rejectSteps{toneStep(100, 3.5), toneStep(37, 5.5),
                                             toneStep(7000, 0.0095)};
constexpr std::array<CueStep, 6> clackSteps{toneStep(200, 0.175),     toneStep(5000, 0.0015),
                                            pauseStep(0.08238823982), toneStep(1000, 0.051),
                                            toneStep(2100, 0.021),    toneStep(5000, 0.0015)};
constexpr std::array<CueStep, 2> stoneSteps{toneStep(570, 0.005), toneStep(Rest, 0.1)};
// Five buzzes of 2 ticks, about 0.11 s each, with four pauses between them that add up to about
// 0.77 s spent in delay().
constexpr std::array<CueStep, 9> raspberrySteps{
    toneStep(37, 2),     pauseStep(0.192239), toneStep(37, 2),
    pauseStep(0.192239), toneStep(37, 2),     pauseStep(0.192239),
    toneStep(37, 2),     pauseStep(0.192239), toneStep(37, 2)};

}  // namespace

// A Cue holds a span and no copy of the steps, so the arrays above must live as long as the cues;
// at namespace scope they do.
const Cue AcceptCue{acceptSteps};
const Cue LeaveCue{leaveSteps};
const Cue RejectCue{rejectSteps};
const Cue ClackCue{clackSteps};
const Cue StoneCue{stoneSteps};
const Cue RaspberryCue{raspberrySteps};

void play(ToneGenerator& tones, const Cue& cue) {
    tones.tune("MF");
    for (const CueStep& step : cue.steps) {
        // The exact comparison is sound because pauseStep stores a literal 0.
        if (step.frequency_hz == 0) {
            tones.delay(step.pause_s);
        } else {
            tones.tone(step.frequency_hz, step.duration_ticks);
        }
    }
}

}  // namespace kifuban
