// Writing a recorded game. Every record goes to the disk as it is made, and every cancel
// cuts it back (the recorder turns synced writes on), so that the file holds exactly the
// entries made at every moment: a recording cut short by a kill or a power cut replays to
// its last entry, and nothing that was taken back or left by an older game shows.
#include "recorder/game_writer.h"

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/record_files.h"
#include "recorder/details_form.h"
#include "recorder/recording.h"
#include "records/game_file.h"
#include "records/user_index.h"

namespace kifuban {

void openNewGameFile(Recording& recording, const NewGameDetails& details) {
    Program& program = recording.program;
    // The slot's file first, cut to nothing before the index lists it: a file left in a free
    // slot (an older set's game, a cut import) would otherwise show through behind the new
    // game's records.
    recording.session.gameFileName = slotFileName(program.index.firstFreeSlot);
    openGameFile(program.files, file_number::GameWriter, recording.session.gameFileName,
                 OpenAs::OwnFile);
    program.files.truncateRecords(file_number::GameWriter, 0);
    recording.recorderSlot = writeIndexRecord(program.index, program.files, details.player1,
                                              details.player2, details.date, details.winner);
}

void writeMoveRecord(Recording& recording) {
    recording.session.game.recordNumber += 1;
    writeMoveRecordAt(recording.program.files, file_number::GameWriter,
                      recording.session.game.recordNumber, recording.lastWrittenRecord);
}

void dropLastRecord(Recording& recording) {
    recording.session.game.recordNumber -= 1;
    recording.program.files.truncateRecords(file_number::GameWriter,
                                            recording.session.game.recordNumber);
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
