// kifuban on a web page. The page starts it with its arguments:
//   (none)                           the whole program, as on the desktop
//   --game PATH --shown-as NAME      that SGF game's replay after the opening screens, as
//                                    `kifuban GAME.sgf` does; NAME (the page's sgf value)
//                                    stands for PATH in the converter's line
//   --board                          with --game: straight to the board
// The page also asks for the user's own games as SGF, through the two functions below.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "platform/web/web_main.h"
#include "programs/open_sgf.h"
#include "programs/program_entry.h"
#include "records/user_index.h"
#include "sgf/sgf_tasks.h"

namespace {

const kifuban::web::WebFolders Folders;

struct WebCommand {
    std::optional<std::string> game;
    std::string shownAs;
    bool board = false;
};

WebCommand parseWebCommand(const std::vector<std::string_view>& args) {
    WebCommand command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--board") {
            command.board = true;
        } else if (args[i] == "--game" && i + 1 < args.size()) {
            command.game = std::string(args[++i]);
        } else if (args[i] == "--shown-as" && i + 1 < args.size()) {
            command.shownAs = std::string(args[++i]);
        }
    }
    if (command.shownAs.empty() && command.game)
        command.shownAs = *command.game;
    return command;
}

// The converter's line names the file by its path in the page's file system; the page's
// reader knows it by the name the page was given.
std::string shownAs(std::string line, const std::string& path, const std::string& name) {
    for (std::size_t at = line.find(path); at != std::string::npos;
         at = line.find(path, at + name.size()))
        line.replace(at, path.size(), name);
    return line;
}

char* copyForPage(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string trimmedUtf8(const std::string& field) {
    std::string text = kifuban::cp437ToUtf8(field);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

}  // namespace

// The user's games for the page's download list: one line each, "FILE\tPLAYER1 - PLAYER2,
// DATE". The page frees the text.
extern "C" EMSCRIPTEN_KEEPALIVE char* kifuban_user_games() {
    std::string lines;
    try {
        kifuban::RecordFiles files(Folders.games);
        kifuban::UserIndex index;
        kifuban::loadUserIndex(index, files);
        kifuban::closeUserIndex(files);
        for (int slot = 1; slot <= kifuban::UserSlots; ++slot) {
            const kifuban::IndexRecord& record = index.slot(slot);
            const std::string name = kifuban::slotFileName(slot);
            if (kifuban::slotIsFree(record) || files.testOpen(name) != 0)
                continue;
            lines += name + "\t" + trimmedUtf8(record.player1) + " - " +
                     trimmedUtf8(record.player2) + ", " + trimmedUtf8(record.date) + "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "kifuban: " << e.what() << "\n";
    }
    return copyForPage(lines);
}

// One user game as SGF (the export of kifuban-sgf), or "!" and the reason. Only the user's
// game files are given out.
extern "C" EMSCRIPTEN_KEEPALIVE char* kifuban_export_user_game(const char* file) {
    const std::string name = file != nullptr ? file : "";
    bool known = false;
    for (int slot = 1; slot <= kifuban::UserSlots; ++slot)
        known = known || name == kifuban::slotFileName(slot);
    if (!known)
        return copyForPage("!" + name + ": not a game of yours");
    try {
        const kifuban::ExportedGame exported =
            kifuban::exportGameFile((Folders.games / name).string());
        for (const std::string& warning : exported.warnings)
            std::cerr << warning << "\n";
        return copyForPage(exported.sgf);
    } catch (const std::exception& e) {
        return copyForPage(std::string("!") + e.what());
    }
}

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const WebCommand command = parseWebCommand(args);
    if (!command.game)
        return kifuban::web::runWeb(Folders, kifuban::runKifuban);

    kifuban::OpenedSgf opened;
    try {
        opened = kifuban::openSgfFile(*command.game);
    } catch (const kifuban::FatalError& e) {
        kifuban::web::showStartFailure(shownAs(e.what(), *command.game, command.shownAs));
        return 1;
    }
    for (const std::string& warning : opened.warnings)
        std::cerr << shownAs(warning, *command.game, command.shownAs) << "\n";
    if (command.board) {
        return kifuban::web::runWeb(
            Folders, [&opened](kifuban::Services& s) { kifuban::runKifubanGameFirst(s, opened); });
    }
    return kifuban::web::runWeb(
        Folders, [&opened](kifuban::Services& s) { kifuban::runKifubanWithGame(s, opened); });
}
