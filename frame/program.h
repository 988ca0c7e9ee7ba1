// The program object: the platform services it is written against and the program-wide
// state (the loaded user index and what one game leaves to the next). Built once at start-up
// and passed by reference to every screen; each game makes its own ReplaySession.
#pragma once

#include <functional>
#include <string>

#include "frame/replay_session.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "platform/tones.h"
#include "records/user_index.h"

namespace kifuban {

struct Program {
    Screen& screen;
    Keyboard& keyboard;
    ToneGenerator& tones;
    RecordFiles& files;
    UserIndex index{};
    BetweenGames betweenGames{};
};

// The three functions the main menu offers, handed to it by the program's entry, and what
// it does with a game file dropped on the window.
struct MainMenuChoices {
    void (*replayProGame)(Program&);   // "1"
    void (*replayUserGame)(Program&);  // "2"
    void (*recordNewGame)(Program&);   // "3"
    // Replays the file and returns true, or says why it cannot and returns false; null
    // when the program opens no dropped files.
    bool (*replayDroppedFile)(Program&, const std::string& path) = nullptr;
};

// The program's entry: opening screens, index load, then the main menu. A firstGame given
// runs between the index load and the main menu (a game opened from the command line).
// Leaves only by throwing ProgramEnd (or FatalError).
void StartUp(Program& program, const MainMenuChoices& choices,
             const std::function<void(Program&)>& firstGame = {});
// Shows the main menu and runs its key loop; leaves only through the closing screen.
[[noreturn]] void MainMenu(Program& program, const MainMenuChoices& choices);
// Draws the main menu from scratch.
void drawMainMenu(Screen& screen);

// Ends the program normally: closes the files and throws ProgramEnd, on which the backend
// plays the queued tones out.
[[noreturn]] void endProgram(Program& program);

}  // namespace kifuban
