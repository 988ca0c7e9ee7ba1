// kifuban: the program in a real window, in its games folder.
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/games_folder.h"
#include "platform/sdl/sdl_main.h"
#include "platform/stop.h"
#include "programs/kifuban_command.h"
#include "programs/program_entry.h"

int main(int argc, char** argv) {
    using kifuban::KifubanCommand;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const KifubanCommand command = kifuban::parseKifubanCommand(args);
    switch (command.action) {
        case KifubanCommand::Action::Help:
            std::cout << kifuban::KifubanUsage << "\n";
            return 0;
        case KifubanCommand::Action::Version:
            std::cout << "kifuban " << KIFUBAN_VERSION << "\n";
            return 0;
        case KifubanCommand::Action::BadUsage:
            std::cerr << "kifuban: " << command.problem << "\n" << kifuban::KifubanUsage << "\n";
            return 2;
        case KifubanCommand::Action::Run:
            break;
    }
    for (const std::string& file : command.files)
        std::cerr << "kifuban: ignoring '" << file << "': the program opens no game files\n";

    kifuban::GamesFolder games;
    try {
        games = kifuban::prepareGamesFolder(command.dir);
    } catch (const kifuban::FatalError& e) {
        std::cerr << "kifuban: " << e.what() << "\n";
        return 1;
    }
    if (games.storedGames.empty())
        std::cerr << "kifuban: the stored games were not found; none is copied into "
                  << games.folder.string() << "\n";
    return kifuban::sdl::runSdl(games.folder, std::cerr, kifuban::runKifuban);
}
