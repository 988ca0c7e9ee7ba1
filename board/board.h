// The board screen: geometry of the 19 x 19 grid, the board surface with grid and star
// points, and the CAPTURES panel with the two counts.
#pragma once

#include "records/board_point.h"

namespace kifuban {

class Screen;

inline constexpr int BoardColour = 12;  // light red; drawing a stone in it erases the stone

// An intersection's pixel on the board screen. The board owns this mapping: nothing below it
// knows where a point lies on the screen.
struct BoardPixel {
    int x = 0;
    int y = 0;
    bool operator==(const BoardPixel&) const = default;
};

// x = 10 + 25 (column - 1), y = 10 + 18 (row - 1).
BoardPixel pixelOfPoint(BoardPoint point);
// The reverse, by the rule the stored files were written with: on each axis the exact pixel
// of one of the lines 1 to 18 gives that line, and every other pixel gives line 19.
BoardPoint pointOfPixel(BoardPixel pixel);

// Switches to graphics mode and draws the surface, the grid and the star points.
void drawEmptyBoard(Screen& screen);
// Circles of radius 3, 2 and 1 in colour 0 at the default aspect.
void drawStarPoint(Screen& screen, BoardPixel pixel);
// Whether the pixel is one of the nine star points.
bool isStarPoint(BoardPixel pixel);
// Draws the CAPTURES panel with both counts at 0.
void drawCapturesPanel(Screen& screen);
// Prints Black's count at row 7, column 67 and White's at row 7, column 75 in colour 11.
void showCaptures(Screen& screen, int blackCaptures, int whiteCaptures);

}  // namespace kifuban
