// The program on a web page: the canvas, the page's keys, Web Audio and the browser's
// persistent storage.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services.h"

namespace kifuban::web {

struct WebFolders {
    // The games folder: IndexedDB, through emscripten's file system.
    std::filesystem::path games = "/games";
    // The stored games as the page brings them, copied into the games folder when missing.
    std::filesystem::path storedGames = "/stored";
};

// Opens the storage, puts the stored games in it on the first visit (nothing there is ever
// overwritten), and runs the program until it ends. Returns the exit status: 0 when it ends,
// 1 after an error report, which the page shows in its line.
int runWeb(const WebFolders& folders, const ProgramEntry& entry);

// The program cannot start (a game to open that cannot be converted): the line is shown on
// the page, and on the canvas.
void showStartFailure(const std::string& line);

}  // namespace kifuban::web
