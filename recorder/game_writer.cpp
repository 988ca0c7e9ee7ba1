// Writing a recorded game. Every record goes to the disk as it is made (the recorder turns
// synced writes on), so a recording cut short keeps every entry made.
#include "recorder/game_writer.h"

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "recorder/details_form.h"
#include "recorder/recording.h"
#include "records/game_file.h"
#include "records/user_index.h"

namespace kifuban {

void openNewGameFile(Recording& recording, const NewGameDetails& details) {
    Program& program = recording.program;
    recording.recorderSlot = writeIndexRecord(program.index, program.files, details.player1,
                                              details.player2, details.date, details.winner);
    recording.session.gameFileName = slotFileName(recording.recorderSlot);
    openGameFile(program.files, file_number::GameWriter, recording.session.gameFileName);
}

void writeMoveRecord(Recording& recording) {
    recording.session.game.recordNumber += 1;
    writeMoveRecordAt(recording.program.files, file_number::GameWriter,
                      recording.session.game.recordNumber, recording.lastWrittenRecord);
}

void dropLastRecord(Recording& recording) {
    recording.session.game.recordNumber -= 1;
    if (recording.session.game.recordNumber != 0) {
        recording.lastWrittenRecord = readMoveRecord(
            recording.program.files, file_number::GameWriter, recording.session.game.recordNumber);
    }
}

void endRecording(Recording& recording) {
    recording.lastWrittenRecord = EndRecord;
    recording.session.mode = SessionMode::Replay;
    writeMoveRecord(recording);
    recording.program.files.closeFile(file_number::GameWriter);
    recording.program.files.closeFile(file_number::GameReader);
    play(recording.program.tones, LeaveCue);
}

}  // namespace kifuban
