// Preparing the board screen, and the two screens of a game file that cannot be opened.
#include "frame/game_board.h"

#include <string>

#include "board/board.h"
#include "frame/cues.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "frame/texts.h"
#include "records/game_file.h"

namespace kifuban {

// The caller learns the outcome from setupError alone. Non-zero means that the failure screen has
// been shown and its key taken, with no board drawn and no game file opened. In Create mode the
// test is skipped and setupError stays 0.
void prepareGameBoard(Program& program, ReplaySession& s) {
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
            // Set before the screens are drawn, because FileErrorScreen prints the number from the
            // session.
            s.setupError = error;
            if (error == file_error::FileNotFound) {
                FileMissingScreen(program, s);
            } else {
                FileErrorScreen(program, s);
            }
            // The failure screens draw and return at once, so this wait is what keeps the message
            // up until it has been read.
            readKey(program.keyboard);
            play(program.tones, AcceptCue);
            return;
        }
    }
    play(program.tones, AcceptCue);
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    // The cursor is not reset as a whole: lastStoneColour has to carry over from the game before,
    // as GameCursor explains.
    s.game.blackCaptures = 0;
    s.game.whiteCaptures = 0;
    openGameFile(program.files, file_number::GameReader, s.gameFileName);
    s.game.recordNumber = 0;
}

// The sentence is pieced together by column. "ERROR #" fills columns 37 to 43, and the number,
// printed without a position of its own, has to 47 before "when I" starts at 48. The file name has
// ten columns, 39 to 48.
void FileErrorScreen(Program& program, const ReplaySession& s) {
    Screen& screen = program.screen;
    printAt(screen, 5, 15, Green, Black, "Sorry, but I received");
    printAt(screen, 5, 37, Red, Black, "ERROR #");
    screen.printNumber(s.setupError);
    printAt(screen, 5, 48, Green, Black, "when I");
    printAt(screen, 6, 15, Green, Black, "tried to open the file (");
    printAt(screen, 6, 39, Magenta, Black, s.gameFileName);
    printAt(screen, 6, 49, Green, Black, ") for your");
    printAt(screen, 7, 15, Green, Black, "selection.");
    printAt(screen, 9, 15, Green, Black, "Please make another choice when the");
    printAt(screen, 10, 15, Green, Black, "program returns to the screen.");
    printAt(screen, 17, 23, LightBlue, Black, PromptAnyKey);
    printAt(screen, 17, 49, LightBlue + Blink, Black, "....");
}

// The rule of 46 characters covers columns 14 to 59, just between the box sides at 13 and 60. The
// brackets at columns 15 and 26 leave ten columns for the file name, which is printed after the
// text around it.
void FileMissingScreen(Program& program, const ReplaySession& s) {
    Screen& screen = program.screen;
    const std::string rule(46, HorizontalLine);
    printAt(screen, 4, 14, Red, Black, rule);
    printAt(screen, 10, 14, Red, Black, rule);
    drawBoxCornersAndSides(screen, 4, 13, 10, 60, Red);
    printAt(screen, 5, 15, Green, Black, "Sorry, but the file for your selection");
    printAt(screen, 6, 15, Green, Black, "(");
    printAt(screen, 6, 26, Green, Black, "), was not available for opening.");
    printAt(screen, 8, 15, Green, Black, "Please make another choice when the program");
    printAt(screen, 9, 15, Green, Black, "returns to the screen.");
    printAt(screen, 6, 16, Magenta, Black, s.gameFileName);
    printAt(screen, 17, 22, LightBlue, Black, PromptAnyKey);
    printAt(screen, 17, 48, LightBlue + Blink, Black, "....");
}

}  // namespace kifuban
