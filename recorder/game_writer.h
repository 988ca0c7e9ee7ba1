// The recorder's file side: the index record and the new game file, one record per entry
// as it is made, records taken back, and the end record.
#pragma once

namespace kifuban {

struct Recording;
struct NewGameDetails;

// Opens the game file of the first free slot of UFILE.GAM (which loadUserIndex left open)
// for writing and cuts it to nothing, then stores the details in that slot and reloads the
// index. Only a plain file of the folder is written: a link there stops the program.
void openNewGameFile(Recording& recording, const NewGameDetails& details);
// Writes lastWrittenRecord as the next record, recordNumber + 1.
void writeMoveRecord(Recording& recording);
// Takes the last record back: recordNumber falls by 1, the file is cut to that many records
// and, unless it is now 0, the last of them is read back into lastWrittenRecord.
void dropLastRecord(Recording& recording);
// Writes the end record, leaves create mode, closes both handles on the game file and plays
// LeaveCue.
void endRecording(Recording& recording);

}  // namespace kifuban
