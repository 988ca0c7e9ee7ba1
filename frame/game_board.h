// The board screen's start, for the replay and the recorder alike: the file check with its
// failure screens, the empty board and the CAPTURES panel, and the game file opened.
#pragma once

namespace kifuban {

struct Program;
struct ReplaySession;

// Test-opens the game file (unless creating), shows FileMissingScreen or FileErrorScreen on
// failure and sets setupError to its number; otherwise plays AcceptCue, draws the board and
// the CAPTURES panel (counts 0) and opens the file for reading records (recordNumber 0).
void prepareGameBoard(Program& program, ReplaySession& session);
// The failure screens of a failed open, drawn on the cleared 80-column text screen; the
// error screen prints setupError. The caller waits for the key.
void FileMissingScreen(Program& program, const ReplaySession& session);
void FileErrorScreen(Program& program, const ReplaySession& session);

}  // namespace kifuban
