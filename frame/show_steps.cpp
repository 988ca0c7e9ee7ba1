// Showing a step's list on the board screen and the speaker.
#include "frame/show_steps.h"

#include "board/board.h"
#include "board/stones.h"
#include "frame/cues.h"
#include "frame/program.h"

namespace kifuban {

namespace {

// Plays out a list of variant steps: showSteps finds which kind each step holds and calls the
// matching drawing function, while a cue goes through cueOf to the tone generator.
const Cue& cueOf(GameCue cue) {
    switch (cue) {
        case GameCue::Stone:
            return StoneCue;
        case GameCue::Clack:
            return ClackCue;
        case GameCue::Reject:
            break;
    }
    return RejectCue;
}

}  // namespace

void showSteps(Program& program, const Shown& shown, void (*showMoveNumber)(Screen&, int)) {
    Screen& screen = program.screen;
    for (const ShowStep& step : shown) {
        if (const auto* point = std::get_if<PointChange>(&step)) {
            showPoint(screen, point->point, point->stone);
        } else if (const auto* counts = std::get_if<CapturesShow>(&step)) {
            showCaptures(screen, counts->black, counts->white);
        } else if (const auto* number = std::get_if<MoveNumberShow>(&step)) {
            showMoveNumber(screen, number->number);
        } else {
            // This branch takes whatever the tests above left, so a new kind of step needs its own
            // test before it: std::get throws std::bad_variant_access on anything but a GameCue.
            play(program.tones, cueOf(std::get<GameCue>(step)));
        }
    }
}

}  // namespace kifuban
