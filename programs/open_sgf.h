// An SGF file opened from the command line: converted in memory to the records of a game
// move file and to the texts a user game's index record would hold.
#pragma once

#include <string>
#include <vector>

#include "replay/game_menus.h"

namespace kifuban {

struct OpenedSgf {
    OpenedGame game;                    // the held file's name and the header texts
    std::string records;                // the game move file's bytes
    std::vector<std::string> warnings;  // the converter's warning lines
};

// The name the records are held under; no file of the games folder has it.
inline constexpr char OpenedSgfFileName[] = "(SGF game)";

// Reads and converts the first game of the file. Throws FatalError with the converter's one
// line ("PATH:LINE:COLUMN: message") when it cannot.
OpenedSgf openSgfFile(const std::string& path);

struct ConvertedGame;
// The same for a game converted already (one game of a collection): its warnings name `path`.
OpenedSgf openConvertedGame(const std::string& path, const ConvertedGame& converted);

}  // namespace kifuban
