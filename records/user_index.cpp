// The user game index (not built yet: loading opens and closes the file only).
#include "records/user_index.h"

#include "platform/record_files.h"
#include "records/game_file.h"

namespace kifuban {

void loadUserIndex(UserIndex& index, RecordFiles& files) {
    files.openRecordFile(file_number::Index, IndexFileName, IndexRecordLength);
    index.firstFreeSlot = 1;
}

void closeUserIndex(RecordFiles& files) { files.closeFile(file_number::Index); }

}  // namespace kifuban
