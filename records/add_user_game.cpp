// The three steps of adding a user game, in the order that keeps the index true.
#include "records/add_user_game.h"

#include <filesystem>
#include <string>

#include "platform/record_files.h"
#include "platform/stop.h"
#include "platform/whole_file.h"
#include "records/game_file.h"
#include "records/user_index.h"

namespace kifuban {

int reserveUserSlot(UserIndex& index, RecordFiles& files) {
    loadUserIndex(index, files);
    if (index.firstFreeSlot == 0)
        closeUserIndex(files);
    return index.firstFreeSlot;
}

int addUserGame(RecordFiles& files, UserIndex& index, std::string_view player1,
                std::string_view player2, std::string_view date, std::string_view winner,
                const std::vector<MoveRecord>& records) {
    // The index record is on the disk before the caller reports the game added: a power cut
    // after "slot N" must not take it away.
    const SyncedWrites synced(files);
    const int slot = reserveUserSlot(index, files);
    if (slot == 0) {
        throw UserIndexFull(std::string(IndexFileName) + ": all 14 user game slots are used");
    }
    if (!index.onDisk) {
        // The folder could not make the index: the game file would be written unlisted.
        closeUserIndex(files);
        throw FatalError(std::string(IndexFileName) +
                         ": cannot create: the games folder cannot be written");
    }
    const std::filesystem::path& folder = files.folder();
    const std::string name = slotFileName(slot);
    const std::filesystem::path path =
        folder.empty() || folder == "." ? std::filesystem::path(name) : folder / name;
    try {
        // The user's games are plain files of the folder: a link in the slot's place is
        // neither followed nor replaced, whatever it points at.
        std::error_code error;
        const auto kind = std::filesystem::symlink_status(path, error).type();
        if (kind == std::filesystem::file_type::symlink)
            throw FatalError(name + ": cannot write: a link, not a plain file");
        if (kind != std::filesystem::file_type::not_found &&
            kind != std::filesystem::file_type::regular && !error)
            throw FatalError(name + ": cannot write: not a plain file");
        // Synced, so that the index can never list a file that a power cut has emptied.
        writeWholeFile(path.string(), recordsToBytes(records), Durability::Synced);
    } catch (const FatalError&) {
        closeUserIndex(files);
        throw;
    }
    // A write that fails part of the way takes its part back itself (RecordFiles), so the
    // index is as it was or lists the whole game.
    return writeIndexRecord(index, files, player1, player2, date, winner);
}

}  // namespace kifuban
