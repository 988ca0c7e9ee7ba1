// Wiring from the top: the only place that knows both the services and the program, and
// that hands the main menu its three functions.
#include "programs/program_entry.h"

#include <iostream>
#include <string>
#include <utility>

#include "frame/program.h"
#include "frame/replay_session.h"
#include "programs/open_library.h"
#include "programs/open_sgf.h"
#include "recorder/recorder.h"
#include "records/user_index.h"
#include "replay/game_menus.h"
#include "replay/library_menu.h"

namespace kifuban {

namespace {

// A game file dropped on the main menu: converted in memory and replayed as one opened from
// the command line. The converter's own line on standard error says why one cannot be. A
// collection or a folder shows its library list.
bool replayDroppedFile(Program& program, const std::string& path) {
    if (opensALibrary(path)) {
        std::unique_ptr<GameLibrary> library;
        try {
            library = openLibrary(path);
        } catch (const FatalError& e) {
            std::cerr << e.what() << "\n";
            return false;
        }
        LibraryMenu(program, *library);
        return true;
    }
    OpenedSgf opened;
    try {
        opened = openSgfFile(path);
    } catch (const FatalError& e) {
        std::cerr << e.what() << "\n";
        return false;
    }
    for (const std::string& warning : opened.warnings)
        std::cerr << warning << "\n";
    program.files.holdInMemory(opened.game.fileName, std::move(opened.records));
    ReplaySession session(program.betweenGames);
    replayOpenedGame(program, session, opened.game);
    return true;
}

const MainMenuChoices Choices{ProGameMenu, UserGameMenu, RecordNewGame, replayDroppedFile};

}  // namespace

void runKifuban(Services& services) {
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program, Choices);
}

void runKifubanWithGame(Services& services, const OpenedSgf& opened) {
    services.files.holdInMemory(opened.game.fileName, opened.records);
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program, Choices, [&opened](Program& p) {
        ReplaySession session(p.betweenGames);
        replayOpenedGame(p, session, opened.game);
    });
}

void runKifubanWithLibrary(Services& services, GameLibrary& library) {
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program, Choices, [&library](Program& p) { LibraryMenu(p, library); });
}

void runKifubanGameFirst(Services& services, const OpenedSgf& opened) {
    services.files.holdInMemory(opened.game.fileName, opened.records);
    Program program{services.screen, services.keyboard, services.tones, services.files};
    loadUserIndex(program.index, program.files);
    closeUserIndex(program.files);
    {
        ReplaySession session(program.betweenGames);
        replayOpenedGame(program, session, opened.game);
    }
    MainMenu(program, Choices);
}

}  // namespace kifuban
