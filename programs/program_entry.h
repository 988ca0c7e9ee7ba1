// The program itself, as both backends run it: the program record built on the backend's
// services, then start-up.
#pragma once

#include "platform/services.h"

namespace kifuban {

class GameLibrary;
struct OpenedSgf;

// Builds the Program on the services and runs StartUp; leaves as StartUp does.
void runKifuban(Services& services);
// The same with a game opened from the command line: its records held in memory in the
// record files, its replay straight after the opening screens, then the main menu.
void runKifubanWithGame(Services& services, const OpenedSgf& opened);
// The same with a library (a collection or a folder of SGF files): its list straight after
// the opening screens, then the main menu.
void runKifubanWithLibrary(Services& services, GameLibrary& library);
// The same without the opening screens: the game's replay first, then the main menu (the
// web page's player, which goes straight to the board).
void runKifubanGameFirst(Services& services, const OpenedSgf& opened);

}  // namespace kifuban
