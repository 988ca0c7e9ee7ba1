// The user game index UFILE.GAM and its copy in memory.
#include "records/user_index.h"

#include <string>

#include "platform/record_files.h"
#include "platform/stop.h"
#include "records/game_file.h"

namespace kifuban {

namespace {

// Empty, or led by a code below the digit "0": NUL, blank or the punctuation before the
// digits.
bool blankLed(std::string_view text) {
    // "7" and "Ito" pass, while " Ito" and "#1" count as blank. Without the cast, CP437 letters
    // above 127 would be negative where char is signed and would count as blank too.
    return text.empty() || static_cast<unsigned char>(text.front()) < '0';
}

std::string_view orDefault(std::string_view text, std::string_view fallback) {
    return blankLed(text) ? fallback : text;
}

}  // namespace

bool slotIsFree(const IndexRecord& record) {
    // The same test as in orDefault: a blank-led player 1 is stored as "Player #1", whose "P" is
    // above "0", so a slot that has been written never looks free.
    return blankLed(record.player1);
}

void loadUserIndex(UserIndex& index, RecordFiles& files) {
    try {
        index.onDisk = files.openRecordFileOrHoldEmpty(file_number::Index, IndexFileName,
                                                       IndexRecordLength, OpenAs::OwnFile);
        // Reset because writeIndexRecord loads into the same index again; the old number would
        // otherwise survive and name a used slot.
        index.firstFreeSlot = 0;
        for (int n = 1; n <= UserSlots; ++n) {
            IndexRecord& slot = index.slots.at(static_cast<std::size_t>(n - 1));
            slot = indexRecordFromBytes(files.readRecord(file_number::Index, n));
            if (index.firstFreeSlot == 0 && slotIsFree(slot))
                index.firstFreeSlot = n;
        }
    } catch (const FatalError& e) {
        // After a failure the file is closed here; after success it stays open for the caller.
        files.closeFile(file_number::Index);
        throw FatalError(std::string("the user game index ") + e.what());
    }
}

void closeUserIndex(RecordFiles& files) {
    files.closeFile(file_number::Index);
}

std::string indexRecordBytes(std::string_view player1, std::string_view player2,
                             std::string_view date, std::string_view winner) {
    // The order and widths must match indexRecordFromBytes: 11 + 11 + 13 + 14 = 49 bytes.
    return setField(orDefault(player1, DefaultPlayer1), Player1Width) +
           setField(orDefault(player2, DefaultPlayer2), Player2Width) +
           setField(orDefault(date, DefaultDate), DateWidth) +
           setField(orDefault(winner, DefaultWinner), WinnerWidth);
}

// The fields begin at bytes 0, 11, 22 and 35. The caller must pass a full record, since substr
// throws when a start lies beyond the end.
IndexRecord indexRecordFromBytes(std::string_view bytes) {
    IndexRecord record;
    record.player1 = std::string(bytes.substr(0, Player1Width));
    record.player2 = std::string(bytes.substr(Player1Width, Player2Width));
    record.date = std::string(bytes.substr(Player1Width + Player2Width, DateWidth));
    record.winner = std::string(bytes.substr(Player1Width + Player2Width + DateWidth, WinnerWidth));
    return record;
}

int writeIndexRecord(UserIndex& index, RecordFiles& files, std::string_view player1,
                     std::string_view player2, std::string_view date, std::string_view winner) {
    // Copied first, because the reload below moves firstFreeSlot on to the next free slot.
    const int slot = index.firstFreeSlot;
    if (slot < 1 || slot > UserSlots) {
        // Writing anyway would overwrite a used game or a record outside the index.
        closeUserIndex(files);
        throw FatalError(std::string(IndexFileName) + ": no free slot for another game");
    }
    try {
        // Through a new copy of the file: a power cut never leaves half a record, which
        // would list a game whose texts were never entered.
        files.replaceRecord(file_number::Index, slot,
                            indexRecordBytes(player1, player2, date, winner));
    } catch (const FatalError& e) {
        closeUserIndex(files);
        throw FatalError(std::string("the user game index ") + e.what());
    }
    closeUserIndex(files);
    // Reads the slots back, so that the copy in memory shows what the file now holds. Loading
    // opens the file again, hence the second close.
    loadUserIndex(index, files);
    closeUserIndex(files);
    return slot;
}

char slotKey(int slot) {
    if (slot >= 1 && slot <= 9)
        return static_cast<char>('0' + slot);
    if (slot == 10)
        return '0';
    // Slot 11 gives "A" and slot 14 gives "A" + 3 = "D".
    if (slot >= 11 && slot <= UserSlots)
        return static_cast<char>('A' + (slot - 11));
    // Throwing keeps a wrong number from turning into the name of some other file.
    throw FatalError("user game slot " + std::to_string(slot) + " does not exist");
}

std::string slotFileName(int slot) {
    return std::string("UGAME") + slotKey(slot) + ".GAM";
}

}  // namespace kifuban
