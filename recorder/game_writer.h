// The recorder's file side: the index record and the new game file, one record per entry
// as it is made, records taken back, and the end record.
#pragma once

namespace kifuban {

struct Recording;
struct NewGameDetails;

// Stores the details in the first free slot of UFILE.GAM (which loadUserIndex left open),
// reloads the index and opens the slot's game file for writing, without emptying it: an old
// file of that name is overwritten record by record.
void openNewGameFile(Recording& recording, const NewGameDetails& details);
// Writes lastWrittenRecord as the next record, recordNumber + 1.
void writeMoveRecord(Recording& recording);
// Takes the last record back: recordNumber falls by 1 and, unless it is now 0, that record
// is read back into lastWrittenRecord. The dropped record stays in the file until the next
// write goes over it.
void dropLastRecord(Recording& recording);
// Writes the end record, leaves create mode, closes both handles on the game file and plays
// LeaveCue.
void endRecording(Recording& recording);

}  // namespace kifuban
