// Pictures of a game's replay, taken from the program's own replay run in process: the board
// screen at each key wait, as the user would see it after each "+".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace kifuban {

// Which game, and how far.
struct ReplayPictureRequest {
    std::string path;         // an SGF file, or a game move file (a name ending in .GAM)
    std::optional<int> game;  // SGF only: the game of a collection, from 1
    std::optional<int> upTo;  // the last move wanted, from 1; the end when not given
};

// The screen the replay shows at moves 1 to upTo (or to the game's last move): move 1 is what
// it shows on entry, move M after M - 1 "+". A game without moves has one picture, its
// result panel. A stored game (PGAME<key>.GAM) has its catalogue's header, a user game
// (UGAME<key>.GAM) the header of the index beside it, any other move file the default texts.
// Throws FatalError with the converter's one line for a file that cannot be read, and for
// a game or move the file does not hold. A move file cut short (no end record) is replayed
// as far as its whole records go, with a warning line added to `warnings` when given.
std::vector<Picture> replayPictures(const ReplayPictureRequest& request,
                                    std::vector<std::string>* warnings = nullptr);

}  // namespace kifuban
