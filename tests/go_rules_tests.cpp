// The rules of Go for captures: what each stone takes off, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgf/go_rules.h"

namespace kifuban {
namespace {

using Points = std::vector<BoardPoint>;

// One stone to play and what it must take off. Points are {column, row}, counted from 1 at the top
// left.
struct Step {
    Stone colour;
    BoardPoint point;
    // Compared as a list, so the order matters: by column, then by row within a column, whatever
    // the direction of play.
    Points captured;
    // The player's own stones that come off, including the one just played; empty for an ordinary
    // move.
    Points suicide;
};

struct Sequence {
    // Becomes part of the test's name, so it must be unique in the list and use only characters
    // that are valid in an identifier.
    const char* label;
    const char* before;  // rows from the top, columns from the left
    std::vector<Step> steps;
    const char* after;
};

// ctest lists each case by its label.
void PrintTo(const Sequence& c, std::ostream* os) {
    *os << c.label;
}

class Captures : public ::testing::TestWithParam<Sequence> {};

// All steps are played on one board, so each step starts from what the one before it left. This is
// what lets the ko and snapback cases depend on earlier captures.
TEST_P(Captures, EachStoneTakesOffWhatTheRulesSay) {
    const Sequence& c = GetParam();
    GoBoard board = GoBoard::fromDiagram(c.before);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
        const Step& s = c.steps[k];
        const PlayResult result = board.play(s.colour, s.point);
        EXPECT_FALSE(result.occupied) << "step " << k + 1;
        EXPECT_EQ(result.captured, s.captured) << "step " << k + 1;
        EXPECT_EQ(result.suicide, s.suicide) << "step " << k + 1;
    }
    // The expected diagram also goes through fromDiagram and diagram, so both sides have the same
    // full form, and a failure prints the two positions as text.
    EXPECT_EQ(board.diagram(), GoBoard::fromDiagram(c.after).diagram());
}

// Short names for the table below. In its diagrams X is Black and O is White.
constexpr Stone B = Stone::Black;
constexpr Stone W = Stone::White;

// Snapback shows the steps working together: Black at {2,1} takes nothing, White at {1,1} captures
// that stone, and Black at {2,1} again fills the last liberty of five stones. In
// CaptureComesBeforeSuicide the stone at {1,2} has no liberty until the white stone at {1,1} comes
// off, so captures must be removed before the player's own string is judged. The ko case
// recaptures at once: play() does not forbid it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Captures,
    ::testing::Values(Sequence{"SingleStoneInTheCornerByItsLastLiberty",
                               "XO\n"
                               "..\n",
                               {{W, {1, 2}, {{1, 1}}, {}}},
                               ".O\n"
                               "O.\n"},
                      Sequence{"StringOfTwoOnTheEdge",
                               "OXX.\n"
                               ".OO.\n",
                               {{W, {4, 1}, {{2, 1}, {3, 1}}, {}}},
                               "O..O\n"
                               ".OO.\n"},
                      Sequence{"LargerStringInTheMiddleOrderedByColumnThenRow",
                               ".....\n"
                               "..X..\n"
                               ".XOX.\n"
                               ".XOX.\n"
                               ".XO..\n"
                               "..X..\n",
                               {{B, {4, 5}, {{3, 3}, {3, 4}, {3, 5}}, {}}},
                               ".....\n"
                               "..X..\n"
                               ".X.X.\n"
                               ".X.X.\n"
                               ".X.X.\n"
                               "..X..\n"},
                      Sequence{"TwoStringsAtOnce",
                               "O.OX\n"
                               "X.X.\n",
                               {{B, {2, 1}, {{1, 1}, {3, 1}}, {}}},
                               ".X.X\n"
                               "X.X.\n"},
                      Sequence{"NoCaptureWhileALibertyIsLeft",
                               "XO.\n"
                               "...\n",
                               {{W, {3, 1}, {}, {}}},
                               "XOO\n"
                               "...\n"},
                      Sequence{"KoCaptureAndRecapture",
                               ".XO.\n"
                               "XO.O\n"
                               ".XO.\n",
                               {{B, {3, 2}, {{2, 2}}, {}}, {W, {2, 2}, {{3, 2}}, {}}},
                               ".XO.\n"
                               "XO.O\n"
                               ".XO.\n"},
                      Sequence{"Snapback",
                               "..OX\n"
                               "OOOX\n"
                               "XXXX\n",
                               {{B, {2, 1}, {}, {}},
                                {W, {1, 1}, {{2, 1}}, {}},
                                {B, {2, 1}, {{1, 1}, {1, 2}, {2, 2}, {3, 1}, {3, 2}}, {}}},
                               ".X.X\n"
                               "...X\n"
                               "XXXX\n"},
                      Sequence{"CaptureComesBeforeSuicide",
                               "OX.\n"
                               ".O.\n"
                               "O..\n",
                               {{B, {1, 2}, {{1, 1}}, {}}},
                               ".X.\n"
                               "XO.\n"
                               "O..\n"},
                      Sequence{"SuicideOfOneStone",
                               ".O\n"
                               "O.\n",
                               {{B, {1, 1}, {}, {{1, 1}}}},
                               ".O\n"
                               "O.\n"},
                      Sequence{"SuicideOfAString",
                               "X.O\n"
                               "OO.\n",
                               {{B, {2, 1}, {}, {{1, 1}, {2, 1}}}},
                               "..O\n"
                               "OO.\n"}),
    [](const ::testing::TestParamInfo<Sequence>& param) { return param.param.label; });

// The point holds a white stone, so both cases are covered: playing onto the opponent's stone and
// onto one's own.
TEST(GoBoardPlay, AStoneOnAnOccupiedPointChangesNothing) {
    GoBoard board = GoBoard::fromDiagram("XO\n");
    // A full copy, so the comparison below would notice a change anywhere on the board and not
    // just at the point played.
    const GoBoard before = board;
    for (Stone colour : {Stone::Black, Stone::White}) {
        const PlayResult result = board.play(colour, {2, 1});
        EXPECT_TRUE(result.occupied);
        EXPECT_TRUE(result.captured.empty());
        EXPECT_EQ(board, before);
    }
}

// A stone at the edge has fewer neighbours, and the missing ones must not count as liberties. At
// {19,19} only {18,19} and {19,18} have to be filled; at {10,19} it takes {9,19}, {11,19} and
// {10,18}.
TEST(GoBoardPlay, FarCornerAndEdgesAreBoundsToo) {
    GoBoard board;
    board.set({19, 19}, Stone::White);
    board.set({18, 19}, Stone::Black);
    EXPECT_EQ(board.play(Stone::Black, {19, 18}).captured, (Points{{19, 19}}));
    board.set({10, 19}, Stone::White);
    board.play(Stone::Black, {9, 19});
    board.play(Stone::Black, {11, 19});
    EXPECT_EQ(board.play(Stone::Black, {10, 18}).captured, (Points{{10, 19}}));
    EXPECT_EQ(board.count(Stone::White), 0);
    // The black stones at {18,19}, {19,18}, {9,19}, {11,19} and {10,18}: the captures took off
    // white stones only.
    EXPECT_EQ(board.count(Stone::Black), 5);
}

TEST(GoBoardDiagram, ColumnsRunLeftToRightAndRowsTopToBottom) {
    GoBoard board;
    board.set({1, 1}, Stone::Black);
    // Column and row differ, so swapping them would put the stone in row 19 and fail the test;
    // {1,1} alone could not show that.
    board.set({19, 2}, Stone::White);
    const std::string text = board.diagram();
    // 19 rows of 19 points and a line end each make 380 characters. It is an ASSERT because substr
    // below throws if its start lies beyond the text.
    ASSERT_EQ(text.size(), 19U * 20U);
    EXPECT_EQ(text.substr(0, 20), "X..................\n");
    EXPECT_EQ(text.substr(20, 20), "..................O\n");
    // Reading the text back must give the same board, so diagram and fromDiagram have to agree on
    // both axes.
    EXPECT_EQ(GoBoard::fromDiagram(text), board);
}

}  // namespace
}  // namespace kifuban
