// Drawing and erasing stones on the board screen. The picture is the only board state:
// erasing draws the stone in the board colour and then repairs the grid and star point
// through the point.
#pragma once

#include "board/board.h"

namespace kifuban {

class Screen;

// The stone shape at the pixel in the colour: 0 black, 15 white, BoardColour to erase.
void drawStone(Screen& screen, BoardPixel pixel, int colour);
// Redraws the star point and the grid pieces through the pixel, after a stone there was
// drawn over in BoardColour.
void restorePoint(Screen& screen, BoardPixel pixel);

}  // namespace kifuban
