// The game on the board as a value. The replay and the recorder each keep one GameCursor per
// game and change it only through their step functions, which take the game's records and a
// cursor and give back the next cursor with what the screen and the speaker should show. They
// never look at the picture: the board screen is drawn from these lists and read by no one.
#pragma once

#include <variant>
#include <vector>

#include "records/board_point.h"
#include "records/move_record.h"

namespace kifuban {

// Where a game stands. A cursor belongs to one game and goes from one value to the next only
// through a step function given that game's records: a backup takes the forward steps back
// in the reverse order they were made, a cancel the recorder's entries likewise, each
// leaving the cursor the step before it had (apart from backupCount and lastStoneColour, as
// said below).
//
// - recordNumber is the number of currentRecord among the game's records, counted from 1; 0
//   before the first record is read (or written). In the replay currentRecord is the last
//   record shown: after a forward step the move's last record (its last "E" when it
//   captured), after a backup the record in front of the move taken back. In the recorder it
//   is the last record written, and recordNumber the count of records written.
// - blackCaptures and whiteCaptures are the stones Black and White have captured, as the
//   CAPTURES panel shows them. An "E" record counts one for the player of lastStoneColour;
//   taking it back lowers the count it raised.
// - moveNumber is the number on the screen: the replay's "Next Move =" (1 before the first
//   move; a handicap stone is no move), the recorder's move-number box (an erase is no move).
// - backupCount is the replay's count of "-" keys since its last forward step; on the first
//   "-" the captures taken back belong to the move last shown, on later ones to the move in
//   front of the one just taken back.
// - lastStoneColour is the colour of the last "B" or "W" record located, going forward or
//   taken back (a handicap stone counts as black). Empty until the first stone of the run: it
//   carries over from one game to the next (BetweenGames), so that a game that begins with
//   captures counts them as the previous game would have.
struct GameCursor {
    long recordNumber = 0;
    MoveRecord currentRecord{};
    int blackCaptures = 0;
    int whiteCaptures = 0;
    int moveNumber = 0;
    int backupCount = 0;
    Stone lastStoneColour = Stone::Empty;
    bool operator==(const GameCursor&) const = default;
};

// What a step shows, in the order it is to be shown.
struct PointChange {  // the point now shows this stone, or the empty point
    BoardPoint point;
    Stone stone = Stone::Empty;
    bool operator==(const PointChange&) const = default;
};
struct CapturesShow {  // the CAPTURES panel's two counts
    int black = 0;
    int white = 0;
    bool operator==(const CapturesShow&) const = default;
};
struct MoveNumberShow {  // the move number panel of the screen
    int number = 0;
    bool operator==(const MoveNumberShow&) const = default;
};
enum class GameCue { Stone, Clack, Reject };
using ShowStep = std::variant<PointChange, CapturesShow, MoveNumberShow, GameCue>;
using Shown = std::vector<ShowStep>;

// The stone a record puts on its point: black or white for "B" and "W", whose colour becomes
// the cursor's lastStoneColour; Empty for every other kind, which leaves the point empty.
Stone locateRecord(const MoveRecord& record, GameCursor& cursor);
// An "E" record's capture: one more for the player of lastStoneColour (nobody's before the
// first stone of the run), then the counts shown.
void countCapture(GameCursor& cursor, Shown& shown);

}  // namespace kifuban
