// Recording a new game: the details form, the handicap stones and move entry, saved record
// by record as the user enters it.
#pragma once

namespace kifuban {

struct Program;

// Choice 3 of the main menu; returns to it when the recording ends or is refused.
void RecordNewGame(Program& program);

}  // namespace kifuban
