// The screens of the frame; each draws itself in full, runs its keys and returns to its
// caller (the closing screen ends the program instead).
#pragma once

namespace kifuban {

struct Program;
struct ReplaySession;

// The three opening screens: each draws itself, waits for one key and returns.
void NoticeScreen(Program& program);
void GlossaryScreen(Program& program);
void TitleScreen(Program& program);

// Entered with ESC from the main menu; ends the program.
[[noreturn]] void ClosingScreen(Program& program);

// Replaces the replay legend with the game's result and waits for ESC; closes the game file
// and plays LeaveCue before it returns.
void ResultPanel(Program& program, const ReplaySession& session);

}  // namespace kifuban
