// The result panel: replaces the replay legend with the game's result and waits for ESC.
#include "frame/cues.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"
#include "records/game_file.h"

namespace kifuban {

void ResultPanel(Program& program, const ReplaySession& session) {
    Screen& screen = program.screen;
    screen.filledBox(495, 223, 639, 334, Black);  // the legend and the move counter line
    printAt(screen, 19, 66, Magenta, Black, "-- Result --");
    // Printed as stored: the stored games' results begin with a blank, a user game's winner
    // keeps its trailing blanks.
    screen.setColour(LightCyan, Black);
    screen.locate(20, 65);
    screen.printText(session.resultText);
    printAt(screen, 22, 65, LightBlue, Black, "Press ESC key");
    printAt(screen, 23, 65, LightBlue, Black, "to continue....");
    screen.box(505, 247, 630, 284, Brown);
    screen.box(506, 248, 629, 283, Brown);
    while (static_cast<char>(readKey(program.keyboard)) != EscChar) {
        play(program.tones, RejectCue);
    }
    program.files.closeFile(file_number::GameReader);
    play(program.tones, LeaveCue);
}

}  // namespace kifuban
