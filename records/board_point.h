// A point of the 19 x 19 board and its pixel on the board screen: the two coordinates every
// layer from the records up speaks.
#pragma once

namespace kifuban {

struct BoardPoint {
    int column = 1;  // 1-19, 1 at the left
    int row = 1;     // 1-19, 1 at the top
    bool operator==(const BoardPoint&) const = default;
};

// The screen pixel of an intersection: x = 10 + 25 (column - 1), y = 10 + 18 (row - 1).
struct BoardPixel {
    int x = 0;
    int y = 0;
    bool operator==(const BoardPixel&) const = default;
};

}  // namespace kifuban
