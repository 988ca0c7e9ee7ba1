// The pixel rules of the graphics primitives: ellipse radii and aspect, arcs and their angle
// convention, flood fill, image copy and put, and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "platform/picture.h"

namespace kifuban {
namespace {

constexpr double Pi = std::numbers::pi;

// Bounds are offsets from a chosen centre, so a shape centred there with radius r reads -r to r;
// top is negative above the centre because y grows downwards.
struct Extent {
    // The bounds start inverted and beyond the offsets these tests can produce, so the first
    // matching pixel replaces all four. If no pixel matches they stay inverted and count stays 0,
    // and a test that only compares bounds can then pass by accident.
    int left = 1000, right = -1000, top = 1000, bottom = -1000;
    int count = 0;
};

// The bounding box, relative to (cx, cy), of the pixels of one colour.
Extent extentOf(const Picture& picture, int colour, int cx, int cy) {
    Extent e;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (picture.at(x, y) != colour)
                continue;
            e.left = std::min(e.left, x - cx);
            e.right = std::max(e.right, x - cx);
            e.top = std::min(e.top, y - cy);
            e.bottom = std::max(e.bottom, y - cy);
            ++e.count;
        }
    }
    return e;
}

// The vertical radii the stones are built from, radius 1 to 11.
constexpr int RadiiAtDefaultAspect[] = {1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8};
// At aspect 0.411, radius 1 gives 0.411, rounded to 0, so that ellipse is a flat line; radius 6
// gives 2.466, so 2, and radius 11 gives 4.521, so 5.
constexpr int RadiiAtFlatAspect[] = {0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5};

// Measures the drawn outline instead of trusting a formula: the horizontal reach must be r itself
// and the vertical reach the table's entry. At the default aspect radius 5 gives 3.65, so 4 rows
// each way.
TEST(Ellipse, VerticalRadiusIsRadiusTimesAspectRounded) {
    for (int r = 1; r <= 11; ++r) {
        // Inside the pairs the tables decay to pointers and lose their length, so r must stay
        // within the 11 entries when the loop is changed.
        for (const auto& [aspect, table] : {std::pair{DefaultAspect, RadiiAtDefaultAspect},
                                            std::pair{0.411, RadiiAtFlatAspect}}) {
            // A new picture for each radius and aspect, since the bounding box would otherwise
            // include the earlier ellipses.
            Picture picture;
            drawEllipse(picture, 100, 100, r, 15, aspect);
            const Extent e = extentOf(picture, 15, 100, 100);
            const int ry = table[r - 1];
            EXPECT_EQ(e.left, -r) << "r " << r << " aspect " << aspect;
            EXPECT_EQ(e.right, r) << "r " << r << " aspect " << aspect;
            EXPECT_EQ(e.top, -ry) << "r " << r << " aspect " << aspect;
            EXPECT_EQ(e.bottom, ry) << "r " << r << " aspect " << aspect;
        }
    }
}

// Leaving the aspect out must give the same picture, pixel for pixel, as passing 0.73.
TEST(Ellipse, DefaultAspectIsSevenPointThree) {
    Picture withDefault;
    Picture explicitAspect;
    drawEllipse(withDefault, 50, 50, 11, 9);
    drawEllipse(explicitAspect, 50, 50, 11, 9, 0.73);
    EXPECT_EQ(withDefault, explicitAspect);
}

// From aspect 1 upwards the roles swap: r is the vertical radius and the horizontal one is r
// divided by the aspect, rounded. For r 10 and aspect 1.5 that is 6.67, so 7; for r 4 and aspect 3
// it is 1.33, so 1.
TEST(Ellipse, AspectOfOneOrMoreFixesTheVerticalRadius) {
    struct Case {
        double aspect;
        int r;
        int rx;
    };
    for (const Case c : {Case{1.0, 10, 10}, Case{2.0, 10, 5}, Case{1.5, 10, 7}, Case{3.0, 4, 1}}) {
        Picture picture;
        drawEllipse(picture, 100, 100, c.r, 4, c.aspect);
        const Extent e = extentOf(picture, 4, 100, 100);
        EXPECT_EQ(e.top, -c.r) << c.aspect;
        EXPECT_EQ(e.bottom, c.r) << c.aspect;
        EXPECT_EQ(e.left, -c.rx) << c.aspect;
        EXPECT_EQ(e.right, c.rx) << c.aspect;
    }
}

TEST(Ellipse, IsSymmetricAndHasAHoleInTheMiddle) {
    Picture picture;
    drawEllipse(picture, 200, 150, 11, 15);
    // The ranges span the whole ellipse: 11 columns each way, and 11 x 0.73 = 8.03, so 8 rows each
    // way.
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -11; dx <= 11; ++dx) {
            const int here = picture.at(200 + dx, 150 + dy);
            EXPECT_EQ(here, picture.at(200 - dx, 150 + dy)) << dx << "," << dy;
            EXPECT_EQ(here, picture.at(200 + dx, 150 - dy)) << dx << "," << dy;
        }
    }
    EXPECT_EQ(picture.at(200, 150), 0);
}

TEST(FloodFill, FillsInsideAClosedEllipseOutlineAndNeverLeaks) {
    // Starts at 2 because radius 1 at aspect 0.411 has a vertical radius of 0 and so no inside to
    // fill.
    for (int r = 2; r <= 40; ++r) {
        for (double aspect : {DefaultAspect, 0.411, 1.0, 2.0}) {
            Picture picture;
            // The outline is drawn in colour 0, which is also a new picture's colour, so the
            // background must differ or the outline's box would be the whole screen.
            picture.fill(12);
            drawEllipse(picture, 320, 175, r, 0, aspect);
            const Extent outline = extentOf(picture, 0, 320, 175);
            floodFill(picture, 320, 175, 14, 0);
            // The outside is untouched: no pixel outside the outline's box took the paint,
            // and the corners of the screen keep their colour.
            const Extent painted = extentOf(picture, 14, 320, 175);
            // Must come before the bounds: with nothing painted, the inverted start values would
            // satisfy all four comparisons below.
            ASSERT_GT(painted.count, 0) << "r " << r << " aspect " << aspect;
            EXPECT_GT(painted.left, outline.left) << "r " << r << " aspect " << aspect;
            EXPECT_LT(painted.right, outline.right) << "r " << r << " aspect " << aspect;
            EXPECT_GT(painted.top, outline.top) << "r " << r << " aspect " << aspect;
            EXPECT_LT(painted.bottom, outline.bottom) << "r " << r << " aspect " << aspect;
            EXPECT_EQ(picture.at(0, 0), 12);
            EXPECT_EQ(picture.at(639, 349), 12);
        }
    }
}

TEST(FloodFill, StopsAtTheBorderColourButPaintsOverOtherColours) {
    Picture picture;
    drawBox(picture, 10, 10, 30, 20, 4);
    picture.set(20, 15, 9);  // another colour inside is painted over
    // The last argument is the border colour and the one before it the paint. The 9 set above is
    // not the border colour 4, so it does not stop the fill.
    floodFill(picture, 12, 12, 2, 4);
    for (int y = 11; y <= 19; ++y) {
        for (int x = 11; x <= 29; ++x)
            EXPECT_EQ(picture.at(x, y), 2) << x << "," << y;
    }
    EXPECT_EQ(picture.at(10, 10), 4);
    EXPECT_EQ(picture.at(31, 15), 0);
    EXPECT_EQ(picture.at(9, 15), 0);
}

TEST(FloodFill, StartingOnTheBorderOrOffScreenPaintsNothing) {
    Picture picture;
    drawBox(picture, 10, 10, 30, 20, 4);
    const Picture before = picture;
    // One start on the box's left side, then one just beyond each side edge of the screen, where x
    // runs from 0 to 639.
    floodFill(picture, 10, 15, 2, 4);
    floodFill(picture, -1, 5, 2, 4);
    floodFill(picture, 640, 5, 2, 4);
    EXPECT_EQ(picture, before);
}

// No pixel has the border colour 15, so only the screen edges end the fill and the count must be
// every pixel, 640 x 350.
TEST(FloodFill, OpenRegionReachesTheScreenEdgesOnly) {
    Picture picture;
    floodFill(picture, 5, 5, 3, 15);
    EXPECT_EQ(extentOf(picture, 3, 0, 0).count, ScreenWidth * ScreenHeight);
}

TEST(Images, PutImageReplacesPixelsExactly) {
    Picture source;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x)
            source.set(x, y, (x * 7 + y * 3) % 16);
    }
    // Both corners are included, so 0 to 29 gives a width of 30 and 0 to 19 a height of 20.
    const SavedImage image = copyImage(source, 0, 0, 29, 19);
    EXPECT_EQ(image.width, 30);
    EXPECT_EQ(image.height, 20);

    Picture target;
    target.fill(5);
    putImage(target, 100, 200, image);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inside = x >= 100 && x < 130 && y >= 200 && y < 220;
            // Colour 0 in the image replaces too: nothing of the old picture shows through.
            ASSERT_EQ(target.at(x, y), inside ? source.at(x - 100, y - 200) : 5) << x << "," << y;
        }
    }
}

TEST(Images, CopyWithCornersInEitherOrderIsTheSame) {
    Picture source;
    drawEllipse(source, 50, 50, 10, 11);
    const SavedImage a = copyImage(source, 40, 40, 60, 60);
    const SavedImage b = copyImage(source, 60, 60, 40, 40);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Images, CopyAndPutPartlyOffScreenAreSafe) {
    Picture source;
    source.fill(6);
    // Columns and rows -5 to 4 make 10 x 10 = 100 pixels, and the image's (i, j) holds the
    // source's (i - 5, j - 5). The first pixel is therefore off screen and the last is the
    // source's (4, 4).
    const SavedImage image = copyImage(source, -5, -5, 4, 4);  // off-screen pixels saved as 0
    ASSERT_EQ(image.pixels.size(), 100u);
    EXPECT_EQ(image.pixels.front(), 0);
    EXPECT_EQ(image.pixels.back(), 6);
    Picture target;
    putImage(target, 635, 345, image);
    putImage(target, -8, -8, image);
    EXPECT_EQ(target.at(639, 349), 0);  // the image's (4, 4) is off-screen-saved 0
    EXPECT_EQ(target.at(1, 1), 6);      // the image's (9, 9)
}

TEST(Clipping, AtMinusOneNothingWrapsOntoTheRowAbove) {
    // A stone at the left edge reaches x = -1: that pixel is dropped, not stored at the end of
    // the row above.
    Picture picture;
    // A background other than 0 makes the strokes in colour 0 visible, and sets an off-screen
    // read, which gives 0, apart from a read that wrapped to a stored pixel.
    picture.fill(12);
    drawEllipse(picture, 10, 100, 11, 0);
    drawLine(picture, -1, 50, 5, 50, 0);
    EXPECT_EQ(picture.at(21, 100), 0);
    EXPECT_EQ(picture.at(0, 50), 0);
    for (int y = 90; y <= 110; ++y)
        EXPECT_EQ(picture.at(639, y), 12) << y;
    // The line's point (-1, 50) would land here if x were not checked before the row offset is
    // added.
    EXPECT_EQ(picture.at(639, 49), 12);
    EXPECT_EQ(picture.at(-1, 100), 0);  // reading off screen gives 0
}

// The steps share one picture, and later checks depend on what earlier ones drew, so their order
// matters.
TEST(Clipping, DrawingFarBeyondEveryEdgeKeepsOnlyTheVisiblePart) {
    Picture picture;
    picture.fill(12);
    drawLine(picture, -1000, -1000, 2000, 2000, 1);
    EXPECT_EQ(picture.at(0, 0), 1);
    EXPECT_EQ(picture.at(349, 349), 1);
    EXPECT_EQ(picture.at(350, 349), 12);
    drawBox(picture, -10, -10, 700, 400, 3);  // every side off screen
    EXPECT_EQ(picture.at(639, 0), 12);
    drawFilledBox(picture, 630, 340, 900, 900, 4);
    EXPECT_EQ(picture.at(639, 349), 4);
    EXPECT_EQ(picture.at(629, 349), 12);
    drawFilledBox(picture, -50, -50, -1, -1, 5);  // wholly off screen
    EXPECT_EQ(picture.at(0, 0), 1);
    // Centred on the bottom right corner with radii 30 and 15, so only its upper left quarter is
    // visible, reaching x = 639 - 30 = 609.
    drawEllipse(picture, 639, 349, 30, 7, 0.5);
    EXPECT_EQ(picture.at(609, 349), 7);
    drawEllipse(picture, -100, -100, 20, 7);
    drawArc(picture, 0, 0, 25, 7, 0, 2 * Pi);
    EXPECT_EQ(picture.at(25, 0), 7);
    // The quarter ellipse at the corner closes a region with the screen edges.
    floodFill(picture, 1, 5, 8, 7);
    // This pixel was on the diagonal line of colour 1, which is not the border colour 7, so the
    // fill paints over it.
    EXPECT_EQ(picture.at(2, 2), 8);
    EXPECT_EQ(picture.at(100, 150), 12);
    const SavedImage image = copyImage(picture, 600, 300, 700, 400);
    putImage(picture, 620, 330, image);
    // Put at (620, 330), the image's pixel (19, 19) lands on (639, 349); it was copied from (600 +
    // 19, 300 + 19). The put starts at column 620, so (619, 319) is still as it was copied.
    EXPECT_EQ(picture.at(639, 349), picture.at(619, 319));
}

TEST(Clipping, FilledBoxCornersInEitherOrder) {
    Picture a;
    Picture b;
    drawFilledBox(a, 10, 20, 30, 40, 9);
    drawFilledBox(b, 30, 40, 10, 20, 9);
    EXPECT_EQ(a, b);
    EXPECT_EQ(extentOf(a, 9, 0, 0).count, 21 * 21);
}

TEST(Lines, IncludeBothEndsAndBoxesAreOutlines) {
    Picture picture;
    drawLine(picture, 10, 10, 20, 13, 5);
    EXPECT_EQ(picture.at(10, 10), 5);
    EXPECT_EQ(picture.at(20, 13), 5);
    EXPECT_EQ(extentOf(picture, 5, 0, 0).count, 11);  // one pixel per column of a flat line
    drawBox(picture, 100, 100, 110, 105, 6);
    // The box is 11 wide and 6 high: two full rows of 11, and two sides of 4 once the corners are
    // counted with the rows.
    EXPECT_EQ(extentOf(picture, 6, 0, 0).count, 2 * 11 + 2 * 4);
    EXPECT_EQ(picture.at(105, 102), 0);
}

// Arcs: angles counter-clockwise as the viewer sees them, from the positive x axis, although
// y grows downwards.
struct ArcCase {
    // Angles are in radians; a start greater than the end means the arc runs on through zero.
    const char* label;
    double start;
    double end;
    bool right, top, left, bottom;  // which of the four axis points are drawn
};

class Arcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Arcs, CoverTheQuartersTheAnglesName) {
    const ArcCase& c = GetParam();
    Picture picture;
    // Aspect 1.0 makes a circle, so all four axis points lie exactly 20 pixels from the centre.
    // Comparing each with its flag checks that points outside the arc stay undrawn as well.
    drawArc(picture, 200, 100, 20, 15, c.start, c.end, 1.0);
    EXPECT_EQ(picture.at(220, 100) == 15, c.right) << c.label << " right";
    EXPECT_EQ(picture.at(200, 80) == 15, c.top) << c.label << " top";
    EXPECT_EQ(picture.at(180, 100) == 15, c.left) << c.label << " left";
    EXPECT_EQ(picture.at(200, 120) == 15, c.bottom) << c.label << " bottom";
}

// The ends stop 0.1 short of the axes, about 2 pixels at radius 20, so rounding cannot draw a
// neighbouring axis point. WrapsThroughZero and NegativeAngles name the same right-hand arc in two
// ways. Labels become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Arcs,
    ::testing::Values(
        ArcCase{"UpperHalf", 0.1, Pi - 0.1, false, true, false, false},
        ArcCase{"LowerHalf", Pi + 0.1, 2 * Pi - 0.1, false, false, false, true},
        ArcCase{"UpIsHalfPi", Pi / 2 - 0.05, Pi / 2 + 0.05, false, true, false, false},
        ArcCase{"DownIsThreeHalfPi", 3 * Pi / 2 - 0.05, 3 * Pi / 2 + 0.05, false, false, false,
                true},
        ArcCase{"LeftQuarterTurn", Pi / 2 + 0.1, 3 * Pi / 2 - 0.1, false, false, true, false},
        ArcCase{"WrapsThroughZero", 3 * Pi / 2 + 0.1, Pi / 2 - 0.1, true, false, false, false},
        ArcCase{"NegativeAngles", -Pi / 2 + 0.1, -0.1 + Pi / 2, true, false, false, false}),
    [](const ::testing::TestParamInfo<ArcCase>& param) { return param.param.label; });

TEST(Arcs, FullTurnIsTheWholeEllipse) {
    Picture ellipse;
    drawEllipse(ellipse, 300, 200, 15, 10);
    // The second pair starts and ends in the same direction, yet must give a full turn and not a
    // single point; the third falls short by far less than a pixel at radius 15.
    for (const auto& [start, end] :
         {std::pair{0.0, 2 * Pi}, std::pair{1.0, 1.0 + 2 * Pi}, std::pair{0.0, 2 * Pi - 1e-6}}) {
        Picture arc;
        drawArc(arc, 300, 200, 15, 10, start, end);
        EXPECT_EQ(arc, ellipse) << start << " to " << end;
    }
}

TEST(Arcs, UpperArcAtFlatAspectStaysAboveTheCentre) {
    Picture picture;
    drawArc(picture, 300, 200, 20, 10, 0.2, Pi - 0.2, 0.411);
    const Extent e = extentOf(picture, 10, 300, 200);
    // The ends lie about 8 x sin 0.2 = 1.6 rows above the centre, so no pixel reaches its row. An
    // empty picture would pass this check too, but not the one on the top.
    EXPECT_LT(e.bottom, 0);
    EXPECT_EQ(e.top, -8);  // round(20 x 0.411)
}

}  // namespace
}  // namespace kifuban
