// kifuban: the program in a real window, in its games folder; with an SGF file named, that
// game's replay straight after the opening screens, and with a collection or a folder of
// SGF files, its library list.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/icon.h"
#include "platform/games_folder.h"
#include "platform/outside_text.h"
#include "platform/sdl/sdl_main.h"
#include "platform/stop.h"
#include "programs/kifuban_command.h"
#include "programs/open_library.h"
#include "programs/open_sgf.h"
#include "programs/program_entry.h"
#include "programs/settings_file.h"
#include "replay/library_menu.h"

int main(int argc, char** argv) {
    // Messages may quote a file's bytes or name: nothing of them reaches the terminal raw.
    const kifuban::EscapedMessages escaped(std::cerr);
    using kifuban::KifubanCommand;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    KifubanCommand command = kifuban::parseKifubanCommand(args);
    if (command.action == KifubanCommand::Action::Run && command.files.size() > 1) {
        command.action = KifubanCommand::Action::BadUsage;
        command.problem = "give one game file at most";
    }
    switch (command.action) {
        case KifubanCommand::Action::Help:
            std::cout << kifuban::KifubanHelp << "\n";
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

    // The game is converted before anything else, so that a file that cannot be converted
    // is reported before a window opens.
    std::optional<kifuban::OpenedSgf> opened;
    std::unique_ptr<kifuban::GameLibrary> library;
    kifuban::GamesFolder games;
    try {
        if (!command.files.empty() && kifuban::opensALibrary(command.files.front())) {
            library = kifuban::openLibrary(command.files.front());
        } else if (!command.files.empty()) {
            opened = kifuban::openSgfFile(command.files.front());
            for (const std::string& warning : opened->warnings)
                std::cerr << warning << "\n";
        }
    } catch (const kifuban::FatalError& e) {
        kifuban::sdl::reportFailure(std::cerr, e.what());
        return 1;
    }
    try {
        games = kifuban::prepareGamesFolder(command.dir);
    } catch (const kifuban::FatalError& e) {
        kifuban::sdl::reportFailure(std::cerr, std::string("kifuban: ") + e.what());
        return 1;
    }
    for (const std::string& note : games.notes)
        std::cerr << "kifuban: " << note << "\n";
    if (games.storedGames.empty())
        std::cerr << "kifuban: the stored games were not found; none is copied into "
                  << games.folder.string() << "\n";
    // The settings file: what it cannot give is reported and left at the default; the
    // options given change what it says, and the file keeps them for the next start.
    const std::filesystem::path settingsFile =
        kifuban::chooseSettingsFile(kifuban::readSettingsEnvironment());
    const kifuban::SettingsRead read = kifuban::readSettingsFile(settingsFile);
    for (const std::string& problem : read.problems)
        std::cerr << "kifuban: " << problem << "\n";
    bool keepingFailed = false;
    auto keep = [&settingsFile, &keepingFailed](const kifuban::Settings& settings) {
        try {
            kifuban::writeSettingsFile(settingsFile, settings);
        } catch (const kifuban::FatalError& e) {
            // Said once: the program goes on with the settings it has.
            if (!keepingFailed)
                std::cerr << "kifuban: the settings are not kept: " << e.what() << "\n";
            keepingFailed = true;
        }
    };
    kifuban::sdl::SdlSettings settings{
        kifuban::applySettingsChoice(read.settings, command.settings), keep};
    if (settings.settings != read.settings)
        keep(settings.settings);

    // The window's icon is the program's own board and stones.
    const kifuban::sdl::WindowLook look{"kifuban", kifuban::drawProgramIcon(64)};
    if (library) {
        return kifuban::sdl::runSdl(
            games.folder, std::cout, std::cerr,
            [&library](kifuban::Services& s) { kifuban::runKifubanWithLibrary(s, *library); }, look,
            settings);
    }
    if (opened) {
        return kifuban::sdl::runSdl(
            games.folder, std::cout, std::cerr,
            [&opened](kifuban::Services& s) { kifuban::runKifubanWithGame(s, *opened); }, look,
            settings);
    }
    return kifuban::sdl::runSdl(games.folder, std::cout, std::cerr, kifuban::runKifuban, look,
                                settings);
}
