// Recording a new game: choice 3 of the main menu.
#pragma once

namespace kifuban {

struct Program;

// Checks for a free slot, asks for the game's details, shows the instructions, then stores
// the index record and records the game on the board, every entry written as it is made.
// Returns to the main menu after LimitScreen, after ESC at the confirmation, or when '9'
// ends the game.
void RecordNewGame(Program& program);

}  // namespace kifuban
