// kifuban-headless: the program on the virtual screen, keyboard, speaker and clock; with an
// SGF file named, that game's replay straight after the opening screens; with a collection or
// a folder, its library list.
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file_faults.h"
#include "platform/headless/runner.h"
#include "platform/outside_text.h"
#include "platform/stop.h"
#include "programs/kifuban_command.h"
#include "programs/open_library.h"
#include "programs/open_sgf.h"
#include "programs/program_entry.h"
#include "replay/library_menu.h"

int main(int argc, char** argv) {
    // Messages may quote a file's bytes or name: nothing of them reaches the terminal raw.
    const kifuban::EscapedMessages escaped(std::cerr);
    kifuban::installFileFaultHookFromEnvironment();  // tests only
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const kifuban::HeadlessCommand command = kifuban::splitHeadlessCommand(args);
    if (!command.gameFile)
        return kifuban::headless::runHeadless(command.runnerArgs, std::cerr, kifuban::runKifuban);

    if (kifuban::opensALibrary(*command.gameFile)) {
        std::unique_ptr<kifuban::GameLibrary> library;
        try {
            library = kifuban::openLibrary(*command.gameFile);
        } catch (const kifuban::FatalError& e) {
            std::cerr << e.what() << "\n";
            return kifuban::headless::ExitError;
        }
        return kifuban::headless::runHeadless(
            command.runnerArgs, std::cerr,
            [&library](kifuban::Services& s) { kifuban::runKifubanWithLibrary(s, *library); });
    }
    kifuban::OpenedSgf opened;
    try {
        opened = kifuban::openSgfFile(*command.gameFile);
    } catch (const kifuban::FatalError& e) {
        std::cerr << e.what() << "\n";
        return kifuban::headless::ExitError;
    }
    for (const std::string& warning : opened.warnings)
        std::cerr << warning << "\n";
    return kifuban::headless::runHeadless(
        command.runnerArgs, std::cerr,
        [&opened](kifuban::Services& s) { kifuban::runKifubanWithGame(s, opened); });
}
