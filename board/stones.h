// Drawing and erasing stones on the board screen, from a point and what it is to show; the
// picture is never read back. Erasing draws the stone in the board colour and then repairs
// the grid and star point through the point.
#pragma once

#include "board/board.h"
#include "records/move_record.h"

namespace kifuban {

class Screen;

// The stone shape at the pixel in the colour: 0 black, 15 white, BoardColour to erase.
void drawStone(Screen& screen, BoardPixel pixel, int colour);
// Redraws the star point and the grid pieces through the pixel, after a stone there was
// drawn over in BoardColour.
void restorePoint(Screen& screen, BoardPixel pixel);
// Takes the stone at the point away: its shape drawn in BoardColour, the point repaired.
void clearPoint(Screen& screen, BoardPoint point);
// Makes the point show the stone, drawn over whatever was there; for Empty, clearPoint.
void showPoint(Screen& screen, BoardPoint point, Stone stone);

}  // namespace kifuban
