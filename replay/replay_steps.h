// The replay's rules as pure functions: each takes the game's records and where the game
// stands, and gives where it stands next with what to show. They read each record they
// touch once (the look-ahead after a move once more), so a step costs time in proportion to
// the records of the move it shows or takes back.
#pragma once

#include "frame/game_cursor.h"

namespace kifuban {

class GameRecords;

struct ReplayStep {
    GameCursor cursor;
    Shown shown;
    // The forward step read the end record, or a record the replay cannot show (a damaged
    // one, or the zero bytes past the end of a file that lost its end record): the game is
    // over and the result panel follows. Drawing such a record would blank a hole in the
    // board that no step ever repairs.
    bool ended = false;
};

// One "+": the next move with all of its captures, the handicap stones first when the game
// begins with them (black stones, no moves: the first step shows them with White's first
// move). A move clicks (StoneCue) when stoneClicks is on and it captured nothing; each
// capture clacks and counts for the mover. backupCount starts again at 0.
ReplayStep stepForward(const GameRecords& records, GameCursor cursor, bool stoneClicks);

// One "-" (backupCount rises by 1): the stones the move last shown captured are put back,
// then the move's stone is taken away, and the record in front of it becomes the current
// one. A put-back stone is of the other colour than the move in front of its "E" records
// (so a skipped pass, two moves of one colour in a row, still gives the right colour);
// with no move in front, the colours are taken to alternate from lastStoneColour and
// backupCount. Refused (RejectCue) on record 1 and on a handicap stone, which can never be
// taken back.
ReplayStep backUpOneMove(const GameRecords& records, GameCursor cursor);

// The kind of the record after the current one (0 past the end of the file).
char peekNextRecord(const GameRecords& records, const GameCursor& cursor);

}  // namespace kifuban
