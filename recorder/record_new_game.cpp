// Recording a new game, from the limit check to the end record.
#include "recorder/recorder.h"

#include "frame/cues.h"
#include "frame/game_board.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/colours.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "recorder/details_form.h"
#include "recorder/game_writer.h"
#include "recorder/handicap.h"
#include "recorder/move_entry.h"
#include "recorder/recording.h"
#include "records/user_index.h"

namespace kifuban {

void RecordNewGame(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(Black, Black);
    screen.clearScreen();
    screen.setTextMode(80);
    loadUserIndex(program.index, program.files);
    if (program.index.firstFreeSlot == 0) {
        LimitScreen(program);
        readKey(program.keyboard);
        closeUserIndex(program.files);
        play(program.tones, LeaveCue);
        return;
    }
    const NewGameDetails details = GameDetailsForm(program);
    if (!confirmDetails(program)) {
        closeUserIndex(program.files);
        play(program.tones, LeaveCue);
        return;
    }
    play(program.tones, AcceptCue);
    NotationScreen(program);
    play(program.tones, AcceptCue);
    CursorHelpScreen(program);

    ReplaySession session(program.betweenGames);
    session.mode = SessionMode::Create;
    screen.setColour(Black, Black);
    screen.clearScreen();

    // From here every record, the index record first, is on the disk before the next key.
    const SyncedWrites synced(program.files);
    Recording recording{program, session};
    openNewGameFile(recording, details);
    prepareGameBoard(program, session);
    setHandicapStones(recording, details.handicapCount);
    runMoveEntry(recording);
}

}  // namespace kifuban
