// Adding a finished game to the user's games, as kifuban-sgf import and the test fixtures do
// it, and whose first step the recorder shares: reserve the first free slot, write the slot's
// move file, then the index record that lists it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/stop.h"
#include "records/move_record.h"

namespace kifuban {

class RecordFiles;
struct UserIndex;

// All 14 slots of the index are used: nothing was changed.
class UserIndexFull : public FatalError {
  public:
    using FatalError::FatalError;
};

// Loads the index and returns its first free slot, the index file left open for the index
// record; 0, with the file closed, when all slots are used.
int reserveUserSlot(UserIndex& index, RecordFiles& files);

// Adds a game to the folder of `files`: the records (up to and including an end record, which
// the caller gives) into the first free slot's UGAME<key>.GAM, then the four texts into the
// slot's index record, exactly as writeIndexRecord stores them. Returns the slot; `index`
// then holds the index as it is on disk. Throws UserIndexFull when no slot is free, and
// FatalError for a file that cannot be written.
//
// Whatever fails, no half-added game is left: the move file is written under a temporary
// name, put on the disk and renamed into place before the index record is written, so either
// the index lists the game and its file is whole, or the index is as it was. A move file left
// in a free slot by a failure there is harmless, since the slot stays free: the next import
// or recording into that slot overwrites it.
int addUserGame(RecordFiles& files, UserIndex& index, std::string_view player1,
                std::string_view player2, std::string_view date, std::string_view winner,
                const std::vector<MoveRecord>& records);

}  // namespace kifuban
