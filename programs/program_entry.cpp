// Wiring from the top: the only place that knows both the services and the program, and
// that hands the main menu its three functions.
#include "programs/program_entry.h"

#include "frame/program.h"
#include "frame/replay_session.h"
#include "programs/open_sgf.h"
#include "recorder/recorder.h"
#include "replay/game_menus.h"

namespace kifuban {

void runKifuban(Services& services) {
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program, {ProGameMenu, UserGameMenu, RecordNewGame});
}

void runKifubanWithGame(Services& services, const OpenedSgf& opened) {
    services.files.holdInMemory(opened.game.fileName, opened.records);
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program, {ProGameMenu, UserGameMenu, RecordNewGame}, [&opened](Program& p) {
        ReplaySession session(p.betweenGames);
        replayOpenedGame(p, session, opened.game);
    });
}

}  // namespace kifuban
