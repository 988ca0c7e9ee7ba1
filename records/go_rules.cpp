// Strings are found by a flood fill over the four neighbours; the board is small enough that
// nothing is cached between moves.
#include "records/go_rules.h"

#include <algorithm>

namespace kifuban {

namespace {

// Puts stones on the board, takes off strings that have lost their last liberty, and turns
// positions into text and back. A move goes through play, which sets the stone first and then has
// collectString examine the strings around it. All of them work on the same points, so the order
// of removal decides the outcome.
constexpr std::array<BoardPoint, 4> Steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

BoardPoint step(BoardPoint point, BoardPoint by) {
    return {point.column + by.column, point.row + by.row};
}

bool byColumnThenRow(BoardPoint a, BoardPoint b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
}

}  // namespace

int GoBoard::count(Stone stone) const {
    return static_cast<int>(std::count(points_.begin(), points_.end(), stone));
}

// Fills string with the stones connected to point, whatever it held before, and returns whether
// they have a liberty. The search does not stop at the first liberty, so the list is complete
// either way.
bool GoBoard::collectString(BoardPoint point, std::vector<BoardPoint>& string) const {
    const Stone colour = at(point);
    std::array<bool, Size * Size> seen{};
    string.clear();
    string.push_back(point);
    seen[index(point)] = true;
    bool liberty = false;
    // The vector is result and work queue in one. It grows inside the loop, so it is walked by
    // index: push_back may invalidate iterators.
    for (std::size_t next = 0; next < string.size(); ++next) {
        for (BoardPoint by : Steps) {
            const BoardPoint neighbour = step(string[next], by);
            if (!onBoard(neighbour))
                continue;
            const Stone there = at(neighbour);
            if (there == Stone::Empty) {
                liberty = true;
            } else if (there == colour && !seen[index(neighbour)]) {
                seen[index(neighbour)] = true;
                string.push_back(neighbour);
            }
        }
    }
    return liberty;
}

PlayResult GoBoard::play(Stone colour, BoardPoint point) {
    PlayResult result;
    if (at(point) != Stone::Empty) {
        result.occupied = true;
        return result;
    }
    set(point, colour);
    const Stone enemy = opponentOf(colour);
    std::vector<BoardPoint> string;
    for (BoardPoint by : Steps) {
        const BoardPoint neighbour = step(point, by);
        // A string already taken off through another neighbour is empty by now.
        if (!onBoard(neighbour) || at(neighbour) != enemy)
            continue;
        if (collectString(neighbour, string))
            continue;
        for (BoardPoint stone : string)
            set(stone, Stone::Empty);
        result.captured.insert(result.captured.end(), string.begin(), string.end());
    }
    // Enemy strings are already off here. A stone that fills its own last liberty but captures
    // therefore lives, and only a move without captures can be suicide.
    if (result.captured.empty() && !collectString(point, string)) {
        for (BoardPoint stone : string)
            set(stone, Stone::Empty);
        result.suicide = string;
    }
    // The search yields stones in the order it reaches them; sorting gives a fixed order, (4,3)
    // before (4,10) before (5,1).
    std::sort(result.captured.begin(), result.captured.end(), byColumnThenRow);
    std::sort(result.suicide.begin(), result.suicide.end(), byColumnThenRow);
    return result;
}

std::string GoBoard::diagram() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(Size * (Size + 1)));
    for (int row = 1; row <= Size; ++row) {
        for (int column = 1; column <= Size; ++column) {
            const Stone stone = at({column, row});
            out.push_back(stone == Stone::Black ? 'X' : stone == Stone::White ? 'O' : '.');
        }
        out.push_back('\n');
    }
    return out;
}

// Characters other than X, O and '.' take no column, and lines without points take no row, so "X
// .O" sets columns 1 and 3. Points beyond Size are dropped.
GoBoard GoBoard::fromDiagram(std::string_view diagram) {
    GoBoard board;
    int row = 1;
    int column = 1;
    bool rowHasPoints = false;
    for (char c : diagram) {
        if (c == '\n') {
            if (rowHasPoints)
                ++row;
            column = 1;
            rowHasPoints = false;
            continue;
        }
        if (c != 'X' && c != 'O' && c != '.')
            continue;
        rowHasPoints = true;
        if (row <= Size && column <= Size && c != '.') {
            board.set({column, row}, c == 'X' ? Stone::Black : Stone::White);
        }
        ++column;
    }
    return board;
}

}  // namespace kifuban
