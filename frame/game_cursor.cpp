// The rules every step of a game shares: where a record's stone goes, and whom a capture
// counts for.
#include "frame/game_cursor.h"

namespace kifuban {

Stone locateRecord(const MoveRecord& record, GameCursor& cursor) {
    const Stone stone = stoneOfKind(record.kind);
    if (stone != Stone::Empty)
        cursor.lastStoneColour = stone;
    return stone;
}

void countCapture(GameCursor& cursor, Shown& shown) {
    if (cursor.lastStoneColour == Stone::Black)
        ++cursor.blackCaptures;
    if (cursor.lastStoneColour == Stone::White)
        ++cursor.whiteCaptures;
    shown.emplace_back(CapturesShow{cursor.blackCaptures, cursor.whiteCaptures});
}

}  // namespace kifuban
