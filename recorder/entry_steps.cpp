// The recorder's steps: placing, erasing and cancelling, on the board the recorder keeps.
#include "recorder/entry_steps.h"

#include <utility>

namespace kifuban {

// Records pile up even on the same point: Black on an empty point and then White over it leaves
// two entries, remembering Empty and Black.
void RecorderMemory::enter(const MoveRecord& record, BoardPoint point, Stone shows) {
    Stone& shown = shows_[indexOf(point)];
    // Saves the old stone before the next line overwrites it through the reference. The other way
    // round, a cancel would restore the new stone.
    entries_.push_back(Entry{record, shown});
    shown = shows;
}

// There must be an entry, as nothing here checks for an empty list. For the recorder's cancel key,
// cancelAllowed ensures it.
RecorderMemory::Entry RecorderMemory::dropLast() {
    // A copy, not a reference, because pop_back destroys the element.
    const Entry last = entries_.back();
    entries_.pop_back();
    shows_[indexOf(pointOfRecord(last.record))] = last.before;
    return last;
}

namespace {

// The record written at the point, remembered with what the point showed, and counted.
EntryStep entered(GameCursor cursor, RecorderMemory memory, char k, BoardPoint point) {
    EntryStep step{std::move(cursor), std::move(memory), {}, pointRecord(k, point), point};
    const Stone stone = locateRecord(step.record, step.cursor);
    step.memory.enter(step.record, point, stone);
    // Rises together with the one entry just remembered, which keeps entries().size() equal to
    // recordNumber.
    step.cursor.recordNumber += 1;
    step.cursor.currentRecord = step.record;
    step.shown.emplace_back(PointChange{point, stone});
    return step;
}

}  // namespace

// Leaves moveNumber alone and shows none, since handicap stones are not counted as moves.
EntryStep placeHandicapStone(GameCursor cursor, RecorderMemory memory, BoardPoint point) {
    EntryStep step{
        std::move(cursor), std::move(memory), {}, pointRecord(kind::Handicap, point), point};
    step.cursor.lastStoneColour = Stone::Black;
    step.memory.enter(step.record, point, Stone::Black);
    step.cursor.recordNumber += 1;
    step.cursor.currentRecord = step.record;
    step.shown.emplace_back(PointChange{point, Stone::Black});
    return step;
}

EntryStep placeStone(GameCursor cursor, RecorderMemory memory, BoardPoint point) {
    // Worked out before the cursor is moved away on the next line.
    const char k = kindOfStone(opposite(cursor.lastStoneColour));
    EntryStep step = entered(std::move(cursor), std::move(memory), k, point);
    // The number shown is that of the move to come: entry starts at 1, and the first stone makes
    // it 2.
    step.cursor.moveNumber += 1;
    step.shown.emplace_back(MoveNumberShow{step.cursor.moveNumber});
    return step;
}

EntryStep eraseStone(GameCursor cursor, RecorderMemory memory, BoardPoint point) {
    EntryStep step = entered(std::move(cursor), std::move(memory), kind::Erase, point);
    step.shown.emplace_back(GameCue::Clack);
    // Called between the clack and the move number, so that what it adds to the list is shown in
    // that place.
    countCapture(step.cursor, step.shown);
    step.shown.emplace_back(MoveNumberShow{step.cursor.moveNumber});
    return step;
}

EntryStep cancelLastEntry(GameCursor cursor, RecorderMemory memory) {
    EntryStep step{std::move(cursor), std::move(memory), {}, {}, {}};
    GameCursor& c = step.cursor;
    // Needs at least one entry, so cancelAllowed must have been asked first.
    const RecorderMemory::Entry last = step.memory.dropLast();
    step.record = last.record;
    step.point = pointOfRecord(last.record);
    if (last.record.kind != kind::Erase) {
        // The same colour is to play again.
        c.lastStoneColour = opposite(c.lastStoneColour);
        // Undoes placeStone's increase: one stone takes 1 to 2 and its cancel brings back 1.
        if (c.moveNumber > 1)
            c.moveNumber -= 1;
        step.shown.emplace_back(PointChange{step.point, last.before});
        step.shown.emplace_back(CapturesShow{c.blackCaptures, c.whiteCaptures});
    } else {
        // The erase counted for the player who had moved last, who still has.
        if (c.lastStoneColour == Stone::Black)
            c.blackCaptures -= 1;
        if (c.lastStoneColour == Stone::White)
            c.whiteCaptures -= 1;
        step.shown.emplace_back(CapturesShow{c.blackCaptures, c.whiteCaptures});
        step.shown.emplace_back(PointChange{step.point, last.before});
    }
    c.recordNumber -= 1;
    // With nothing left the dropped record stays the current one, as the writer keeps it.
    const auto& entries = step.memory.entries();
    // The next cancelAllowed looks at this record. Once every move after the handicap stones is
    // taken back, it is an "H" record again and '-' is refused.
    c.currentRecord = entries.empty() ? last.record : entries.back().record;
    step.shown.emplace_back(MoveNumberShow{c.moveNumber});
    return step;
}

}  // namespace kifuban
