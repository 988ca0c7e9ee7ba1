// Showing what a step of the game gives: the one place where the game's values reach the
// board screen and the speaker.
#pragma once

#include "frame/game_cursor.h"

namespace kifuban {

class Screen;
struct Program;

// Shows the list in order: each point with the stone operations, the counts in the CAPTURES
// panel, each cue played; the move number goes to the panel the caller names, since the
// replay's and the recorder's differ.
void showSteps(Program& program, const Shown& shown, void (*showMoveNumber)(Screen&, int));

}  // namespace kifuban
