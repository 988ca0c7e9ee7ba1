// The replay engine. It keeps no model of the board: a move's "E" records name the stones it
// captured, so going back means drawing those again and erasing the move's own stone.
#include "replay/replay_engine.h"

#include <string>
#include <string_view>

#include "board/board.h"
#include "board/stones.h"
#include "frame/cues.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"
#include "records/game_file.h"
#include "records/pro_catalogue.h"

namespace kifuban {

namespace {

constexpr int MoveNumberRow = 17;

void printField(Screen& screen, int row, int column, int colour, std::string_view text) {
    // Through string_view, so the NUL bytes of a never-written index slot keep their cells.
    screen.setColour(colour, Black);
    screen.locate(row, column);
    screen.printText(text);
}

void drawHeaderFrame(Screen& screen) {
    screen.box(514, 135, 634, 199, Brown);
    screen.box(515, 136, 633, 198, Brown);
}

MoveRecord readRecord(Program& program, long n) {
    return readMoveRecord(program.files, file_number::GameReader, n);
}

// A record the replay can show: a move or one of its captures. Anything else (the end record,
// a damaged record, the zero bytes read past the end of a file that lost its end record) ends
// the game; drawing it would blank a hole in the board that no step ever repairs.
bool isShowable(char k) {
    return isMoveKind(k) || k == kind::Erase;
}

void placeHandicapStones(Program& program) {
    ReplaySession& s = program.session;
    do {
        s.currentRecord.kind = kind::Black;  // in memory only: drawn as a black stone
        locateRecord(s);
        drawStone(program.screen, s);
        s.nextMoveNumber -= 1;  // a handicap stone is not a move
        s.recordNumber += 1;
        s.currentRecord = readRecord(program, s.recordNumber);
    } while (s.currentRecord.kind == kind::Handicap);
    if (s.mode != SessionMode::Create)
        showMoveNumber(program.screen, s);
}

// One "+": the next move with all of its captures. Returns true when the game has ended (the
// result panel was shown and has closed the file).
bool stepForward(Program& program) {
    ReplaySession& s = program.session;
    for (;;) {
        s.backupCount = 0;
        s.recordNumber += 1;
        s.currentRecord = readRecord(program, s.recordNumber);
        if (s.currentRecord.kind == kind::Handicap)
            placeHandicapStones(program);
        if (!isShowable(s.currentRecord.kind)) {
            ResultPanel(program);
            return true;
        }
        locateRecord(s);
        drawStone(program.screen, s);
        if (s.drawColour != BoardColour && s.replaySoundOn &&
            peekNextRecord(program) != kind::Erase) {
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

// Puts back the stone named by the "E" record in currentRecord and lowers the count it had
// raised. On the first "-" the captures belong to the move last shown (lastStoneColour); on
// later ones lastStoneColour is the move just taken back, and the captures in front of it
// belong to the move before, of the other colour.
void putBackCapture(Program& program) {
    ReplaySession& s = program.session;
    locateRecord(s);
    // lastStoneColour  backupCount  put back  count lowered
    //   "B"              1           white     Black's
    //   "B"              2 or more   black     White's
    //   "W"              1           black     White's
    //   "W" 2 or more, or any other  white     Black's
    const bool firstBackup = s.backupCount == 1;
    const bool black = (s.lastStoneColour == kind::Black && !firstBackup) ||
                       (s.lastStoneColour == kind::White && firstBackup);
    if (black) {
        s.drawColour = Black;
        s.whiteCaptures -= 1;
    } else {
        s.drawColour = White;
        s.blackCaptures -= 1;
    }
    showCaptures(program.screen, s);
    drawStone(program.screen, s);
}

void backUpOneMove(Program& program) {
    ReplaySession& s = program.session;
    for (;;) {
        if (s.recordNumber < 2 || s.currentRecord.kind == kind::Handicap) {
            play(program.tones, RejectCue);
            return;
        }
        if (isMoveKind(s.currentRecord.kind)) {
            locateRecord(s);
            s.drawColour = BoardColour;
            drawStone(program.screen, s);
            clearPoint(program.screen, s);
            s.recordNumber -= 1;
            s.currentRecord = readRecord(program, s.recordNumber);
            return;
        }
        do {
            putBackCapture(program);
            s.recordNumber -= 1;
            s.currentRecord = readRecord(program, s.recordNumber);
        } while (s.currentRecord.kind == kind::Erase);
    }
}

}  // namespace

char peekNextRecord(Program& program) {
    ReplaySession& s = program.session;
    const char next = readRecord(program, s.recordNumber + 1).kind;
    s.currentRecord = readRecord(program, s.recordNumber);
    return next;
}

void prepareGameBoard(Program& program) {
    ReplaySession& s = program.session;
    Screen& screen = program.screen;
    s.setupError = 0;
    if (s.mode != SessionMode::Create) {
        const int error = program.files.testOpen(s.gameFileName);
        if (error != 0) {
            screen.setColour(Black, Black);
            screen.clearScreen();
            screen.setTextMode(80);
            screen.setColour(Green, Black);
            play(program.tones, LeaveCue);
            s.setupError = error;
            if (error == file_error::FileNotFound) {
                FileMissingScreen(program);
            } else {
                FileErrorScreen(program);
            }
            readKey(program.keyboard);
            play(program.tones, AcceptCue);
            return;
        }
    }
    play(program.tones, AcceptCue);
    drawEmptyBoard(screen);
    drawCapturesPanel(screen, s);
    openGameFile(program.files, file_number::GameReader, s.gameFileName);
    s.recordNumber = 0;
}

void FileErrorScreen(Program& program) {
    Screen& screen = program.screen;
    const ReplaySession& s = program.session;
    printAt(screen, 5, 15, Green, Black, "Sorry, but I received");
    printAt(screen, 5, 37, Red, Black, "ERROR #");
    screen.printNumber(s.setupError);
    printAt(screen, 5, 48, Green, Black, "when I");
    printAt(screen, 6, 15, Green, Black, "tried to open the file (");
    printField(screen, 6, 39, Magenta, s.gameFileName);
    printAt(screen, 6, 49, Green, Black, ") for your");
    printAt(screen, 7, 15, Green, Black, "selection.");
    printAt(screen, 9, 15, Green, Black, "Please make another choice when the");
    printAt(screen, 10, 15, Green, Black, "program returns to the screen.");
    printAt(screen, 17, 23, LightBlue, Black, PromptAnyKey);
    printAt(screen, 17, 49, LightBlue + Blink, Black, "....");
}

void FileMissingScreen(Program& program) {
    Screen& screen = program.screen;
    const std::string rule(46, HorizontalLine);
    printAt(screen, 4, 14, Red, Black, rule.c_str());
    printAt(screen, 10, 14, Red, Black, rule.c_str());
    printAt(screen, 4, 13, Red, Black, BoxGlyphs::TopLeft);
    printAt(screen, 4, 60, Red, Black, BoxGlyphs::TopRight);
    printAt(screen, 10, 13, Red, Black, BoxGlyphs::BottomLeft);
    printAt(screen, 10, 60, Red, Black, BoxGlyphs::BottomRight);
    for (int row = 5; row <= 9; ++row) {
        printAt(screen, row, 13, Red, Black, BoxGlyphs::Vertical);
        printAt(screen, row, 60, Red, Black, BoxGlyphs::Vertical);
    }
    printAt(screen, 5, 15, Green, Black, "Sorry, but the file for your selection");
    printAt(screen, 6, 15, Green, Black, "(");
    printAt(screen, 6, 26, Green, Black, "), was not available for opening.");
    printAt(screen, 8, 15, Green, Black, "Please make another choice when the program");
    printAt(screen, 9, 15, Green, Black, "returns to the screen.");
    printField(screen, 6, 16, Magenta, program.session.gameFileName);
    printAt(screen, 17, 22, LightBlue, Black, PromptAnyKey);
    printAt(screen, 17, 48, LightBlue + Blink, Black, "....");
}

void drawSelectionFrame(Screen& screen, int colour) {
    const std::string bar(73, FullBlock);
    const std::string side(2, FullBlock);
    printAt(screen, 2, 3, colour, Black, bar.c_str());
    printAt(screen, 22, 3, colour, Black, bar.c_str());
    for (int row = 2; row <= 22; ++row) {
        printAt(screen, row, 3, colour, Black, side.c_str());
        printAt(screen, row, 76, colour, Black, side.c_str());
    }
}

void drawSelectionPrompt(Screen& screen, int colour, int escBackground) {
    printAt(screen, 19, 31, colour, Black, " SELECTION Number");
    printAt(screen, 19, 48, colour + Blink, Black, "? ");
    printAt(screen, 23, 24, Black, escBackground, PromptEscExit);
}

void drawReplayLegend(Program& program) {
    Screen& screen = program.screen;
    printAt(screen, 20, 65, Magenta, Black, " +  = Next move");
    printAt(screen, 21, 65, Magenta, Black, " -  = Backup 1 ");
    printAt(screen, 22, 71, Magenta, Black, "move");
    printAt(screen, 23, 65, Magenta, Black, "ESC = Stop game");
    for (int row : {20, 21, 23})
        printAt(screen, row, 69, White, Black, "=");
    screen.box(505, 262, 639, 326, Brown);
    screen.box(506, 263, 638, 325, Brown);
    program.session.nextMoveNumber = 1;
    printAt(screen, MoveNumberRow, 65, LightBlue, Black, "Next Move =");
    printAt(screen, MoveNumberRow, 75, White, Black, "=");
}

void drawProHeader(Program& program) {
    Screen& screen = program.screen;
    const ReplaySession& s = program.session;
    printField(screen, 11, 68, Green, std::string(featuredPlayerName) + " " + s.colourMarker);
    printField(screen, 12, 72, Green, "vs");
    printField(screen, 13, 66, Green, s.opponentText);
    printField(screen, 14, 66, Green, s.dateText);
    drawHeaderFrame(screen);
}

void drawUserHeader(Program& program) {
    Screen& screen = program.screen;
    const IndexRecord& slot = program.index.slot(program.session.userSlot);
    printField(screen, 11, 68, Green, slot.player1);
    printField(screen, 12, 72, Green, "vs");
    printField(screen, 13, 68, Green, slot.player2);
    printField(screen, 14, 67, Green, slot.date);
    drawHeaderFrame(screen);
}

void runReplay(Program& program) {
    ReplaySession& s = program.session;
    if (stepForward(program))
        return;
    for (;;) {
        const auto key = static_cast<char>(readKey(program.keyboard));
        switch (key) {
            case EscChar:
                program.files.closeAllFiles();
                play(program.tones, LeaveCue);
                return;
            case '+':
                if (stepForward(program))
                    return;
                break;
            case '-':
                s.backupCount += 1;
                backUpOneMove(program);
                break;
            case 'S':
            case 's':
                s.replaySoundOn = true;
                break;
            case 'O':
            case 'o':
                s.replaySoundOn = false;
                break;
            default:
                break;  // ignored without a sound
        }
    }
}

}  // namespace kifuban
