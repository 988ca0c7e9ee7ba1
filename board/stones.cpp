// Stones: drawn as a stack of ellipse outlines, erased by drawing them in the board colour
// and repairing the grid and star point through the point.
#include "board/stones.h"

#include "board/board.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace kifuban {

namespace {

// The flatter of the two ellipses per radius; with the mode's default aspect they leave
// fewer gaps inside the stone.
constexpr double FlatAspect = 0.411;

}  // namespace

void drawStone(Screen& screen, BoardPixel p, int colour) {
    for (int r = 1; r <= 11; ++r) {
        screen.ellipse(p.x, p.y, r, colour);
        screen.ellipse(p.x, p.y, r, colour, FlatAspect);
    }
    screen.line(p.x - 9, p.y - 4, p.x - 8, p.y - 2, colour);
    screen.line(p.x + 9, p.y - 4, p.x + 8, p.y - 2, colour);
    screen.line(p.x - 9, p.y + 4, p.x - 8, p.y + 2, colour);
    screen.line(p.x + 9, p.y + 4, p.x + 8, p.y + 2, colour);
    screen.line(p.x - 2, p.y, p.x + 2, p.y, colour);
}

void restorePoint(Screen& screen, BoardPixel pixel) {
    const int x = pixel.x;
    const int y = pixel.y;
    if (isStarPoint(pixel))
        drawStarPoint(screen, pixel);

    // Border lines are redrawn only on the board side of the point.
    auto pair = [&screen](int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2) {
        screen.line(ax1, ay1, ax2, ay2, Black);
        screen.line(bx1, by1, bx2, by2, Black);
    };
    if (x == 10 && y == 10) {
        pair(10, 10, 10, 19, 10, 10, 22, 10);
    } else if (x == 460 && y == 10) {
        pair(460, 10, 448, 10, 460, 10, 460, 19);
    } else if (x == 10 && y == 334) {
        pair(10, 334, 10, 325, 10, 334, 22, 334);
    } else if (x == 460 && y == 334) {
        pair(460, 334, 448, 334, 460, 334, 460, 325);
    } else if (y == 10) {
        pair(x - 12, 10, x + 12, 10, x, 10, x, 19);
    } else if (y == 334) {
        pair(x - 12, 334, x + 12, 334, x, 334, x, 325);
    } else if (x == 10) {
        pair(10, y - 9, 10, y + 9, 10, y, 22, y);
    } else if (x == 460) {
        pair(460, y - 9, 460, y + 9, 460, y, 448, y);
    } else {
        pair(x - 12, y, x + 12, y, x, y - 9, x, y + 9);
    }
}

void clearPoint(Screen& screen, BoardPoint point) {
    const BoardPixel pixel = pixelOfPoint(point);
    drawStone(screen, pixel, BoardColour);
    restorePoint(screen, pixel);
}

void showPoint(Screen& screen, BoardPoint point, Stone stone) {
    const BoardPixel pixel = pixelOfPoint(point);
    switch (stone) {
        case Stone::Black:
            drawStone(screen, pixel, Black);
            break;
        case Stone::White:
            drawStone(screen, pixel, White);
            break;
        case Stone::Empty:
            clearPoint(screen, point);
            break;
    }
}

}  // namespace kifuban
