// The three steps of adding a user game, in the order that keeps the index true.
#include "records/add_user_game.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/record_files.h"
#include "platform/stop.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "records/whole_file.h"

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
    try {
        // Synced, so that the index can never list a file that a power cut has emptied.
        writeWholeFile(folder.empty() || folder == "." ? name : (folder / name).string(),
                       recordsToBytes(records), Durability::Synced);
    } catch (const FatalError&) {
        closeUserIndex(files);
        throw;
    }
    const std::filesystem::path indexPath = folder / IndexFileName;
    std::error_code error;
    const std::uintmax_t sizeBefore = std::filesystem::file_size(indexPath, error);
    const IndexRecord before = index.slot(slot);
    try {
        return writeIndexRecord(index, files, player1, player2, date, winner);
    } catch (const FatalError&) {
        // A write that failed part of the way (a full disk while the index grows) may have
        // left the start of the record, which would list the game: put the slot back as it
        // was, at the length it had, as far as the disk still lets us.
        try {
            files.openRecordFile(file_number::Index, IndexFileName, IndexRecordLength);
            files.writeRecord(file_number::Index, slot,
                              before.player1 + before.player2 + before.date + before.winner);
        } catch (const FatalError&) {
        }
        closeUserIndex(files);
        if (!error && std::filesystem::file_size(indexPath, error) > sizeBefore && !error)
            std::filesystem::resize_file(indexPath, sizeBefore, error);
        throw;
    }
}

}  // namespace kifuban
