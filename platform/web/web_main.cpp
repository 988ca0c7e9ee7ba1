// Start-up and end of the program on the page.
#include "platform/web/web_main.h"

#include <exception>
#include <iostream>

#include "platform/colours.h"
#include "platform/games_folder.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "platform/web/web_display.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_page.h"
#include "platform/web/web_tones.h"

namespace kifuban::web {

namespace {

// An error report: on the page's line and on the console, as the desktop writes it to
// standard error.
void reportError(const std::string& line) {
    std::cerr << line << "\n";
    page::showLine(line);
}

}  // namespace

int runWeb(const WebFolders& folders, const ProgramEntry& entry) {
    const std::string problem = page::openStorage(folders.games.string());
    if (!problem.empty())
        page::showLine("kifuban: your games cannot be kept in this browser (" + problem +
                       "); they last only until the page is closed");
    try {
        fillGamesFolder(folders.games, folders.storedGames);
    } catch (const FatalError& e) {
        reportError(std::string("kifuban: ") + e.what());
        page::markEnded(1);
        return 1;
    }

    Screen screen;
    WebDisplay display(page::now());
    WebKeyboard keyboard(screen, display);
    WebTones tones(keyboard);
    RecordFiles files(folders.games);
    Services services{screen, keyboard, tones, files};
    const StartDisplay found = startDisplay(screen);
    // The stored games just copied are in IndexedDB before the program starts.
    keyboard.storeFiles();
    try {
        // The entry leaves only by ProgramEnd or FatalError; returning is ending too.
        entry(services);
    } catch (const ProgramEnd&) {
    } catch (const std::exception& e) {
        // FatalError, and anything else that escapes the program: an error stop with its
        // one-line report. The last picture stays on the canvas.
        files.closeAllFiles();
        keyboard.storeFiles();
        keyboard.refresh();
        reportError(std::string("kifuban: ") + e.what());
        page::markEnded(1);
        return 1;
    }
    files.closeAllFiles();
    keyboard.storeFiles();
    // The queued tones sound to their end; then the display goes back to the text mode
    // found at start, as the program leaves it to the system.
    tones.playOut();
    restoreStartDisplay(screen, found);
    keyboard.refresh();
    page::markEnded(0);
    return 0;
}

void showStartFailure(const std::string& line) {
    std::cerr << line << "\n";
    page::showLine(line);
    // The canvas says it too, in the program's own text mode, rather than staying blank.
    Screen screen;
    screen.setColour(LightGrey, Black);
    screen.setTextMode(80);
    for (std::size_t at = 0; at < line.size() && at / MaxColumns < TextRows; at += MaxColumns)
        printAt(screen, static_cast<int>(at / MaxColumns) + 1, 1, LightGrey, Black,
                std::string_view(line).substr(at, MaxColumns));
    WebDisplay display(page::now());
    display.refresh(screen, page::now());
    page::markEnded(1);
}

}  // namespace kifuban::web
