// The legend, the move number and the two headers of the replay's board screen.
#include "replay/board_panels.h"

#include <string>

#include "frame/program.h"
#include "frame/texts.h"
#include "records/pro_catalogue.h"

namespace kifuban {

namespace {

// Draws the text panels of the replay screen with fixed text positions and pixel frames.
// drawReplayLegend comes first: it sets the session's move number to 1 and prints the label that
// showMoveNumber then completes. The two kinds of header share the same frame and rows, so a
// screen shows one or the other.
constexpr int MoveNumberRow = 17;

void drawHeaderFrame(Screen& screen) {
    // Two boxes, one pixel apart, make a line of double thickness.
    screen.box(514, 135, 634, 199, Brown);
    screen.box(515, 136, 633, 198, Brown);
}

}  // namespace

void drawReplayLegend(Program& program, ReplaySession& session) {
    Screen& screen = program.screen;
    printAt(screen, 20, 65, Magenta, Black, " +  = Next move");
    printAt(screen, 21, 65, Magenta, Black, " -  = Backup 1 ");
    printAt(screen, 22, 71, Magenta, Black, "move");
    printAt(screen, 23, 65, Magenta, Black, "ESC = Stop game");
    // Prints the "=" signs again in white: the texts start at column 65 with "=" as their fifth
    // character, so at column 69. Row 22 only continues row 21 and has none.
    for (int row : {20, 21, 23})
        printAt(screen, row, 69, White, Black, "=");
    screen.box(505, 262, 639, 326, Brown);
    screen.box(506, 263, 638, 325, Brown);
    session.game.moveNumber = 1;
    printAt(screen, MoveNumberRow, 65, LightBlue, Black, "Next Move =");
    // The label has 11 characters from column 65, so its "=" is at 75 and the number follows at
    // 76.
    printAt(screen, MoveNumberRow, 75, White, Black, "=");
}

void showMoveNumber(Screen& screen, int nextMoveNumber) {
    screen.setColour(LightBlue, Black);
    screen.locate(MoveNumberRow, 76);
    screen.printNumber(nextMoveNumber);
}

void drawProHeader(Program& program, const ReplaySession& s) {
    Screen& screen = program.screen;
    printAt(screen, 11, 68, Green, Black, std::string(featuredPlayerName) + " " + s.colourMarker);
    printAt(screen, 12, 72, Green, Black, "vs");
    printAt(screen, 13, 66, Green, Black, s.opponentText);
    printAt(screen, 14, 66, Green, Black, s.dateText);
    drawHeaderFrame(screen);
}

void drawUserHeader(Program& program, const ReplaySession& s) {
    // The slot is looked up with a checked index, so a userSlot outside 1 to 14 throws.
    drawUserHeader(program.screen, program.index.slot(s.userSlot));
}

void drawUserHeader(Screen& screen, const IndexRecord& record) {
    printAt(screen, 11, 68, Green, Black, record.player1);
    printAt(screen, 12, 72, Green, Black, "vs");
    printAt(screen, 13, 68, Green, Black, record.player2);
    printAt(screen, 14, 67, Green, Black, record.date);
    drawHeaderFrame(screen);
}

}  // namespace kifuban
