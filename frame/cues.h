// The six sound cues. A cue is data: a short list of tones and pauses, played after the "MF"
// wait so that it never overlaps the cue before it.
#pragma once

#include <initializer_list>
#include <span>

namespace kifuban {

class ToneGenerator;

struct CueStep {
    double frequency_hz;  // 0 for a pause
    double duration;      // ticks for a tone, seconds for a pause
};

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
