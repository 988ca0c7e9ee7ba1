// Stones on the board picture: their extent, covering, erasing and the repair of the grid,
// the CAPTURES counts and the move number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/stones.h"
#include "frame/replay_session.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace kifuban {
namespace {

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
        session.mode = SessionMode::Create;
        drawEmptyBoard(screen);
        drawCapturesPanel(screen);
        empty = screen.picture();
    }
    // locateRecord and drawStone for a record of this kind at p.
    void place(char kind, BoardPoint p) {
        session.currentRecord = recordAt(kind, p);
        locateRecord(session);
        drawStone(screen, session.currentPixel, session.drawColour);
    }
    // Takes a played stone back: drawn in the board colour, then the point repaired.
    void takeBack(BoardPoint p) {
        session.currentRecord = recordAt(kind::Black, p);
        locateRecord(session);
        session.drawColour = BoardColour;
        drawStone(screen, session.currentPixel, session.drawColour);
        clearPoint(screen, session);
    }
    int at(int x, int y) const { return screen.picture().at(x, y); }
    // Pixels that differ from the picture given, as "x,y" texts (the first few).
    std::vector<std::string> differences(const Picture& expected) const {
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
    BetweenGames kept;
    ReplaySession session{kept};
    Picture empty;
};

TEST_F(Stones, LocateRecordSetsPixelColourAndLastStoneColourByKind) {
    struct Case {
        MoveRecord record;
        BoardPixel pixel;
        int colour;
        char lastStone;  // after the call, starting from 'W'
    };
    const Case cases[] = {
        {{'B', {'1', '6'}, {'0', '4'}}, {385, 64}, Black, 'B'},
        {{'W', {'0', '1'}, {'1', '9'}}, {10, 334}, White, 'W'},
        {{'E', {'1', '0'}, {'1', '0'}}, {235, 172}, BoardColour, 'W'},
        {{'H', {'0', '4'}, {'1', '6'}}, {85, 280}, BoardColour, 'W'},
        {{'9', {'9', ' '}, {' ', ' '}}, {460, 334}, BoardColour, 'W'},
        {{'b', {'2', '0'}, {'0', '0'}}, {460, 334}, BoardColour, 'W'},
        {MoveRecord{}, {460, 334}, BoardColour, 'W'},
    };
    for (const Case& c : cases) {
        session.betweenGames.lastStoneColour = 'W';
        session.drawColour = -1;
        session.currentRecord = c.record;
        locateRecord(session);
        SCOPED_TRACE(std::string("kind ") + (c.record.kind ? c.record.kind : '0'));
        EXPECT_EQ(session.currentPixel, c.pixel);
        EXPECT_EQ(session.drawColour, c.colour);
        EXPECT_EQ(session.betweenGames.lastStoneColour, c.lastStone);
    }
    session.betweenGames.lastStoneColour = 'W';
    session.currentRecord = recordAt('B', {3, 3});
    locateRecord(session);
    EXPECT_EQ(session.betweenGames.lastStoneColour, 'B');
}

TEST_F(Stones, StoneReachesElevenAcrossAndEightDown) {
    const BoardPoint point{7, 12};
    place(kind::White, point);
    const BoardPixel p = pixelOfPoint(point);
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
            seen[index(x, y)] = true;
            while (!pending.empty()) {
                const auto [px, py] = pending.back();
                pending.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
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
    session.currentRecord = recordAt(kind::Erase, {1, 1});
    locateRecord(session);
    drawStone(screen, session.currentPixel, session.drawColour);
    clearPoint(screen, session);
    EXPECT_EQ(session.blackCaptures, 1);
    EXPECT_EQ(session.whiteCaptures, 0);
    EXPECT_EQ(screen.cell(7, 68).code, '1');
    // The board is what it was without the captured stone; the neighbour is untouched.
    Picture expected = blackOnly;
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
    for (int y = p.y - 9; y <= p.y + 9; ++y) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(at(x, y), BoardColour) << x << "," << y;
    }
    EXPECT_EQ(differences(empty), std::vector<std::string>{});
}

TEST_F(Stones, ClearPointCountsOnlyEraseRecordsForTheLastStoneColour) {
    struct Case {
        char kind;
        char lastStone;
        int black, white;
    };
    const Case cases[] = {
        {kind::Erase, 'B', 1, 0}, {kind::Erase, 'W', 0, 1}, {kind::Erase, 0, 0, 0},
        {kind::Black, 'B', 0, 0}, {kind::White, 'W', 0, 0}, {kind::Handicap, 'B', 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " after " +
                     std::string(1, c.lastStone ? c.lastStone : '0'));
        session.blackCaptures = 40;
        session.whiteCaptures = 7;
        session.betweenGames.lastStoneColour = c.lastStone;
        session.currentRecord = recordAt(c.kind, {5, 5});
        locateRecord(session);
        session.betweenGames.lastStoneColour = c.lastStone;
        clearPoint(screen, session);
        EXPECT_EQ(session.blackCaptures, 40 + c.black);
        EXPECT_EQ(session.whiteCaptures, 7 + c.white);
        const std::string black = std::to_string(40 + c.black);
        const std::string white = std::to_string(7 + c.white);
        EXPECT_EQ(screen.cell(7, 68).code, black[0]);
        EXPECT_EQ(screen.cell(7, 69).code, black[1]);
        EXPECT_EQ(screen.cell(7, 76).code, white[0]);
    }
}

// The move number belongs to the replay: drawing or erasing a stone, of any record kind,
// never prints into the move-number cells.
TEST_F(Stones, DrawingAStoneLeavesTheMoveNumberAlone) {
    const char kinds[] = {kind::Black, kind::White, kind::Erase, kind::Handicap};
    for (const char k : kinds) {
        for (const int colour : {int{Black}, int{White}, BoardColour}) {
            SCOPED_TRACE(std::string(1, k) + " in colour " + std::to_string(colour));
            drawEmptyBoard(screen);
            session.currentRecord = recordAt(k, {3, 3});
            locateRecord(session);
            drawStone(screen, session.currentPixel, colour);
            restorePoint(screen, session.currentPixel);
            for (int column = 76; column <= 78; ++column)
                EXPECT_EQ(screen.cell(17, column).code, ' ');
        }
    }
}

}  // namespace
}  // namespace kifuban
