// The rules of Go as far as game records need them: placing a stone, taking off the strings
// it leaves without liberties, and suicide. The program's screens know nothing of this; the
// records tools use it to produce and to check the "E" records of a game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/board_point.h"

namespace kifuban {

// Stone (records/board_point.h): what a point holds.

constexpr Stone opponentOf(Stone colour) {
    return colour == Stone::Black ? Stone::White : Stone::Black;
}

// What one stone did to the board.
struct PlayResult {
    bool occupied = false;             // the point held a stone: nothing was changed
    std::vector<BoardPoint> captured;  // opponent stones taken off, by column, then row
    std::vector<BoardPoint> suicide;   // the mover's own stones taken off, same order
    bool operator==(const PlayResult&) const = default;
};

// A 19 x 19 position. A small value: copy it, compare it, print it.
class GoBoard {
  public:
    static constexpr int Size = 19;

    Stone at(BoardPoint point) const { return points_[index(point)]; }
    void set(BoardPoint point, Stone stone) { points_[index(point)] = stone; }
    int count(Stone stone) const;
    static bool onBoard(BoardPoint point) {
        return point.column >= 1 && point.column <= Size && point.row >= 1 && point.row <= Size;
    }

    // Places a stone of `colour` (Black or White). Opponent strings left without liberties
    // are removed; then the mover's own string, if it has none, is removed as a suicide.
    // A stone on an occupied point changes nothing and reports `occupied`.
    PlayResult play(Stone colour, BoardPoint point);
    // The same, but a stone on an occupied point takes the place of the one there (and still
    // reports `occupied`), as the recorder and the replay of a move file treat it.
    PlayResult playOver(Stone colour, BoardPoint point);

    // One line per row from the top, one character per column from the left: "X" black,
    // "O" white, "." empty; each line ends in a newline.
    std::string diagram() const;
    // The inverse of diagram(): each line that holds points is the next row from the top,
    // its X, O and "." the columns from the left; other characters are skipped, and missing
    // rows and columns are empty, so that a corner position takes only a few short lines.
    static GoBoard fromDiagram(std::string_view diagram);

    bool operator==(const GoBoard&) const = default;

  private:
    static std::size_t index(BoardPoint point) {
        return static_cast<std::size_t>((point.row - 1) * Size + (point.column - 1));
    }
    // The on-board neighbours of a point index; returns how many there are.
    static int neighbours(int at, std::array<int, 4>& out);
    // Whether the string through `point` has a liberty.
    bool hasLiberty(BoardPoint point) const;
    // The stones of the string through `point`.
    void collectString(BoardPoint point, std::vector<BoardPoint>& string) const;

    std::array<Stone, Size * Size> points_{};
};

}  // namespace kifuban
