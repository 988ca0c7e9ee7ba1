// The replay's steps over a game's records. The records are the whole of the game's memory:
// a move's "E" records name the stones it captured, so going back means drawing those again
// and taking the move's own stone away.
#include "replay/replay_steps.h"

#include <optional>

#include "records/game_file.h"

namespace kifuban {

namespace {

// A record the replay can show: a move or one of its captures.
bool isShowable(char k) {
    return isMoveKind(k) || k == kind::Erase;
}

// The handicap stones from the current record on, as black stones that are not moves; the
// first record after them becomes the current one.
void placeHandicapStones(const GameRecords& records, GameCursor& c, Shown& shown) {
    do {
        c.lastStoneColour = Stone::Black;
        shown.emplace_back(PointChange{pointOfRecord(c.currentRecord), Stone::Black});
        c.recordNumber += 1;
        c.currentRecord = records.record(c.recordNumber);
    } while (c.currentRecord.kind == kind::Handicap);
    shown.emplace_back(MoveNumberShow{c.moveNumber});
}

// Who captured when no move stands in front of the captures: the colours are taken to
// alternate. On the first "-" the captures belong to the move of lastStoneColour, on later
// ones lastStoneColour is the move just taken back and they belong to the other colour.
//   lastStoneColour  backupCount  captured by
//   black            1            Black
//   black            2 or more    White
//   white            1            White
//   white 2 or more, or none      Black
Stone alternatingMover(const GameCursor& c) {
    const bool firstBackup = c.backupCount == 1;
    const bool byWhite = (c.lastStoneColour == Stone::Black && !firstBackup) ||
                         (c.lastStoneColour == Stone::White && firstBackup);
    return byWhite ? Stone::White : Stone::Black;
}

// Puts back the stones of the run of "E" records that ends at the current record, from the
// last to the first, each lowering its mover's count; the record in front of the run becomes
// the current one. The run is read once, and its mover with it.
void putBackCaptures(const GameRecords& records, GameCursor& c, Shown& shown) {
    std::vector<BoardPoint> points{pointOfRecord(c.currentRecord)};
    long front = c.recordNumber - 1;
    MoveRecord before = records.record(front);
    while (before.kind == kind::Erase) {
        points.push_back(pointOfRecord(before));
        front -= 1;
        before = records.record(front);
    }
    const Stone mover = isMoveKind(before.kind) ? stoneOfKind(before.kind) : alternatingMover(c);
    for (const BoardPoint point : points) {
        if (mover == Stone::White) {
            c.whiteCaptures -= 1;
        } else {
            c.blackCaptures -= 1;
        }
        shown.emplace_back(CapturesShow{c.blackCaptures, c.whiteCaptures});
        shown.emplace_back(PointChange{point, opposite(mover)});
    }
    c.recordNumber = front;
    c.currentRecord = before;
}

}  // namespace

ReplayStep stepForward(const GameRecords& records, GameCursor cursor, bool stoneClicks) {
    ReplayStep step{cursor, {}, false};
    GameCursor& c = step.cursor;
    Shown& shown = step.shown;
    std::optional<MoveRecord> ahead;  // the pass before looked this record up already
    for (;;) {
        c.backupCount = 0;
        c.recordNumber += 1;
        c.currentRecord = ahead ? *ahead : records.record(c.recordNumber);
        if (c.currentRecord.kind == kind::Handicap)
            placeHandicapStones(records, c, shown);
        if (!isShowable(c.currentRecord.kind)) {
            step.ended = true;
            return step;
        }
        const MoveRecord next = records.record(c.recordNumber + 1);
        const BoardPoint point = pointOfRecord(c.currentRecord);
        const Stone stone = locateRecord(c.currentRecord, c);
        if (stone != Stone::Empty) {
            c.moveNumber += 1;
            shown.emplace_back(MoveNumberShow{c.moveNumber});
            shown.emplace_back(PointChange{point, stone});
            // A move that captures makes no click; its captures sound instead.
            if (stoneClicks && next.kind != kind::Erase)
                shown.emplace_back(GameCue::Stone);
        } else {
            shown.emplace_back(PointChange{point, Stone::Empty});
            shown.emplace_back(GameCue::Clack);
            countCapture(c, shown);
        }
        if (next.kind != kind::Erase)
            return step;
        ahead = next;
    }
}

ReplayStep backUpOneMove(const GameRecords& records, GameCursor cursor) {
    ReplayStep step{cursor, {}, false};
    GameCursor& c = step.cursor;
    Shown& shown = step.shown;
    c.backupCount += 1;
    for (;;) {
        if (c.recordNumber < 2 || c.currentRecord.kind == kind::Handicap) {
            shown.emplace_back(GameCue::Reject);
            return step;
        }
        if (isMoveKind(c.currentRecord.kind)) {
            locateRecord(c.currentRecord, c);
            c.moveNumber -= 1;
            shown.emplace_back(MoveNumberShow{c.moveNumber});
            shown.emplace_back(PointChange{pointOfRecord(c.currentRecord), Stone::Empty});
            shown.emplace_back(CapturesShow{c.blackCaptures, c.whiteCaptures});
            c.recordNumber -= 1;
            c.currentRecord = records.record(c.recordNumber);
            return step;
        }
        putBackCaptures(records, c, shown);
    }
}

char peekNextRecord(const GameRecords& records, const GameCursor& cursor) {
    return records.record(cursor.recordNumber + 1).kind;
}

}  // namespace kifuban
