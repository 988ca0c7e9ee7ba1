// The replay engine. It keeps no model of the board: a move's "E" records name the stones it
// captured, so going back means drawing those again and erasing the move's own stone.
#include "replay/replay_engine.h"

#include "board/board.h"
#include "board/stones.h"
#include "frame/cues.h"
#include "frame/game_board.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "platform/colours.h"
#include "records/game_file.h"
#include "replay/board_panels.h"

namespace kifuban {

namespace {

MoveRecord readRecord(Program& program, long n) {
    return readMoveRecord(program.files, file_number::GameReader, n);
}

// A record the replay can show: a move or one of its captures. Anything else (the end record,
// a damaged record, the zero bytes read past the end of a file that lost its end record) ends
// the game; drawing it would blank a hole in the board that no step ever repairs.
bool isShowable(char k) {
    return isMoveKind(k) || k == kind::Erase;
}

// The stone of currentRecord at currentPixel in drawColour. For a record that is not an "E",
// the move number moves first: down when the stone is erased, up otherwise.
void drawRecordStone(Program& program, ReplaySession& s) {
    if (s.currentRecord.kind != kind::Erase) {
        s.nextMoveNumber += s.drawColour == BoardColour ? -1 : 1;
        showMoveNumber(program.screen, s.nextMoveNumber);
    }
    drawStone(program.screen, s.currentPixel, s.drawColour);
}

// The handicap stones from currentRecord on, as black stones that are not moves.
void placeHandicapStones(Program& program, ReplaySession& s) {
    do {
        s.currentRecord.kind = kind::Black;  // in memory only: drawn as a black stone
        locateRecord(s);
        drawStone(program.screen, s.currentPixel, s.drawColour);
        s.recordNumber += 1;
        s.currentRecord = readRecord(program, s.recordNumber);
    } while (s.currentRecord.kind == kind::Handicap);
    showMoveNumber(program.screen, s.nextMoveNumber);
}

// One "+": the next move with all of its captures. Returns true when the game has ended (the
// result panel was shown and has closed the file).
bool stepForward(Program& program, ReplaySession& s) {
    for (;;) {
        s.backupCount = 0;
        s.recordNumber += 1;
        s.currentRecord = readRecord(program, s.recordNumber);
        if (s.currentRecord.kind == kind::Handicap)
            placeHandicapStones(program, s);
        if (!isShowable(s.currentRecord.kind)) {
            ResultPanel(program, s);
            return true;
        }
        locateRecord(s);
        drawRecordStone(program, s);
        if (s.drawColour != BoardColour && s.betweenGames.replaySoundOn &&
            peekNextRecord(program, s) != kind::Erase) {
            play(program.tones, StoneCue);
        }
        if (s.currentRecord.kind == kind::Erase) {
            play(program.tones, ClackCue);
            clearPoint(program.screen, s);
        }
        if (readRecord(program, s.recordNumber + 1).kind != kind::Erase) {
            s.currentRecord = readRecord(program, s.recordNumber);
            return false;
        }
    }
}

// The colour of the move whose captures end at record `last`: the "B" or "W" record in front
// of its "E" records, or 0 when there is none.
char capturingMover(Program& program, long last) {
    for (long n = last; n >= 1; --n) {
        const char k = readRecord(program, n).kind;
        if (k != kind::Erase)
            return isMoveKind(k) ? k : 0;
    }
    return 0;
}

// Puts back the stone named by the "E" record in currentRecord and lowers the count it had
// raised. The stone is of the other colour than the move that captured it, and the count is
// that mover's. Going by the move's own record matters for imported games, where a skipped
// pass can put two moves of one colour in a row.
void putBackCapture(Program& program, ReplaySession& s) {
    locateRecord(s);
    char mover = capturingMover(program, s.recordNumber - 1);
    if (mover == 0) {
        // No move in front of the captures: the colours are taken to alternate.
        //   lastStoneColour  backupCount  captured by
        //   "B"              1            Black
        //   "B"              2 or more    White
        //   "W"              1            White
        //   "W" 2 or more, or any other   Black
        const bool firstBackup = s.backupCount == 1;
        const char last = s.betweenGames.lastStoneColour;
        const bool byWhite =
            (last == kind::Black && !firstBackup) || (last == kind::White && firstBackup);
        mover = byWhite ? kind::White : kind::Black;
    }
    if (mover == kind::White) {
        s.drawColour = Black;
        s.whiteCaptures -= 1;
    } else {
        s.drawColour = White;
        s.blackCaptures -= 1;
    }
    showCaptures(program.screen, s.blackCaptures, s.whiteCaptures);
    drawRecordStone(program, s);
}

void backUpOneMove(Program& program, ReplaySession& s) {
    for (;;) {
        if (s.recordNumber < 2 || s.currentRecord.kind == kind::Handicap) {
            play(program.tones, RejectCue);
            return;
        }
        if (isMoveKind(s.currentRecord.kind)) {
            locateRecord(s);
            s.drawColour = BoardColour;
            drawRecordStone(program, s);
            clearPoint(program.screen, s);
            s.recordNumber -= 1;
            s.currentRecord = readRecord(program, s.recordNumber);
            return;
        }
        do {
            putBackCapture(program, s);
            s.recordNumber -= 1;
            s.currentRecord = readRecord(program, s.recordNumber);
        } while (s.currentRecord.kind == kind::Erase);
    }
}

}  // namespace

char peekNextRecord(Program& program, ReplaySession& s) {
    const char next = readRecord(program, s.recordNumber + 1).kind;
    s.currentRecord = readRecord(program, s.recordNumber);
    return next;
}

void replayGame(Program& program, ReplaySession& s, const std::function<void()>& drawHeader) {
    prepareGameBoard(program, s);
    if (s.setupError != 0)
        return;
    drawReplayLegend(program, s);
    drawHeader();
    runReplay(program, s);
}

void runReplay(Program& program, ReplaySession& s) {
    if (stepForward(program, s))
        return;
    for (;;) {
        const auto key = static_cast<char>(readKey(program.keyboard));
        switch (key) {
            case EscChar:
                program.files.closeAllFiles();
                play(program.tones, LeaveCue);
                return;
            case '+':
                if (stepForward(program, s))
                    return;
                break;
            case '-':
                s.backupCount += 1;
                backUpOneMove(program, s);
                break;
            case 'S':
            case 's':
                s.betweenGames.replaySoundOn = true;
                break;
            case 'O':
            case 'o':
                s.betweenGames.replaySoundOn = false;
                break;
            default:
                break;  // ignored without a sound
        }
    }
}

}  // namespace kifuban
