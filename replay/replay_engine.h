// The replay engine shared by both selection menus: the forward/backward key loop over the
// records of one game.
#pragma once

#include <functional>

namespace kifuban {

struct Program;
struct ReplaySession;

// Shows the first move, then runs the key loop until ESC or the end of the game. Returns with
// the game file closed and the board screen still shown. Call after prepareGameBoard, the
// legend and the header.
void runReplay(Program& program, ReplaySession& session);

// The whole replay of a session the caller has filled (file name, result, header texts):
// prepareGameBoard, and unless the file could not be opened the legend, the header that
// drawHeader draws, and runReplay.
void replayGame(Program& program, ReplaySession& session, const std::function<void()>& drawHeader);

}  // namespace kifuban
