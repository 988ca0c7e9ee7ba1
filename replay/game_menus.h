// The two selection menus of the main menu: the stored games and the user's own games. Each
// replays the chosen game and draws itself again, until ESC.
#pragma once

#include <string>

#include "records/user_index.h"

namespace kifuban {

struct Program;
struct ProGameEntry;
struct ReplaySession;

void ProGameMenu(Program& program);
void UserGameMenu(Program& program);

// What the menus do with a choice: fill the fresh session from the stored game's row or the
// user's slot, then prepare the board and replay the game. Returns at once, after the
// failure screen, when the file cannot be opened (setupError is then not 0).
void replayProGame(Program& program, ReplaySession& session, const ProGameEntry& game);
void replayUserGame(Program& program, ReplaySession& session, int slot);

// A game from outside the index (an SGF file opened from the command line): its records held
// in the program's files under fileName, its texts as an index record would store them.
struct OpenedGame {
    std::string fileName;
    IndexRecord header;
};
// Replays it as a user game: the user game header from its texts, its winner at the end.
void replayOpenedGame(Program& program, ReplaySession& session, const OpenedGame& game);

}  // namespace kifuban
