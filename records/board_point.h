// A point of the 19 x 19 board: the coordinates every layer from the records up speaks. Where
// a point lies on the screen is the board's business alone.
#pragma once

#include <cstdint>

namespace kifuban {

inline constexpr int BoardLines = 19;  // lines each way; columns and rows count 1 to 19

struct BoardPoint {
    int column = 1;  // 1-19, 1 at the left
    int row = 1;     // 1-19, 1 at the top
    bool operator==(const BoardPoint&) const = default;
};

// What a point holds: a stone of either colour, or nothing. As a colour still to come (the
// last stone of a game before its first), Empty means none yet.
enum class Stone : std::uint8_t { Empty, Black, White };

constexpr bool isOnBoard(BoardPoint point) {
    return point.column >= 1 && point.column <= BoardLines && point.row >= 1 &&
           point.row <= BoardLines;
}

}  // namespace kifuban
