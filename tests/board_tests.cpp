// The board screen: grid, star points, surface and the CAPTURES panel, checked on the
// in-memory picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board.h"
#include "platform/colours.h"
#include "platform/screen.h"
#include "tests/support/screen_text.h"

namespace kifuban {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own Screen
// on which SetUp has drawn the board first and the panel second.
class BoardScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        drawEmptyBoard(screen);
        drawCapturesPanel(screen);
    }
    int at(int x, int y) const { return screen.picture().at(x, y); }
    std::string cellText(int row, int column, int length) const {
        return test_support::cellText(screen, row, column, length);
    }
    // Whether a pixel belongs to the grid: lines start at (10, 10) and lie 25 apart across and 18
    // apart down, so the nineteenth ones are at 10 + 18 x 25 = 460 and 10 + 18 x 18 = 334. The
    // bounds check comes first because the remainder alone would also accept places outside the
    // grid, such as x = 485.
    static bool onGridLine(int x, int y) {
        const bool inside = x >= 10 && x <= 460 && y >= 10 && y <= 334;
        return inside && ((x - 10) % 25 == 0 || (y - 10) % 18 == 0);
    }

    Screen screen;
};

// The expected pixels follow x = 10 + 25 x (column - 1) and y = 10 + 18 x (row - 1): point (16, 4)
// gives 10 + 375 = 385 and 10 + 54 = 64.
TEST(BoardGeometry, PixelOfPointFollowsTheSpacing) {
    struct Case {
        BoardPoint point;
        BoardPixel pixel;
    };
    for (const Case& c :
         {Case{{1, 1}, {10, 10}}, Case{{2, 1}, {35, 10}}, Case{{1, 2}, {10, 28}},
          Case{{10, 10}, {235, 172}}, Case{{16, 4}, {385, 64}}, Case{{19, 19}, {460, 334}}}) {
        EXPECT_EQ(pixelOfPoint(c.point), c.pixel) << c.point.column << "," << c.point.row;
    }
}

// Each axis is looked up by itself, so one coordinate can fall back to 19 while the other is
// found: (11, 10) gives column 19 but row 1. Places a whole step outside the grid fall back too: x
// = -15 is 25 left of the first line, and (485, 352) is one step past the last lines.
TEST(BoardGeometry, PointOfPixelGivesTheLineOfAGridPixelAndNineteenForAnyOther) {
    struct Case {
        BoardPixel pixel;
        BoardPoint point;
    };
    const Case cases[] = {
        {{10, 10}, {1, 1}},     {{35, 28}, {2, 2}},     {{235, 172}, {10, 10}},
        {{435, 316}, {18, 18}}, {{460, 334}, {19, 19}}, {{11, 10}, {19, 1}},
        {{0, 35}, {19, 19}},    {{-15, 9}, {19, 19}},   {{235, 334}, {10, 19}},
        {{485, 352}, {19, 19}}, {{460, 64}, {19, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointOfPixel(c.pixel), c.point) << c.pixel.x << "," << c.pixel.y;
    }
    // Every point's pixel comes back to the point.
    for (int column = 1; column <= 19; ++column) {
        for (int row = 1; row <= 19; ++row)
            EXPECT_EQ(pointOfPixel(pixelOfPoint({column, row})), (BoardPoint{column, row}));
    }
}

TEST_F(BoardScreen, GridIsExactlyTheRectangleFromTenTenToFourSixtyThreeThirtyFour) {
    for (int x = 10; x <= 460; ++x) {
        EXPECT_EQ(at(x, 10), Black) << x;
        EXPECT_EQ(at(x, 334), Black) << x;
        EXPECT_EQ(at(x, 9), BoardColour) << x;
        EXPECT_EQ(at(x, 335), BoardColour) << x;
    }
    for (int y = 10; y <= 334; ++y) {
        EXPECT_EQ(at(10, y), Black) << y;
        EXPECT_EQ(at(460, y), Black) << y;
        EXPECT_EQ(at(9, y), BoardColour) << y;
        EXPECT_EQ(at(461, y), BoardColour) << y;
    }
}

// Checks one direction only, that line pixels are black; that the rest of the surface keeps its
// colour is checked together with the star points.
TEST_F(BoardScreen, EveryLineOfTheGridIsDrawn) {
    for (int y = 0; y <= 343; ++y) {
        for (int x = 0; x <= 472; ++x) {
            if (onGridLine(x, y)) {
                ASSERT_EQ(at(x, y), Black) << x << "," << y;
            }
        }
    }
}

TEST_F(BoardScreen, StarPointsSitOnTheNinePointsAndReachThreeAcrossTwoDown) {
    // The off-line black pixels around a point, as offsets.
    auto blob = [this](BoardPixel p) {
        // The shape becomes a string of 9 rows of 11 characters. Pixels on grid lines count as
        // '.', because they are black with or without a star. The window reaches 5 across and 4
        // down, too little to touch a neighbouring point, so shapes from different points can be
        // compared directly.
        std::string shape;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -5; dx <= 5; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                shape += !onGridLine(x, y) && at(x, y) == Black ? '#' : '.';
            }
        }
        return shape;
    };
    const std::string centre = blob({235, 172});
    // Without this check a board with no star points at all would pass the comparisons below,
    // since every shape would be equal.
    ASSERT_NE(centre.find('#'), std::string::npos);
    // Black at (238, 172) and (235, 174): radius 3 across, round(3 x 0.73) = 2 down.
    EXPECT_EQ(at(238, 172), Black);
    EXPECT_EQ(at(235, 174), Black);
    // Just past the radius and one pixel off the line: (239, 172) lies on a grid line and is black
    // whatever the size of the star.
    EXPECT_EQ(at(239, 173), BoardColour);
    EXPECT_EQ(at(236, 175), BoardColour);
    for (int column : {4, 10, 16}) {
        for (int row : {4, 10, 16}) {
            EXPECT_EQ(blob(pixelOfPoint({column, row})), centre) << column << "," << row;
        }
    }
    // Nothing else on the surface is black off the lines.
    int offLine = 0;
    for (int y = 0; y <= 343; ++y) {
        for (int x = 0; x <= 472; ++x)
            offLine += !onGridLine(x, y) && at(x, y) != BoardColour;
    }
    // The sum counts every colour other than the board's, so it matches only if the nine stars are
    // the sole marks between the lines, with no stray pixel of another colour.
    EXPECT_EQ(offLine, 9 * std::count(centre.begin(), centre.end(), '#'));
    // The points tried here include direct neighbours of stars, such as (3, 4) beside (4, 4),
    // where a star drawn one line off would show.
    const std::string plain(centre.size(), '.');
    for (BoardPoint p :
         {BoardPoint{3, 4}, BoardPoint{10, 9}, BoardPoint{11, 10}, BoardPoint{7, 13}}) {
        EXPECT_EQ(blob(pixelOfPoint(p)), plain) << p.column << "," << p.row;
    }
}

TEST_F(BoardScreen, SurfaceCoversZeroZeroToFourSeventyTwoThreeFortyThree) {
    EXPECT_EQ(at(0, 0), BoardColour);
    EXPECT_EQ(at(472, 343), BoardColour);
    EXPECT_EQ(at(473, 100), Black);
    EXPECT_EQ(at(100, 344), Black);
    EXPECT_EQ(at(504, 50), Black);
}

TEST_F(BoardScreen, DrawingTheBoardTwiceGivesTheSamePicture) {
    // A copy, so the drawing that follows does not change it. The white diagonal crosses the board
    // and then the black area to its lower right, so the redrawing has to restore the surroundings
    // as well as the surface.
    const Picture first = screen.picture();
    showCaptures(screen, 7, 12);
    screen.line(0, 0, 639, 349, White);
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    // The panel starts again from counts of 0.
    EXPECT_EQ(screen.picture(), first);
}

TEST_F(BoardScreen, CapturesPanelHasItsDoubleFrameSeparatorsAndTexts) {
    EXPECT_EQ(at(505, 0), Blue);
    EXPECT_EQ(at(639, 109), Blue);
    EXPECT_EQ(at(505, 110), Black);
    for (BoardPixel p : {BoardPixel{509, 4}, BoardPixel{634, 105}, BoardPixel{510, 5},
                         BoardPixel{633, 104}, BoardPixel{600, 38}, BoardPixel{571, 80}}) {
        EXPECT_EQ(at(p.x, p.y), Green) << p.x << "," << p.y;
    }
    EXPECT_EQ(at(511, 6), Blue);
    EXPECT_EQ(at(600, 39), Blue);
    EXPECT_EQ(cellText(2, 68, 8), "CAPTURES");
    EXPECT_EQ(cellText(5, 66, 5), "Black");
    EXPECT_EQ(cellText(5, 74, 5), "White");
    EXPECT_EQ(cellText(7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(7, 75, 3), " 0 ");
    EXPECT_EQ(screen.cell(2, 68).fg, LightCyan);
    EXPECT_EQ(screen.cell(7, 68).fg, LightCyan);
}

TEST_F(BoardScreen, ThreeDigitCountsStayInsideTheirHalvesOfThePanel) {
    showCaptures(screen, 888, 888);
    EXPECT_EQ(cellText(7, 67, 5), " 888 ");
    EXPECT_EQ(cellText(7, 75, 5), " 888 ");
    // The separator and the inner frame are untouched; the digits' pixels lie between them.
    for (int y = 38; y <= 104; ++y)
        EXPECT_EQ(at(571, y), Green) << y;
    for (int y = 5; y <= 104; ++y)
        EXPECT_EQ(at(633, y), Green) << y;
    // The starting values lie outside the scanned columns, so the first lit pixel in a half
    // replaces both of them.
    int blackLeft = 640, blackRight = -1, whiteLeft = 640, whiteRight = -1;
    // Text row 7 covers pixel rows 14 x 6 = 84 to 97. The scan stays between the inner frame's
    // sides, and the separator at x = 571 decides which half a pixel counts for.
    for (int y = 84; y < 98; ++y) {
        for (int x = 511; x < 633; ++x) {
            if (at(x, y) != LightCyan)
                continue;
            int& left = x < 571 ? blackLeft : whiteLeft;
            int& right = x < 571 ? blackRight : whiteRight;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // Cell 68, where the first digit stands, begins at pixel 8 x 67 = 536, so the blank cell
    // before it must stay empty.
    EXPECT_GE(blackLeft, 8 * 67);
    EXPECT_LT(blackRight, 571);
    EXPECT_GT(whiteLeft, 571);
    EXPECT_LT(whiteRight, 633);
}

}  // namespace
}  // namespace kifuban
