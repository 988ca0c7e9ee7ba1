// Game move files as files of 7-byte records.
#include "records/game_file.h"

#include "platform/record_files.h"

namespace kifuban {

std::string proGameFileName(char key) {
    return std::string("PGAME") + key + ".GAM";
}

void openGameFile(RecordFiles& files, int number, std::string_view name, OpenAs as) {
    files.openRecordFile(number, name, MoveRecordLength, as);
}

MoveRecord readMoveRecord(RecordFiles& files, int number, long n) {
    // A record the file holds only part of (a write that a crash or a power cut tore) is no
    // record: it reads as lying beyond the end, and the game ends before it.
    bool whole = false;
    const std::string bytes = files.readRecord(number, n, &whole);
    return whole ? MoveRecord::fromBytes(bytes) : MoveRecord{};
}

MoveRecord GameFileRecords::record(long n) const {
    return readMoveRecord(*files_, number_, n);
}

std::vector<MoveRecord> readGameRecords(RecordFiles& files, int number) {
    std::vector<MoveRecord> game;
    for (long n = 1;; ++n) {
        const MoveRecord record = readMoveRecord(files, number, n);
        if (record == MoveRecord{})
            return game;
        game.push_back(record);
        if (record.kind == kind::End)
            return game;
    }
}

std::string recordsToBytes(const std::vector<MoveRecord>& records) {
    // Byte by byte into a string of the final size: a string per record would cost more
    // than the whole conversion of its move.
    std::string out(records.size() * MoveRecordLength, '\0');
    char* put = out.data();
    for (const MoveRecord& record : records) {
        *put++ = record.kind;
        *put++ = record.column[0];
        *put++ = record.column[1];
        *put++ = record.row[0];
        *put++ = record.row[1];
        *put++ = '\r';
        *put++ = '\n';
    }
    return out;
}

void writeMoveRecordAt(RecordFiles& files, int number, long n, const MoveRecord& record) {
    files.writeRecord(number, n, record.bytes());
}

}  // namespace kifuban
