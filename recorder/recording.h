// The recording in progress: what the recorder's operations share while one new game is
// entered, beside the board screen's session.
#pragma once

#include "platform/picture.h"
#include "records/move_record.h"

namespace kifuban {

struct Program;
struct ReplaySession;

// The board cursor: the upper left corner of its 21 x 15 cell and what the screen showed
// there before the cursor box was drawn. The cell of point (x, y) spans x - 10 to x + 10
// and y - 7 to y + 7.
struct RecorderCursor {
    int cursorX = 225;  // column 10
    int cursorY = 147;  // row 9
    SavedImage cursorBackground;
};

struct Recording {
    Program& program;
    ReplaySession& session;  // the game on the board screen, in create mode
    // The writer's copy of the last record written; its CR LF are added when written.
    MoveRecord lastWrittenRecord{};
    int recorderSlot = 0;  // the index slot of the new game, 1-14
    RecorderCursor cursor{};
    int recorderMoveNumber = 0;  // shown in the move-number box
};

}  // namespace kifuban
