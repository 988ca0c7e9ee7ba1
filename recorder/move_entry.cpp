// Move entry: the keys, the cursor, and the steps of entry_steps shown and written at once.
#include "recorder/move_entry.h"

#include <utility>

#include "board/board.h"
#include "board/stones.h"
#include "frame/cues.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "frame/show_steps.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "platform/screen.h"
#include "recorder/entry_steps.h"
#include "recorder/game_writer.h"
#include "recorder/recording.h"

namespace kifuban {

namespace {

// Keypad digits are sorted out first, because the same characters mean something else on the main
// keys. Other keypad characters fall through to the last switch.
EntryCommand pressedCommandOf(Key key) {
    if (key.keypad && key.ch >= '0' && key.ch <= '9') {
        switch (key.ch) {
            case '8':
                return EntryCommand::Up;
            case '2':
                return EntryCommand::Down;
            case '4':
                return EntryCommand::Left;
            case '6':
                return EntryCommand::Right;
            // A keypad 9 ends up here, so it is refused and does not end the game as the main 9
            // does.
            default:
                return EntryCommand::Refused;
        }
    }
    // Keys without a character are told apart by their scan code.
    if (key.ch == 0) {
        switch (key.scan) {
            case scan::Right:
                return EntryCommand::Right;
            case scan::Left:
                return EntryCommand::Left;
            case scan::Up:
                return EntryCommand::Up;
            case scan::Down:
                return EntryCommand::Down;
            default:
                return EntryCommand::Refused;
        }
    }
    switch (key.ch) {
        case CrChar:
            return EntryCommand::Stone;
        case 'E':
        case 'e':
            return EntryCommand::Erase;
        case '-':
            return EntryCommand::Cancel;
        case '9':
            return EntryCommand::End;
        default:
            return EntryCommand::Refused;
    }
}

}  // namespace

// Turns the automatic repeats of a held Enter or E into Held. Without this, holding Enter would
// stack stones of alternating colours on one point, each with its own record. Arrows and '-' may
// still repeat.
EntryCommand entryCommandOf(Key key) {
    const EntryCommand command = pressedCommandOf(key);
    const bool placesOnce = command == EntryCommand::Stone || command == EntryCommand::Erase;
    return key.repeat && placesOnce ? EntryCommand::Held : command;
}

bool cancelAllowed(const GameCursor& cursor) {
    // Both tests are needed. After the only entry is cancelled, currentRecord still holds the
    // dropped record, so just the count shows that nothing is left.
    return cursor.recordNumber >= 1 && cursor.currentRecord.kind != kind::Handicap;
}

// Returns nothing both for a step off the board and for a command that is no direction. Rows count
// downwards, so Up from row 1 would give row 0 and is refused.
std::optional<BoardPoint> cursorStep(BoardPoint from, EntryCommand direction) {
    BoardPoint to = from;
    switch (direction) {
        case EntryCommand::Right:
            to.column += 1;
            break;
        case EntryCommand::Left:
            to.column -= 1;
            break;
        case EntryCommand::Up:
            to.row -= 1;
            break;
        case EntryCommand::Down:
            to.row += 1;
            break;
        default:
            return std::nullopt;
    }
    if (!isOnBoard(to))
        return std::nullopt;
    return to;
}

namespace {

// The cursor cell's upper left corner: the point's pixel less 10 across and 7 down.
BoardPixel cellCorner(BoardPoint point) {
    const BoardPixel pixel = pixelOfPoint(point);
    // The point sits in the middle of the cell: a point at pixel (100, 100) has its corner at (90,
    // 93), and the copy in drawCursor reaches to (110, 107).
    return {pixel.x - 10, pixel.y - 7};
}

}  // namespace

void drawCursor(Screen& screen, RecorderCursor& cursor) {
    const BoardPixel corner = cellCorner(cursor.point);
    const int x = corner.x;
    const int y = corner.y;
    // The picture has to be saved before the box is drawn. Calling this twice without removeCursor
    // in between would save the green box itself, and it could no longer be removed.
    cursor.cursorBackground = screen.copyImage(x, y, x + 20, y + 14);
    // Inset by 3 across and 2 down on either side, so the box stays inside the saved picture and
    // putting that back wipes all of it.
    screen.filledBox(x + 3, y + 2, x + 17, y + 12, Green);
}

// Works from cursor.point, so it must run before the point changes. Otherwise the old picture
// would land on the new point and the old box would stay.
void removeCursor(Screen& screen, const RecorderCursor& cursor) {
    const BoardPixel corner = cellCorner(cursor.point);
    screen.putImage(corner.x, corner.y, cursor.cursorBackground);
}

void drawMoveEntryPanels(Screen& screen) {
    printAt(screen, 11, 71, Green, Black, "Next");
    printAt(screen, 12, 71, Green, Black, "Move");
    screen.box(547, 135, 603, 200, Brown);
    // One pixel inside the first box, which makes the frame two pixels thick.
    screen.box(548, 136, 602, 199, Brown);

    printAt(screen, 18, 63, Magenta, Black, "ENTER=Place stone");
    printAt(screen, 19, 63, Magenta, Black, " 'E' =Erase stone");
    printAt(screen, 20, 69, Magenta, Black, "for capture");
    printAt(screen, 21, 63, Magenta, Black, " '-' =Cancel the");
    printAt(screen, 22, 69, Magenta, Black, "last move");
    printAt(screen, 23, 63, Magenta, Black, " '9' =Game over");
    // Overprints the equals signs in white. Each of these four lines has five characters before
    // its sign, so the sign is at 63 + 5 = 68.
    for (int row : {18, 19, 21, 23})
        printAt(screen, row, 68, White, Black, "=");
    screen.box(489, 230, 639, 326, Brown);
    screen.box(490, 231, 638, 325, Brown);
}

void showRecorderMoveNumber(Screen& screen, int moveNumber) {
    screen.setColour(LightBlue, Black);
    screen.locate(14, moveNumber < 10 ? 72 : 71);
    screen.printNumber(moveNumber);
}

void moveCursor(Recording& recording, EntryCommand direction) {
    RecorderCursor& cursor = recording.cursor;
    const std::optional<BoardPoint> next = cursorStep(cursor.point, direction);
    // Refused before the screen is touched, so the cursor stays drawn where it is.
    if (!next) {
        play(recording.program.tones, RejectCue);
        return;
    }
    removeCursor(recording.program.screen, cursor);
    cursor.point = *next;
    drawCursor(recording.program.screen, cursor);
}

// Carries out a finished step: screen, file, then the recorder's own state. Callers moved
// recording.memory into the step, so it must be handed back here before anything reads it again.
// The handicap stones come through here too.
void writeEntry(Recording& recording, EntryStep step) {
    showSteps(recording.program, step.shown, showRecorderMoveNumber);
    // writeMoveRecord takes the record from this field, so it is set first.
    recording.lastWrittenRecord = step.record;
    writeMoveRecord(recording);  // counts the record as the step's cursor does
    recording.memory = std::move(step.memory);
    recording.session.advance(step.cursor);
}

// Leaves the cursor off the screen; runMoveEntry draws it again once the step is complete.
void playAtCursor(Recording& recording, bool erase) {
    ReplaySession& session = recording.session;
    const BoardPoint point = recording.cursor.point;
    // The memory travels through the step and returns in writeEntry, so nothing between the two
    // may use recording.memory.
    EntryStep step = erase ? eraseStone(session.game, std::move(recording.memory), point)
                           : placeStone(session.game, std::move(recording.memory), point);
    // The cursor goes first: the stone shape, a stack of ellipse outlines, leaves four pixels
    // of the box uncovered, which would stay as green specks on the stone or the empty
    // point. The cursor is drawn afresh afterwards.
    removeCursor(recording.program.screen, recording.cursor);
    writeEntry(recording, std::move(step));
}

// Call it only when cancelAllowed says yes, since cancelLastEntry needs an entry to take back.
void cancelLastMove(Recording& recording) {
    ReplaySession& session = recording.session;
    EntryStep step = cancelLastEntry(session.game, std::move(recording.memory));
    // The cursor goes to the point taken back.
    removeCursor(recording.program.screen, recording.cursor);
    // Only after removeCursor, which still needed the old point.
    recording.cursor.point = step.point;
    showSteps(recording.program, step.shown, showRecorderMoveNumber);
    // Must come before session.advance. It lowers the session's recordNumber itself and cuts the
    // file to that count, so starting from the already lowered number would cut one record too
    // many: with 5 records, 3 would remain instead of 4.
    dropLastRecord(recording);  // counts the record off as the step's cursor does
    recording.memory = std::move(step.memory);
    session.advance(step.cursor);
}

// Runs until the main 9 is pressed; there is no other way out of the loop. By then endRecording
// has written the end record and closed the file.
void runMoveEntry(Recording& recording) {
    Screen& screen = recording.program.screen;
    recording.session.game.moveNumber = 1;  // the first move's number
    drawMoveEntryPanels(screen);
    recording.cursor.point = BoardPoint{10, 9};
    drawCursor(screen, recording.cursor);
    showRecorderMoveNumber(screen, recording.session.game.moveNumber);
    for (;;) {
        // Set only by a step that took the cursor off the screen. Moves and refusals stay in the
        // inner loop, because the cursor is still drawn and drawing it again would save its own
        // box as background.
        bool changed = false;
        while (!changed) {
            // A blocking wait rather than a polling loop: the same keys in the same order,
            // without spinning while the user thinks.
            const EntryCommand command = entryCommandOf(recording.program.keyboard.waitKey());
            switch (command) {
                case EntryCommand::Right:
                case EntryCommand::Left:
                case EntryCommand::Up:
                case EntryCommand::Down:
                    moveCursor(recording, command);
                    break;
                case EntryCommand::Stone:
                case EntryCommand::Erase:
                    playAtCursor(recording, command == EntryCommand::Erase);
                    changed = true;
                    break;
                case EntryCommand::Cancel:
                    if (!cancelAllowed(recording.session.game)) {
                        play(recording.program.tones, RejectCue);
                        break;
                    }
                    cancelLastMove(recording);
                    changed = true;
                    break;
                case EntryCommand::End:
                    endRecording(recording);
                    return;
                case EntryCommand::Refused:
                    play(recording.program.tones, RejectCue);
                    break;
                // Ignored without RejectCue, so a key held a little too long makes no noise.
                case EntryCommand::Held:
                    break;
            }
        }
        // Drawn last, so that the saved background already shows the placed, erased or restored
        // point.
        drawCursor(screen, recording.cursor);
    }
}

}  // namespace kifuban
