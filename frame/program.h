// The program object: the platform services it is written against and the program-wide
// state (the game on the board screen and the loaded user index). Built once at start-up and
// passed by reference to every screen.
#pragma once

#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "platform/tones.h"
#include "records/user_index.h"
#include "replay/replay_session.h"

namespace kifuban {

struct Program {
    Screen& screen;
    Keyboard& keyboard;
    ToneGenerator& tones;
    RecordFiles& files;
    ReplaySession session{};
    UserIndex index{};
};

// The program's entry: opening screens, index load, then the main menu. Leaves only by
// throwing ProgramEnd (or FatalError).
void StartUp(Program& program);
// Shows the main menu and runs its key loop; leaves only through the closing screen.
[[noreturn]] void MainMenu(Program& program);
// Draws the main menu from scratch.
void drawMainMenu(Screen& screen);

// Ends the program normally: closes the files and throws ProgramEnd, on which the backend
// plays the queued tones out.
[[noreturn]] void endProgram(Program& program);

}  // namespace kifuban
