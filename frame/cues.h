// The six sound cues. A cue is data: a short list of tones and pauses, played after the "MF"
// wait so that it never overlaps the cue before it.
#pragma once

#include <initializer_list>
#include <span>

namespace kifuban {

class ToneGenerator;

// One step of a cue: a tone of frequency_hz for duration_ticks (timer ticks of 1/18.2 s),
// or, with frequency_hz 0, a pause of pause_s seconds.
struct CueStep {
    double frequency_hz = 0;
    double duration_ticks = 0;
    double pause_s = 0;
};
constexpr CueStep toneStep(double frequency_hz, double duration_ticks) {
    return {frequency_hz, duration_ticks, 0};
}
constexpr CueStep pauseStep(double seconds) {
    return {0, 0, seconds};
}

struct Cue {
    std::span<const CueStep> steps;
};

extern const Cue AcceptCue;
extern const Cue LeaveCue;
extern const Cue RejectCue;
extern const Cue ClackCue;
extern const Cue StoneCue;
extern const Cue RaspberryCue;

// Waits for the previous cue ("MF"), then queues the tones and holds the pauses.
void play(ToneGenerator& tones, const Cue& cue);

}  // namespace kifuban
