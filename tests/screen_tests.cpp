// The display model: printText's wrapping, colours and blinking, modes, the cursor, and how
// renderScreen turns text cells into pixels with the EGA font.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/font.h"
#include "platform/screen.h"
#include "tests/support/screen_text.h"

namespace kifuban {
namespace {

using test_support::rowText;

// One printText call and where it must land. Rows and columns count from 1, and the test starts
// each text on row 5. The label also becomes the test's name, so it must be unique and made of
// letters and digits.
struct WrapCase {
    const char* label;
    int columns;
    int startColumn;
    int length;
    int firstRow;     // row of the first character
    int firstColumn;  // its column
    int endRow;       // cursor after printing
    int endColumn;
};

class PrintTextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(PrintTextWrap, ATextThatFitsOnARowNeverSplits) {
    const WrapCase& c = GetParam();
    Screen screen;
    screen.setTextMode(c.columns);
    screen.locate(5, c.startColumn);
    std::string text;
    // The letters run from A to Z and round again without a blank, so the text offers no gap to
    // break at and its first cell can be recognised by its A.
    for (int i = 0; i < c.length; ++i)
        text.push_back(static_cast<char>('A' + i % 26));
    screen.printText(text);
    EXPECT_EQ(screen.cell(c.firstRow, c.firstColumn).code, 'A') << c.label;
    EXPECT_EQ(screen.cursorRow(), c.endRow) << c.label;
    EXPECT_EQ(screen.cursorColumn(), c.endColumn) << c.label;
    if (c.firstRow == 6) {
        // Moved down whole: the rest of row 5 is untouched.
        EXPECT_EQ(rowText(screen, 5), std::string(static_cast<std::size_t>(c.columns), ' '))
            << c.label;
    }
}

// A text ends at startColumn + length - 1. Ten characters from column 71 end at 80 and stay,
// leaving the cursor at the start of row 6; from column 72 they would end at 81, so they move down
// and the cursor stops at column 11. The 81 characters from column 75 are longer than a row: 6 go
// on row 5 and 75 on row 6, which leaves the cursor at column 76.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintTextWrap,
    ::testing::Values(
        // Fits on the rest of the row: stays, cursor after it.
        WrapCase{"FitsExactly80", 80, 71, 10, 5, 71, 6, 1},
        WrapCase{"FitsWithRoom80", 80, 10, 5, 5, 10, 5, 15},
        // Does not fit on the rest but fits on a row: starts at column 1 of the next row.
        WrapCase{"OneTooLong80", 80, 72, 10, 6, 1, 6, 11},
        WrapCase{"WholeRowFromColumn2", 80, 2, 80, 6, 1, 7, 1},
        WrapCase{"OneTooLong40", 40, 35, 7, 6, 1, 6, 8},
        // Longer than a row: printed where it is and runs on.
        WrapCase{"LongerThanARow80", 80, 75, 81, 5, 75, 6, 76},
        WrapCase{"LongerThanARow40", 40, 1, 45, 5, 1, 6, 6},
        // From column 1 nothing moves.
        WrapCase{"FullRowFromColumn1", 80, 1, 80, 5, 1, 6, 1}),
    [](const ::testing::TestParamInfo<WrapCase>& param) { return param.param.label; });

TEST(PrintText, EachByteIsOneCellAndCodeZeroIsStoredToShowBlank) {
    Screen screen;
    screen.locate(3, 4);
    // The length is given because the string would otherwise end at the zero byte. The last byte,
    // 0xDB, must come back as 219 and not as a negative number, even where char is signed.
    screen.printText(std::string("a\0b\xDB", 4));
    EXPECT_EQ(screen.cell(3, 4).code, 'a');
    EXPECT_EQ(screen.cell(3, 5).code, 0);
    EXPECT_EQ(screen.cell(3, 6).code, 'b');
    EXPECT_EQ(screen.cell(3, 7).code, 219);

    // Code 0 renders exactly like a blank.
    Screen blank;
    blank.locate(3, 4);
    blank.printText("a b\xDB");
    Picture withNul;
    Picture withBlank;
    renderScreen(screen, true, withNul);
    renderScreen(blank, true, withBlank);
    EXPECT_EQ(withNul, withBlank);
}

TEST(PrintText, ColoursAndBlinkGoIntoTheCells) {
    Screen screen;
    screen.setColour(14, 1);
    screen.printText("x");
    // Adding 16 to the foreground asks for blinking: 30 is stored as colour 14 with the blink flag
    // set.
    screen.setColour(14 + 16, 0);
    screen.printText("y");
    // Only the low three bits of the background are kept, so 9 becomes 1.
    screen.setColour(15, 9);  // backgrounds are 0-7
    screen.printText("z");
    EXPECT_EQ(screen.cell(1, 1), (TextCell{'x', 14, 1, false}));
    EXPECT_EQ(screen.cell(1, 2), (TextCell{'y', 14, 0, true}));
    EXPECT_EQ(screen.cell(1, 3), (TextCell{'z', 15, 1, false}));
}

TEST(PrintText, NewLineAndNumbers) {
    Screen screen;
    screen.locate(2, 10);
    screen.printNumber(42);
    screen.printNumber(-7);
    screen.printNumber(0);
    // A number prints with a blank or a minus sign before it and a blank after it: " 42 ", "-7 "
    // and " 0 " take columns 10 to 19. Index 9 of the row text is column 10, and the eleventh
    // character is the untouched blank in column 20.
    EXPECT_EQ(rowText(screen, 2).substr(9, 11), " 42 -7  0  ");
    screen.newLine();
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Modes, SwitchingClearsHomesAndSetsTheWidth) {
    Screen screen;
    // Set before the mode changes, because the switch clears with the current colours and leaves
    // them in force.
    screen.setColour(7, 4);
    screen.locate(10, 10);
    screen.printText("text");
    screen.setTextMode(40);
    EXPECT_EQ(screen.mode(), VideoMode::Text40);
    EXPECT_EQ(screen.columns(), 40);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // Cleared to the current background.
    EXPECT_EQ(screen.cell(10, 10), (TextCell{' ', 7, 4, false}));
    screen.locate(3, 80);
    EXPECT_EQ(screen.cursorColumn(), 40);
    // Takes no width, so the screen must stay at 40 columns.
    screen.selectTextMode();
    EXPECT_EQ(screen.mode(), VideoMode::Text40);
    screen.setTextMode(80);
    EXPECT_EQ(screen.columns(), 80);
}

TEST(Modes, GraphicsTextFillsItsCellInTheForegroundOnBlackWithoutBlinking) {
    Screen screen;
    screen.setGraphicsMode();
    // Covers the picture with colour 12, so that a pixel the text fails to overwrite shows up.
    screen.filledBox(0, 0, 639, 349, 12);
    screen.setColour(9 + 16, 3);  // 25 shows as 9; the cell is on black, not on 3
    screen.locate(2, 3);
    // The literal is in two pieces because A is a hexadecimal digit: written together, it would be
    // read as part of the escape.
    screen.printText(
        "\xDB"
        "A");
    const Picture& p = screen.picture();
    // Row 2 covers y 14 to 27 and column 3 covers x 16 to 23, as a cell is 8 by 14 pixels and
    // positions count from 1.
    for (int y = 14; y < 28; ++y) {
        for (int x = 16; x < 24; ++x)
            EXPECT_EQ(p.at(x, y), 9) << x << "," << y;
    }
    // The A's cell holds only colours 9 and 0: the board colour under it is gone.
    for (int y = 14; y < 28; ++y) {
        for (int x = 24; x < 32; ++x) {
            EXPECT_TRUE(p.at(x, y) == 9 || p.at(x, y) == 0) << x << "," << y;
        }
    }
    EXPECT_EQ(p.at(32, 20), 12);
    EXPECT_EQ(screen.cell(2, 3), (TextCell{219, 9, 0, false}));
    EXPECT_EQ(screen.cell(2, 4).code, 'A');
}

TEST(Modes, DrawingIsIgnoredInTextModes) {
    Screen screen;
    // Taken before the drawing calls, to show that an ignored call does not count as a change
    // either.
    const std::uint64_t before = screen.changeCount();
    screen.filledBox(0, 0, 100, 100, 4);
    screen.line(0, 0, 10, 10, 4);
    Picture shown;
    renderScreen(screen, true, shown);
    EXPECT_EQ(shown.at(50, 50), 0);
    EXPECT_EQ(screen.changeCount(), before);
}

TEST(Cursor, ShowHideAndLocate) {
    Screen screen;
    EXPECT_FALSE(screen.cursorVisible());
    screen.showCursor(true);
    screen.locate(12, 34);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorRow(), 12);
    EXPECT_EQ(screen.cursorColumn(), 34);
    // Out-of-range positions are kept on the screen.
    screen.locate(0, 200);
    // Row and column are limited separately: 0 becomes 1 and 200 becomes 80.
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 80);
}

// renderScreen: what the user sees.
TEST(Render, FullBlockFillsTheWholeEightByFourteenCell) {
    // A glyph has one byte for each pixel row. The font is checked first, so that a failure
    // further down points to the rendering.
    const Glyph& block = cp437Glyphs()[219];
    for (std::uint8_t row : block)
        EXPECT_EQ(row, 0xFF);
    Screen screen;
    screen.setColour(1, 4);
    screen.locate(3, 5);
    screen.printText("\xDB");
    Picture p;
    renderScreen(screen, true, p);
    for (int y = 28; y < 42; ++y) {
        for (int x = 32; x < 40; ++x)
            ASSERT_EQ(p.at(x, y), 1) << x << "," << y;
    }
    // One pixel beyond each side of the cell. These stay 0 although the background is now 4, since
    // setColour affects only what is printed later.
    EXPECT_EQ(p.at(31, 30), 0);
    EXPECT_EQ(p.at(40, 30), 0);
    EXPECT_EQ(p.at(35, 27), 0);
    EXPECT_EQ(p.at(35, 42), 0);
}

TEST(Render, CellsShowTheirGlyphInForegroundOnBackground) {
    Screen screen;
    screen.setColour(14, 2);
    // The last cell of the screen, with its top left pixel at 79 * 8 = 632 and 24 * 14 = 336.
    // Printing there must not scroll the screen, or the A would be drawn a row higher.
    screen.locate(25, 80);
    screen.printText("A");
    Picture p;
    renderScreen(screen, true, p);
    const Glyph& glyph = cp437Glyphs()['A'];
    int lit = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 is the leftmost pixel, so x = 0 shifts by 7 and x = 7 by 0.
            const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            lit += on;
            ASSERT_EQ(p.at(632 + x, 336 + y), on ? 14 : 2) << x << "," << y;
        }
    }
    // Without this a blank glyph would pass the loop above.
    EXPECT_GT(lit, 10);  // the face has an A
}

TEST(Render, FortyColumnCellsAreTwiceAsWide) {
    Screen screen;
    screen.setTextMode(40);
    // Set after the mode switch: the other way round, the clearing would use background 1 and the
    // neighbouring pixel checked at the end would not be 0.
    screen.setColour(15, 1);
    screen.locate(1, 40);
    screen.printText("A");
    Picture p;
    renderScreen(screen, true, p);
    const Glyph& glyph = cp437Glyphs()['A'];
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each bit of the glyph covers two pixels: x = 0 and x = 1 both read bit 7.
            const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x / 2)) & 1;
            ASSERT_EQ(p.at(624 + x, y), on ? 15 : 1) << x << "," << y;
        }
    }
    // The screen is covered: 40 cells of 16 pixels.
    EXPECT_EQ(p.at(623, 0), 0);
}

TEST(Render, BlinkingCellsShowOnlyInTheVisiblePhase) {
    Screen screen;
    screen.setColour(14 + 16, 4);
    screen.printText("\xDB");
    Picture on;
    Picture off;
    // The second argument is the blink phase: true draws blinking cells in full, false leaves only
    // their background.
    renderScreen(screen, true, on);
    renderScreen(screen, false, off);
    EXPECT_EQ(on.at(3, 5), 14);
    EXPECT_EQ(off.at(3, 5), 4);  // the background stays
}

TEST(Render, VisibleCursorIsABlinkingUnderline) {
    Screen screen;
    screen.setColour(7, 0);
    screen.locate(4, 6);
    screen.showCursor(true);
    Picture on;
    Picture off;
    renderScreen(screen, true, on);
    renderScreen(screen, false, off);
    // Column 6 starts at x = 5 * 8 = 40 and row 4 at y = 3 * 14 = 42, so the underline is on y =
    // 55, the last line of the cell.
    const int x0 = 40;
    const int y0 = 42;
    for (int x = x0; x < x0 + 8; ++x) {
        EXPECT_EQ(on.at(x, y0 + 13), 7);
        EXPECT_EQ(off.at(x, y0 + 13), 0);
        EXPECT_EQ(on.at(x, y0 + 5), 0);  // only the bottom of the cell
    }
    screen.showCursor(false);
    Picture hidden;
    renderScreen(screen, true, hidden);
    // A hidden cursor must look the same as a visible one in its dark phase.
    EXPECT_EQ(hidden, off);
}

TEST(Render, GraphicsModeShowsThePicture) {
    Screen screen;
    screen.setGraphicsMode();
    screen.ellipse(100, 100, 11, 15);
    // The fill spreads until it meets colour 15, so the ellipse has to be drawn first in that
    // colour.
    screen.floodFill(100, 100, 4, 15);
    Picture p;
    // Passes the dark phase on purpose: the picture must come through unchanged whatever the
    // phase.
    renderScreen(screen, false, p);
    EXPECT_EQ(p, screen.picture());
    EXPECT_EQ(p.at(100, 100), 4);
}

// What blinks on the screen, and the pixel rectangle renderBlinkingCells must report for it. Both
// corners are inside the rectangle, and no value means that nothing was redrawn.
struct BlinkCase {
    const char* name;
    int columns;
    bool cursor;
    bool blinkingText;
    std::optional<PictureArea> area;
};

class RenderBlinking : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(RenderBlinking, RedrawsJustTheBlinkingCellsIntoTheOtherPhase) {
    const BlinkCase& c = GetParam();
    Screen screen;
    screen.setTextMode(c.columns);
    screen.setColour(14, 1);
    screen.locate(3, 5);
    screen.printText("steady");
    if (c.blinkingText) {
        screen.setColour(16 + 12, 0);
        screen.locate(10, 7);
        screen.printText("BLINK");
        screen.locate(12, 1);
        // A lone blinking cell far to the left and lower down, so the reported area must stretch
        // to hold both texts.
        screen.printText("?");
    }
    // Comes after the printing, which moves the cursor as well.
    screen.locate(20, 9);
    screen.showCursor(c.cursor);
    for (const bool phase : {false, true}) {
        Picture picture;
        // Starts from the opposite phase, so a blinking cell that is not redrawn makes the picture
        // differ from the full render below.
        renderScreen(screen, !phase, picture);
        EXPECT_EQ(renderBlinkingCells(screen, phase, picture), c.area);
        Picture whole;
        renderScreen(screen, phase, whole);
        EXPECT_TRUE(picture == whole) << c.name << " phase " << phase;
    }
}

// BLINK fills columns 7 to 11 of row 10, and "?" is in column 1 of row 12. On 80 columns the area
// therefore runs from x = 0 to 11 * 8 - 1 = 87 and starts at y = 126; the cursor on row 20 takes
// it down to 279. The cursor alone reports its whole cell, x 64 to 71, although only its bottom
// line is lit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBlinking,
    ::testing::Values(
        BlinkCase{"TextAndCursor", 80, true, true, PictureArea{0, 9 * 14, 11 * 8 - 1, 20 * 14 - 1}},
        BlinkCase{"TextOnly", 40, false, true, PictureArea{0, 9 * 14, 11 * 16 - 1, 12 * 14 - 1}},
        BlinkCase{"CursorOnly", 80, true, false, PictureArea{64, 19 * 14, 71, 20 * 14 - 1}},
        BlinkCase{"Nothing", 80, false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<BlinkCase>& param) { return std::string(param.param.name); });

TEST(RenderBlinking, NothingBlinksOnTheGraphicsScreen) {
    Screen screen;
    screen.setGraphicsMode();
    // The cursor is switched on, yet graphics mode must still report nothing to redraw.
    screen.showCursor(true);
    Picture picture;
    EXPECT_EQ(renderBlinkingCells(screen, true, picture), std::nullopt);
}

}  // namespace
}  // namespace kifuban
