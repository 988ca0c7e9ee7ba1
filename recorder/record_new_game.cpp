// Recording a new game, from the limit check to the end record.
#include "recorder/recorder.h"

#include "frame/cues.h"
#include "frame/game_board.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "platform/games_folder.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "recorder/details_form.h"
#include "recorder/game_writer.h"
#include "recorder/handicap.h"
#include "recorder/move_entry.h"
#include "recorder/recording.h"
#include "records/user_index.h"

namespace kifuban {

namespace {

// Another window records into this games folder, or kifuban-sgf imports into it: both would
// take the same free slot. Told as the 14-game limit is, and nothing changes.
void FolderBusyScreen(Program& program) {
    static constexpr AdviceLine advice[] = {
        {5, 18, "I'm sorry but your games are being written by"},
        {6, 18, "another program just now: another kifuban"},
        {7, 18, "window, or kifuban-sgf import."},
        {9, 18, "Please record your game when it has finished."},
    };
    showRefusal(program, advice);
}

// The folder refuses to be written, even the lock's file: mounted read-only, or shared
// without the right to write. Its games replay, but nothing recorded there could be kept.
void FolderNotWritableScreen(Program& program) {
    static constexpr AdviceLine advice[] = {
        {8, 12, "The games folder cannot be written: no game can be recorded."},
    };
    showRefusal(program, advice);
}

}  // namespace

void RecordNewGame(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(Black, Black);
    screen.clearScreen();
    screen.setTextMode(80);
    // A read-only folder (the index could not be made there at start-up, and is held in
    // memory for the run): its games replay, but nothing recorded could be kept, and not
    // even the folder's lock can be made.
    if (!program.index.onDisk) {
        FolderNotWritableScreen(program);
        readKey(program.keyboard);
        play(program.tones, LeaveCue);
        return;
    }
    // Held until the recording ends: the slot is chosen, and written, by one program only.
    GamesFolderLock lock;
    try {
        lock = GamesFolderLock::take(program.files.folder());
    } catch (const FolderNotWritable&) {
        FolderNotWritableScreen(program);
        readKey(program.keyboard);
        play(program.tones, LeaveCue);
        return;
    }
    if (!lock.held()) {
        FolderBusyScreen(program);
        readKey(program.keyboard);
        play(program.tones, LeaveCue);
        return;
    }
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
