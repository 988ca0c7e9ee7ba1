// The recorder's rules as pure functions: each takes where the game stands and what the
// recorder remembers, and gives both back changed, with what to show and the record to write.
// The recorder keeps the board it shows, so a cancel puts back exactly what its point showed
// before the entry, and nothing is ever guessed from the colours or read from the picture.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "frame/game_cursor.h"

namespace kifuban {

// What the recorder has shown and written: the stone (or Empty) on every point of the board,
// and every record written with what its point showed before it, one entry per record, in
// order (so entries.size() is the cursor's recordNumber).
class RecorderMemory {
  public:
    struct Entry {
        MoveRecord record;
        Stone before = Stone::Empty;
    };

    Stone at(BoardPoint point) const { return shows_[indexOf(point)]; }
    const std::vector<Entry>& entries() const { return entries_; }

    // The point shows the stone now, as the record says; remembers what it showed before.
    void enter(const MoveRecord& record, BoardPoint point, Stone shows);
    // Takes the last entry back: its point shows again what it showed before. Returns it.
    Entry dropLast();

  private:
    static std::size_t indexOf(BoardPoint point) {
        return static_cast<std::size_t>((point.row - 1) * BoardLines + (point.column - 1));
    }
    std::array<Stone, static_cast<std::size_t>(BoardLines* BoardLines)> shows_{};
    std::vector<Entry> entries_;
};

struct EntryStep {
    GameCursor cursor;
    RecorderMemory memory;
    Shown shown;
    MoveRecord record;  // the record written (a placed or erased point), or the one taken back
    BoardPoint point;   // its point: where the cursor stands afterwards
};

// A handicap stone: a black stone at the point and its "H" record; Black counts as having
// moved.
EntryStep placeHandicapStone(GameCursor cursor, RecorderMemory memory, BoardPoint point);

// Enter at the point: a stone of the colour after lastStoneColour ("B" after white or none yet,
// "W" after black), drawn over whatever the point shows; the move number rises.
EntryStep placeStone(GameCursor cursor, RecorderMemory memory, BoardPoint point);

// E at the point: its "E" record, the point shown empty with a clack, one capture for the
// player who moved last. The point need not hold a stone; an erase is no move.
EntryStep eraseStone(GameCursor cursor, RecorderMemory memory, BoardPoint point);

// '-' when cancelAllowed: the last entry taken back, its point showing again what it showed
// before. A stone gives the turn back to its colour and lowers the move number (not below
// 1); an erase gives its capture back and leaves the move number alone.
EntryStep cancelLastEntry(GameCursor cursor, RecorderMemory memory);

}  // namespace kifuban
