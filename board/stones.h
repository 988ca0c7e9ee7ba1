// Drawing and erasing stones on the board screen, driven by the session's currentRecord.
// The picture is the only board state: erasing draws the stone in the board colour and then
// repairs the grid and star point through the point.
#pragma once

namespace kifuban {

class Screen;
struct ReplaySession;

// From currentRecord: currentPixel from its codes; "B" gives drawColour 0 and
// lastStoneColour 'B', "W" 15 and 'W', any other kind BoardColour (lastStoneColour kept).
void locateRecord(ReplaySession& session);
// The stone shape at currentPixel in drawColour. In replay mode, for a record whose kind is
// not "E", it first moves nextMoveNumber (down when erasing, up otherwise) and prints it.
void drawStone(Screen& screen, ReplaySession& session);
// Redraws the star point and the grid pieces through currentPixel.
void restorePoint(Screen& screen, const ReplaySession& session);
// For an "E" record one capture for lastStoneColour; then showCaptures and restorePoint.
void clearPoint(Screen& screen, ReplaySession& session);

}  // namespace kifuban
