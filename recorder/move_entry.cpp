// Move entry. The recorder keeps no board either: each entry is drawn with the stone
// operations and written at once; '-' reads the record now last back from the file.
#include "recorder/move_entry.h"

#include "board/board.h"
#include "board/stones.h"
#include "frame/cues.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "platform/screen.h"
#include "recorder/game_writer.h"
#include "recorder/recording.h"

namespace kifuban {

namespace {

char opposite(char colour) {
    return colour == kind::Black ? kind::White : kind::Black;
}

void moveCursorTo(Recording& recording, BoardPoint point) {
    removeCursor(recording.program.screen, recording.cursor);
    recording.cursor.point = point;
}

}  // namespace

EntryCommand entryCommandOf(Key key) {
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

bool cancelAllowed(long recordNumber, char lastWrittenKind) {
    return recordNumber >= 1 && lastWrittenKind != kind::Handicap;
}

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
    return {pixel.x - 10, pixel.y - 7};
}

}  // namespace

void drawCursor(Screen& screen, RecorderCursor& cursor) {
    const BoardPixel corner = cellCorner(cursor.point);
    const int x = corner.x;
    const int y = corner.y;
    cursor.cursorBackground = screen.copyImage(x, y, x + 20, y + 14);
    screen.filledBox(x + 3, y + 2, x + 17, y + 12, Green);
}

void removeCursor(Screen& screen, const RecorderCursor& cursor) {
    const BoardPixel corner = cellCorner(cursor.point);
    screen.putImage(corner.x, corner.y, cursor.cursorBackground);
}

void drawMoveEntryPanels(Screen& screen) {
    printAt(screen, 11, 71, Green, Black, "Next");
    printAt(screen, 12, 71, Green, Black, "Move");
    screen.box(547, 135, 603, 200, Brown);
    screen.box(548, 136, 602, 199, Brown);

    printAt(screen, 18, 63, Magenta, Black, "ENTER=Place stone");
    printAt(screen, 19, 63, Magenta, Black, " 'E' =Erase stone");
    printAt(screen, 20, 69, Magenta, Black, "for capture");
    printAt(screen, 21, 63, Magenta, Black, " '-' =Cancel the");
    printAt(screen, 22, 69, Magenta, Black, "last move");
    printAt(screen, 23, 63, Magenta, Black, " '9' =Game over");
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
    if (!next) {
        play(recording.program.tones, RejectCue);
        return;
    }
    removeCursor(recording.program.screen, cursor);
    cursor.point = *next;
    drawCursor(recording.program.screen, cursor);
}

void playAtCursor(Recording& recording, bool erase) {
    ReplaySession& session = recording.session;
    Screen& screen = recording.program.screen;
    const char k = erase ? kind::Erase : opposite(session.betweenGames.lastStoneColour);
    const MoveRecord record = pointRecord(k, recording.cursor.point);
    session.currentRecord = record;
    recording.lastWrittenRecord = record;
    locateRecord(session);
    // The cursor goes first: the stone shape, a stack of ellipse outlines, leaves four pixels
    // of the box uncovered, which would stay as green specks on the stone or the empty
    // point. The cursor is drawn afresh afterwards.
    removeCursor(screen, recording.cursor);
    drawStone(screen, session.currentPixel, session.drawColour);
    if (erase) {
        play(recording.program.tones, ClackCue);
        clearPoint(screen, session);
        recording.recorderMoveNumber -= 1;  // an erase is not a move
    }
    writeMoveRecord(recording);
}

void cancelLastMove(Recording& recording) {
    ReplaySession& session = recording.session;
    Screen& screen = recording.program.screen;
    if (recording.lastWrittenRecord.kind != kind::Erase) {
        const char c = session.betweenGames.lastStoneColour;
        locateRecord(session);
        session.drawColour = BoardColour;
        moveCursorTo(recording, pointOfRecord(session.currentRecord));
        drawStone(screen, session.currentPixel, session.drawColour);
        clearPoint(screen, session);  // a stone kind counts nothing
        session.betweenGames.lastStoneColour = opposite(c);
        if (recording.recorderMoveNumber > 1)
            recording.recorderMoveNumber -= 1;
    } else {
        session.currentRecord.kind = kind::Erase;
        locateRecord(session);
        // The captured stone is taken to be of the colour opposite to the last stone played.
        if (session.betweenGames.lastStoneColour == kind::Black) {
            session.drawColour = White;
            session.blackCaptures -= 1;
        } else {
            session.drawColour = Black;
            session.whiteCaptures -= 1;
        }
        showCaptures(screen, session.blackCaptures, session.whiteCaptures);
        moveCursorTo(recording, pointOfRecord(session.currentRecord));
        drawStone(screen, session.currentPixel, session.drawColour);
    }
    dropLastRecord(recording);
    session.currentRecord = recording.lastWrittenRecord;
    recording.recorderMoveNumber -= 1;  // the loop raises it again
}

void runMoveEntry(Recording& recording) {
    Screen& screen = recording.program.screen;
    recording.recorderMoveNumber = 0;
    drawMoveEntryPanels(screen);
    recording.cursor.point = BoardPoint{10, 9};
    drawCursor(screen, recording.cursor);
    for (;;) {
        recording.recorderMoveNumber += 1;
        showRecorderMoveNumber(screen, recording.recorderMoveNumber);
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
                    if (!cancelAllowed(recording.session.recordNumber,
                                       recording.lastWrittenRecord.kind)) {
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
            }
        }
        drawCursor(screen, recording.cursor);
    }
}

}  // namespace kifuban
