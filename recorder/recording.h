// The recording in progress: what the recorder's operations share while one new game is
// entered, beside the board screen's session.
#pragma once

#include "platform/picture.h"
#include "recorder/entry_steps.h"
#include "records/board_point.h"
#include "records/move_record.h"

namespace kifuban {

struct Program;
struct ReplaySession;

// The board cursor: the point it stands on (it starts on column 10, row 9, one row above the
// centre) and what the screen showed in its cell before the cursor box was drawn.
struct RecorderCursor {
    BoardPoint point{10, 9};
    SavedImage cursorBackground;
};

struct Recording {
    Program& program;
    ReplaySession& session;  // the game on the board screen, in create mode
    // The writer's copy of the last record written; its CR LF are added when written.
    MoveRecord lastWrittenRecord{};
    int recorderSlot = 0;  // the index slot of the new game, 1-14
    RecorderCursor cursor{};
    // The board as the recorder shows it and every record written; the rest of the game
    // (records written, counts, move number, colour to play) is the session's cursor.
    RecorderMemory memory{};
};

}  // namespace kifuban
