// The board screen: surface, grid, star points and the CAPTURES panel.
#include "board/board.h"

#include <algorithm>
#include <array>

#include "platform/colours.h"
#include "platform/screen.h"

namespace kifuban {

namespace {

constexpr int GridLeft = 10, GridTop = 10, GridRight = 460, GridBottom = 334;
constexpr int ColumnSpacing = 25, RowSpacing = 18;

// Column by column, as the board is drawn.
constexpr std::array<BoardPixel, 9> StarPoints{{
    {85, 64},
    {85, 172},
    {85, 280},
    {235, 64},
    {235, 172},
    {235, 280},
    {385, 64},
    {385, 172},
    {385, 280},
}};

}  // namespace

// Point (4, 4) gives (85, 64), the first star point. The range is not checked.
BoardPixel pixelOfPoint(BoardPoint point) {
    return {GridLeft + ColumnSpacing * (point.column - 1), GridTop + RowSpacing * (point.row - 1)};
}

namespace {

int lineOfPixel(int pixel, int first, int spacing) {
    const int offset = pixel - first;
    if (offset >= 0 && offset % spacing == 0 && offset / spacing < BoardLines - 1)
        return offset / spacing + 1;
    return BoardLines;
}

}  // namespace

// The axes are judged apart: (85, 65) gives column 4 but row 19.
BoardPoint pointOfPixel(BoardPixel pixel) {
    return {lineOfPixel(pixel.x, GridLeft, ColumnSpacing),
            lineOfPixel(pixel.y, GridTop, RowSpacing)};
}

// Also called when a point is repaired after a stone is erased, so both ways draw the same star.
void drawStarPoint(Screen& screen, BoardPixel pixel) {
    for (int r = 3; r >= 1; --r)
        screen.ellipse(pixel.x, pixel.y, r, Black);
}

bool isStarPoint(BoardPixel pixel) {
    return std::find(StarPoints.begin(), StarPoints.end(), pixel) != StarPoints.end();
}

void drawEmptyBoard(Screen& screen) {
    screen.setGraphicsMode();
    screen.filledBox(0, 0, 472, 343, BoardColour);
    screen.box(0, 0, 472, 343, BoardColour);
    screen.box(GridLeft, GridTop, GridRight, GridBottom, Black);
    // Only the 17 inner lines are drawn here, since the box above has already drawn the outer
    // ones.
    for (int k = 1; k <= 17; ++k) {
        const int y = GridTop + RowSpacing * k;
        screen.line(GridLeft, y, GridRight, y, Black);
    }
    for (int k = 1; k <= 17; ++k) {
        const int x = GridLeft + ColumnSpacing * k;
        screen.line(x, GridTop, x, GridBottom, Black);
    }
    for (const BoardPixel& star : StarPoints)
        drawStarPoint(screen, star);
}

void drawCapturesPanel(Screen& screen) {
    screen.filledBox(505, 0, 639, 109, Blue);
    screen.box(509, 4, 634, 105, Green);
    screen.box(510, 5, 633, 104, Green);
    screen.line(510, 38, 633, 38, Green);
    // The divider starts at the heading's underline, so CAPTURES spans both columns.
    screen.line(571, 38, 571, 104, Green);
    printAt(screen, 2, 68, LightCyan, Black, "CAPTURES");
    printAt(screen, 5, 66, LightCyan, Black, "Black");
    printAt(screen, 5, 74, LightCyan, Black, "White");
    // Comes last, because the panel's fill would cover the counts.
    showCaptures(screen, 0, 0);
}

// Sets its own colour and positions, so it can update the counts without redrawing the panel.
void showCaptures(Screen& screen, int blackCaptures, int whiteCaptures) {
    screen.setColour(LightCyan, Black);
    screen.locate(7, 67);
    screen.printNumber(blackCaptures);
    screen.locate(7, 75);
    screen.printNumber(whiteCaptures);
}

}  // namespace kifuban
