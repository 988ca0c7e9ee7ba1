// Strings are found by a flood fill over the four neighbours; the board is small enough that
// nothing is cached between moves.
#include "sgf/go_rules.h"

#include <algorithm>
#include <bitset>

namespace kifuban {

namespace {

// The four offsets are tried in this order, but the order never shows in a PlayResult, because
// play() sorts both stone lists before it returns them.
constexpr std::array<BoardPoint, 4> Steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

// Does no bounds check: from column 1 or 19 the result can be column 0 or 20. Callers must test
// onBoard() before they pass it to at().
BoardPoint step(BoardPoint point, BoardPoint by) {
    return {point.column + by.column, point.row + by.row};
}

// Ties on column are broken by row, so two different points never compare equal and a plain
// unstable sort gives one definite order.
bool byColumnThenRow(BoardPoint a, BoardPoint b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
}

}  // namespace

int GoBoard::count(Stone stone) const {
    return static_cast<int>(std::count(points_.begin(), points_.end(), stone));
}

// Only the first n entries of `out` are written; the rest keep whatever they held before. `at` is
// a zero-based index, row by row, so left and right are one apart and up and down are Size apart.
int GoBoard::neighbours(int at, std::array<int, 4>& out) {
    const int column = at % Size;
    int n = 0;
    if (column > 0)
        out[static_cast<std::size_t>(n++)] = at - 1;
    // Without the column tests a step would wrap around the edge: index 18 is the last point of
    // the first row, and 19 is the first point of the second.
    if (column < Size - 1)
        out[static_cast<std::size_t>(n++)] = at + 1;
    if (at >= Size)
        out[static_cast<std::size_t>(n++)] = at - Size;
    if (at < Size * (Size - 1))
        out[static_cast<std::size_t>(n++)] = at + Size;
    return n;
}

bool GoBoard::hasLiberty(BoardPoint point) const {
    // A flood fill that stops at the first liberty: most strings have one next to the stone.
    const Stone colour = at(point);
    std::array<int, 4> next;
    const int start = static_cast<int>(index(point));
    // The stone's own neighbours first, before anything is set up for the fill.
    for (int k = 0, n = neighbours(start, next); k < n; ++k) {
        if (points_[static_cast<std::size_t>(next[static_cast<std::size_t>(k)])] == Stone::Empty)
            return true;
    }
    std::bitset<Size * Size> seen;         // a bit per point: far cheaper to clear than bools
    std::array<int, Size * Size> pending;  // filled before it is read
    std::size_t count = 0;
    // A point is marked in `seen` when it is pushed, not when it is popped, so it enters `pending`
    // at most once and the Size * Size slots cannot overflow.
    pending[count++] = start;
    seen.set(static_cast<std::size_t>(start));
    while (count > 0) {
        const int here = pending[--count];
        const int n = neighbours(here, next);
        for (int k = 0; k < n; ++k) {
            const auto there = static_cast<std::size_t>(next[static_cast<std::size_t>(k)]);
            if (points_[there] == Stone::Empty)
                return true;
            if (points_[there] == colour && !seen[there]) {
                seen.set(there);
                pending[count++] = static_cast<int>(there);
            }
        }
    }
    return false;
}

void GoBoard::collectString(BoardPoint point, std::vector<BoardPoint>& string) const {
    const Stone colour = at(point);
    std::bitset<Size * Size> seen;
    std::array<int, Size * Size> found;  // filled before it is read
    std::array<int, 4> next;
    std::size_t count = 0;
    const int start = static_cast<int>(index(point));
    found[count++] = start;
    seen.set(static_cast<std::size_t>(start));
    // `found` is both the queue and the result: k reads while count grows behind it, and the loop
    // ends when k has caught up and no new stones were added.
    for (std::size_t k = 0; k < count; ++k) {
        const int n = neighbours(found[k], next);
        for (int m = 0; m < n; ++m) {
            const auto there = static_cast<std::size_t>(next[static_cast<std::size_t>(m)]);
            if (points_[there] == colour && !seen[there]) {
                seen.set(there);
                found[count++] = static_cast<int>(there);
            }
        }
    }
    // Old contents are dropped, which lets play() reuse one vector for several strings.
    string.clear();
    for (std::size_t k = 0; k < count; ++k) {
        // Turns the index back into one-based coordinates: 20 gives column 20 % 19 + 1 = 2 and row
        // 20 / 19 + 1 = 2.
        string.push_back({found[k] % Size + 1, found[k] / Size + 1});
    }
}

PlayResult GoBoard::playOver(Stone colour, BoardPoint point) {
    // Read before the point is emptied, since play() then finds it empty and would report false.
    // The replaced stone is not listed in `captured`, whatever its colour.
    const bool occupied = at(point) != Stone::Empty;
    set(point, Stone::Empty);
    PlayResult result = play(colour, point);
    result.occupied = occupied;
    return result;
}

// The point must be on the board, because at() and set() index without a check. The stone is
// placed first, so that the liberty counts below already see it.
PlayResult GoBoard::play(Stone colour, BoardPoint point) {
    PlayResult result;
    if (at(point) != Stone::Empty) {
        result.occupied = true;
        return result;
    }
    set(point, colour);
    const Stone enemy = opponentOf(colour);
    // Most moves touch no enemy string and have an empty point beside them: nothing to take
    // off, and no flood fill.
    bool emptyBeside = false;
    bool enemyBeside = false;
    for (BoardPoint by : Steps) {
        const BoardPoint neighbour = step(point, by);
        if (onBoard(neighbour)) {
            emptyBeside = emptyBeside || at(neighbour) == Stone::Empty;
            enemyBeside = enemyBeside || at(neighbour) == enemy;
        }
    }
    // Only strings touching the new stone can lose a liberty. With no enemy beside it none is
    // captured, and the empty neighbour keeps the mover's own string alive.
    if (emptyBeside && !enemyBeside)
        return result;
    std::vector<BoardPoint> string;
    for (BoardPoint by : Steps) {
        const BoardPoint neighbour = step(point, by);
        // A string already taken off through another neighbour is empty by now.
        if (!onBoard(neighbour) || at(neighbour) != enemy || hasLiberty(neighbour))
            continue;
        collectString(neighbour, string);
        for (BoardPoint stone : string)
            set(stone, Stone::Empty);
        result.captured.insert(result.captured.end(), string.begin(), string.end());
    }
    // Runs after the captures because a capture empties a neighbouring point and so gives the
    // mover a liberty. Black at column 1, row 1 between two living white stones captures nothing,
    // has no liberty and is taken off itself.
    if (result.captured.empty() && !emptyBeside && !hasLiberty(point)) {
        collectString(point, string);
        for (BoardPoint stone : string)
            set(stone, Stone::Empty);
        result.suicide = string;
    }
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

GoBoard GoBoard::fromDiagram(std::string_view diagram) {
    GoBoard board;
    int row = 1;
    int column = 1;
    bool rowHasPoints = false;
    for (char c : diagram) {
        if (c == '\n') {
            // A line without points does not use up a row, so blank lines before or between the
            // rows do no harm.
            if (rowHasPoints)
                ++row;
            column = 1;
            rowHasPoints = false;
            continue;
        }
        if (c != 'X' && c != 'O' && c != '.')
            continue;
        rowHasPoints = true;
        // Points beyond column or row 19 are ignored, which also keeps set() within the array.
        if (row <= Size && column <= Size && c != '.') {
            board.set({column, row}, c == 'X' ? Stone::Black : Stone::White);
        }
        ++column;
    }
    return board;
}

}  // namespace kifuban
