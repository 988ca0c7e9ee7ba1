// Stones on the board picture: their extent, covering, erasing and the repair of the grid,
// the CAPTURES counts and the move number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/stones.h"
#include "frame/game_cursor.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace kifuban {
namespace {

// Writes column and row as two digits each, with a leading zero below 10, since a record holds two
// characters for either: {7, 12} becomes '0','7' and '1','2'. Values have to stay within 0 to 99,
// as a third digit would be dropped.
MoveRecord recordAt(char kind, BoardPoint p) {
    const std::string column = (p.column < 10 ? "0" : "") + std::to_string(p.column);
    const std::string row = (p.row < 10 ? "0" : "") + std::to_string(p.row);
    return MoveRecord{kind, {column[0], column[1]}, {row[0], row[1]}};
}

std::string describe(BoardPoint p) {
    return "column " + std::to_string(p.column) + ", row " + std::to_string(p.row);
}

class Stones : public ::testing::Test {
  protected:
    void SetUp() override {
        drawEmptyBoard(screen);
        drawCapturesPanel(screen);
        empty = screen.picture();
    }
    // The stone of a record of this kind at p, as the replay shows it.
    void place(char kind, BoardPoint p) {
        const MoveRecord record = recordAt(kind, p);
        // locateRecord also notes the colour of a Black or White record in the cursor, which
        // countCapture reads later. An Erase record comes back as Stone::Empty and leaves that
        // colour alone, whereas takeBack bypasses the cursor altogether.
        showPoint(screen, pointOfRecord(record), locateRecord(record, cursor));
    }
    // Takes a played stone back: the point shows empty again.
    void takeBack(BoardPoint p) { showPoint(screen, p, Stone::Empty); }
    int at(int x, int y) const { return screen.picture().at(x, y); }
    // Pixels that differ from the picture given, as "x,y" texts (the first few).
    std::vector<std::string> differences(const Picture& expected) const {
        // An empty result means the two pictures are equal. The scan goes row by row and stops at
        // eight entries.
        std::vector<std::string> out;
        for (int y = 0; y < ScreenHeight && out.size() < 8; ++y) {
            for (int x = 0; x < ScreenWidth && out.size() < 8; ++x) {
                if (at(x, y) != expected.at(x, y)) {
                    out.push_back(std::to_string(x) + "," + std::to_string(y));
                }
            }
        }
        return out;
    }

    Screen screen;
    GameCursor cursor;
    Picture empty;
};

TEST_F(Stones, LocateRecordGivesPointStoneAndLastStoneColourByKind) {
    struct Case {
        MoveRecord record;
        BoardPixel pixel;
        Stone stone;
        Stone lastStone;  // after the call, starting from white
    };
    // Points lie 25 pixels apart across and 18 down, starting at (10, 10): column 16, row 4 gives
    // 10 + 15 * 25 = 385 and 10 + 3 * 18 = 64. The last three records fall back to column 19, row
    // 19, at (460, 334). Lower-case 'b' does not count as Black.
    const Case cases[] = {
        {{'B', {'1', '6'}, {'0', '4'}}, {385, 64}, Stone::Black, Stone::Black},
        {{'W', {'0', '1'}, {'1', '9'}}, {10, 334}, Stone::White, Stone::White},
        {{'E', {'1', '0'}, {'1', '0'}}, {235, 172}, Stone::Empty, Stone::White},
        {{'H', {'0', '4'}, {'1', '6'}}, {85, 280}, Stone::Empty, Stone::White},
        {{'9', {'9', ' '}, {' ', ' '}}, {460, 334}, Stone::Empty, Stone::White},
        {{'b', {'2', '0'}, {'0', '0'}}, {460, 334}, Stone::Empty, Stone::White},
        {MoveRecord{}, {460, 334}, Stone::Empty, Stone::White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + (c.record.kind ? c.record.kind : '0'));
        GameCursor located;
        located.lastStoneColour = Stone::White;
        EXPECT_EQ(locateRecord(c.record, located), c.stone);
        EXPECT_EQ(pixelOfPoint(pointOfRecord(c.record)), c.pixel);
        EXPECT_EQ(located.lastStoneColour, c.lastStone);
    }
    GameCursor located;
    located.lastStoneColour = Stone::White;
    locateRecord(recordAt('B', {3, 3}), located);
    EXPECT_EQ(located.lastStoneColour, Stone::Black);
}

TEST_F(Stones, StoneReachesElevenAcrossAndEightDown) {
    const BoardPoint point{7, 12};
    place(kind::White, point);
    const BoardPixel p = pixelOfPoint(point);
    // The limits start at the opposite extremes, so the first white pixel replaces all four. For
    // column 7, row 12 the centre is (160, 208) and the white must span x 149 to 171 and y 200 to
    // 216; white elsewhere on the screen would stretch that.
    int left = 640, right = -1, top = 350, bottom = -1;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (at(x, y) != White)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, p.x - 11);
    EXPECT_EQ(right, p.x + 11);
    EXPECT_EQ(top, p.y - 8);
    EXPECT_EQ(bottom, p.y + 8);
    // Solid along its two axes, so the grid lines through it vanish.
    for (int dx = -11; dx <= 11; ++dx)
        EXPECT_EQ(at(p.x + dx, p.y), White) << dx;
    for (int dy = -8; dy <= 8; ++dy)
        EXPECT_EQ(at(p.x, p.y + dy), White) << dy;
}

TEST_F(Stones, NeighbouringStonesNeverTouch) {
    // A full board is the tightest case. Stones 23 pixels wide stand 25 apart and stones 17 high
    // stand 18 apart, which leaves two free columns and one free row between neighbours.
    for (int column = 1; column <= 19; ++column) {
        for (int row = 1; row <= 19; ++row)
            place(kind::White, {column, row});
    }
    // Count the 8-connected areas of white: one per stone when none touches another.
    std::vector<bool> seen(static_cast<std::size_t>(ScreenWidth * ScreenHeight), false);
    auto index = [](int x, int y) { return static_cast<std::size_t>(y * ScreenWidth + x); };
    int areas = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (at(x, y) != White || seen[index(x, y)])
                continue;
            ++areas;
            std::vector<std::pair<int, int>> pending{{x, y}};
            // Marked when queued rather than when taken out, so a pixel reachable from several
            // neighbours enters the list once.
            seen[index(x, y)] = true;
            while (!pending.empty()) {
                const auto [px, py] = pending.back();
                pending.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        // The bounds test has to come first: a coordinate off the picture would
                        // index a pixel of another row or lie outside seen. Stones in column 1
                        // touch the left edge, so the fill does get there.
                        if (!Picture::inside(nx, ny) || seen[index(nx, ny)])
                            continue;
                        if (at(nx, ny) != White)
                            continue;
                        seen[index(nx, ny)] = true;
                        pending.emplace_back(nx, ny);
                    }
                }
            }
        }
    }
    EXPECT_EQ(areas, 361);
}

TEST_F(Stones, AStoneOfTheOtherColourCoversTheFirstCompletely) {
    const BoardPoint point{10, 10};
    place(kind::White, point);
    // Each reference is taken with the point empty beforehand, so neither holds traces of the
    // other colour. The two draws further down go straight over the opposite stone and must match
    // them.
    const Picture whiteOnly = screen.picture();
    takeBack(point);
    place(kind::Black, point);
    const Picture blackOnly = screen.picture();

    place(kind::White, point);
    EXPECT_EQ(differences(whiteOnly), std::vector<std::string>{});
    place(kind::Black, point);
    EXPECT_EQ(differences(blackOnly), std::vector<std::string>{});
}

TEST_F(Stones, TakingAStoneBackGivesBackTheEmptyBoardEverywhere) {
    const BoardPoint points[] = {
        {7, 12},                                // interior
        {7, 1},  {7, 19},  {1, 12},  {19, 12},  // the four edges
        {1, 1},  {19, 1},  {1, 19},  {19, 19},  // the four corners
        {4, 4},  {10, 10}, {16, 16}, {16, 10},  // star points
        {2, 2},  {18, 18}, {2, 10},  {10, 18},  // next to the border
    };
    for (const BoardPoint& point : points) {
        SCOPED_TRACE(describe(point));
        for (char colour : {kind::Black, kind::White}) {
            place(colour, point);
            // Proves that the stone was drawn at all; otherwise a draw that did nothing would pass
            // the check after takeBack.
            ASSERT_FALSE(differences(empty).empty());
            takeBack(point);
            EXPECT_EQ(differences(empty), std::vector<std::string>{});
        }
    }
}

TEST_F(Stones, ErasingACapturedStoneRepairsTheBoardAndCountsIt) {
    // Black at (2, 1) takes White's corner stone.
    place(kind::Black, {2, 1});
    const Picture blackOnly = screen.picture();
    takeBack({2, 1});
    place(kind::White, {1, 1});
    place(kind::Black, {2, 1});
    // Black was placed last, so the erased stone goes to Black's count, giving 1 and 0. With the
    // two placements swapped it would be credited to White.
    place(kind::Erase, {1, 1});
    Shown shown;
    countCapture(cursor, shown);
    EXPECT_EQ(cursor.blackCaptures, 1);
    EXPECT_EQ(cursor.whiteCaptures, 0);
    EXPECT_EQ(shown, (Shown{CapturesShow{1, 0}}));
    showCaptures(screen, cursor.blackCaptures, cursor.whiteCaptures);
    EXPECT_EQ(screen.cell(7, 68).code, '1');
    // The board is what it was without the captured stone; the neighbour is untouched.
    Picture expected = blackOnly;
    // Showing the count changes the panel, so the area from x = 473 rightwards is copied from the
    // screen and the comparison covers the board alone.
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 473; x < ScreenWidth; ++x)
            expected.set(x, y, at(x, y));
    }
    EXPECT_EQ(differences(expected), std::vector<std::string>{});
}

TEST_F(Stones, StoneInColumnOneIsClippedAtTheLeftEdgeAndErasedWhole) {
    const BoardPoint point{1, 7};
    const BoardPixel p = pixelOfPoint(point);
    place(kind::White, point);
    // The stone would reach x = -1; the picture ends at x = 0.
    EXPECT_EQ(at(0, p.y), White);
    EXPECT_EQ(at(0, p.y - 2), White);
    takeBack(point);
    // Covers one row more than the stone's eight above and below. The first grid line stands at x
    // = 10, so x 0 to 9 must be plain board colour.
    for (int y = p.y - 9; y <= p.y + 9; ++y) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(at(x, y), BoardColour) << x << "," << y;
    }
    EXPECT_EQ(differences(empty), std::vector<std::string>{});
}

TEST(Captures, CountForTheLastStoneColourAndNobodyBeforeTheFirstStone) {
    struct Case {
        Stone lastStone;
        int black, white;
    };
    // From 40 and 7, Black as the last colour gives 41 and 7, White gives 40 and 8. Before a first
    // stone neither count moves, yet both are still reported in shown.
    const Case cases[] = {{Stone::Black, 41, 7}, {Stone::White, 40, 8}, {Stone::Empty, 40, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lastStone));
        GameCursor cursor;
        cursor.blackCaptures = 40;
        cursor.whiteCaptures = 7;
        cursor.lastStoneColour = c.lastStone;
        Shown shown;
        countCapture(cursor, shown);
        EXPECT_EQ(cursor.blackCaptures, c.black);
        EXPECT_EQ(cursor.whiteCaptures, c.white);
        // The colour survives the count, so several erasures after one move go to the same side.
        EXPECT_EQ(cursor.lastStoneColour, c.lastStone);
        EXPECT_EQ(shown, (Shown{CapturesShow{c.black, c.white}}));
    }
}

// The move number belongs to the replay: showing a stone or an empty point never prints into
// the move-number cells.
TEST_F(Stones, ShowingAPointLeavesTheMoveNumberAlone) {
    for (const Stone stone : {Stone::Black, Stone::White, Stone::Empty}) {
        SCOPED_TRACE(static_cast<int>(stone));
        drawEmptyBoard(screen);
        showPoint(screen, {3, 3}, stone);
        for (int column = 76; column <= 78; ++column)
            EXPECT_EQ(screen.cell(17, column).code, ' ');
    }
}

}  // namespace
}  // namespace kifuban
