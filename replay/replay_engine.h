// The replay engine shared by both selection menus: their frame, board preparation with its
// file check, the legend and headers of the board screen, and the forward/backward key loop.
#pragma once

namespace kifuban {

class Screen;
struct Program;

// The solid frame of both selection menus around rows 2-22, columns 3-77, in `colour` on 0.
void drawSelectionFrame(Screen& screen, int colour);
// Their prompt: " SELECTION Number" and a blinking "?" in `colour` at row 19, and the ESC
// line at row 23 on `escBackground`.
void drawSelectionPrompt(Screen& screen, int colour, int escBackground);

// Test-opens the game file (unless creating), shows FileMissingScreen or FileErrorScreen on
// failure and sets setupError to its number; otherwise plays AcceptCue, draws the board and
// the CAPTURES panel and opens the file for reading records.
void prepareGameBoard(Program& program);
// The failure screens of a failed open, drawn on the cleared 80-column text screen; the
// error screen prints setupError. The caller waits for the key.
void FileMissingScreen(Program& program);
void FileErrorScreen(Program& program);

// The key legend and "Next Move ="; sets nextMoveNumber to 1.
void drawReplayLegend(Program& program);
// Header panel of a stored game (featured player, colour, opponent, date).
void drawProHeader(Program& program);
// Header panel of a user game (player 1, player 2 and date of userSlot).
void drawUserHeader(Program& program);

// Shows the first move, then runs the key loop until ESC or the end of the game. Returns with
// the game file closed and the board screen still shown.
void runReplay(Program& program);

// The kind of the record after currentRecord (0 past the end of the file); currentRecord is
// read again afterwards, so it is unchanged.
char peekNextRecord(Program& program);

}  // namespace kifuban
