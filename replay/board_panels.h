// The replay's panels on the board screen: the key legend with the move number, and the
// header of a stored or a user game.
#pragma once

namespace kifuban {

class Screen;
struct IndexRecord;
struct Program;
struct ReplaySession;

// The key legend and "Next Move ="; sets the move number to 1.
void drawReplayLegend(Program& program, ReplaySession& session);
// Prints the move number at row 17, column 76 in colour 9, after "Next Move =".
void showMoveNumber(Screen& screen, int nextMoveNumber);
// Header panel of a stored game (featured player, colour, opponent, date).
void drawProHeader(Program& program, const ReplaySession& session);
// Header panel of a user game (player 1, player 2 and date of userSlot).
void drawUserHeader(Program& program, const ReplaySession& session);
// The same panel for the texts of any index record.
void drawUserHeader(Screen& screen, const IndexRecord& record);

}  // namespace kifuban
