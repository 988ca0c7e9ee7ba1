// Game move files: the stored games PGAME<key>.GAM and the user games UGAME<key>.GAM, read
// and written as 7-byte records by record number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/record_files.h"
#include "records/move_record.h"

namespace kifuban {

// The largest move file read whole: 149,796 records, where a long game has some 500.
inline constexpr std::size_t GameFileLimit = std::size_t{1} << 20;

// File numbers of the record files the program keeps open.
namespace file_number {
inline constexpr int GameReader = 1;  // the replay's (and the recorder's reading) handle
inline constexpr int GameWriter = 2;  // the recorder's writing handle
inline constexpr int Index = 3;       // UFILE.GAM
}  // namespace file_number

// The records of one game by number, from 1: the replay and the recorder read a game only
// through this. Numbers before the first record and past the end give seven zero bytes.
class GameRecords {
  public:
    virtual ~GameRecords() = default;
    virtual MoveRecord record(long n) const = 0;
};

// The records of a game file open under a file number.
class GameFileRecords final : public GameRecords {
  public:
    GameFileRecords(RecordFiles& files, int number) : files_(&files), number_(number) {}
    MoveRecord record(long n) const override;

  private:
    RecordFiles* files_;
    int number_;
};

// PGAME<key>.GAM for a catalogue key "1"-"9", "0", "A"-"H".
std::string proGameFileName(char key);

// Opens a game move file with 7-byte records under the given file number.
void openGameFile(RecordFiles& files, int number, std::string_view name,
                  OpenAs as = OpenAs::AnyFile);
// Record n (from 1); past the end of the file all seven bytes are 0, and so they are for a
// last record that the file holds only part of.
MoveRecord readMoveRecord(RecordFiles& files, int number, long n);
// Records 1 up to and including the first end record; whatever follows it is never read.
// A game without an end record stops before the first all-zero record (read past the end).
std::vector<MoveRecord> readGameRecords(RecordFiles& files, int number);
// The bytes of a game move file that holds these records.
std::string recordsToBytes(const std::vector<MoveRecord>& records);
// Writes the record's seven bytes as record n.
void writeMoveRecordAt(RecordFiles& files, int number, long n, const MoveRecord& record);

}  // namespace kifuban
