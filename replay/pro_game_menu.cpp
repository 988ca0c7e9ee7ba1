// The stored-game menu: the catalogue as a list, one key per game.
#include <string>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/texts.h"
#include "records/pro_catalogue.h"
#include "replay/board_panels.h"
#include "replay/game_menus.h"
#include "replay/replay_engine.h"
#include "replay/selection_menu.h"

namespace kifuban {

namespace {

// Paints from back to front: the fill of rows 1-23, the frame, the heading, the titles, then the
// key labels. Each later print covers cells of an earlier one, so the order matters.
void drawProGameMenu(Screen& screen) {
    screen.setColour(Black, Black);
    screen.clearScreen();
    screen.selectTextMode();  // after a replay this also leaves the graphics mode
    const std::string background(79, ' ');
    for (int row = 1; row <= 23; ++row) {
        printAt(screen, row, 1, Magenta, Magenta, background);
    }
    drawSelectionFrame(screen, White);
    printAt(screen, 5, 28, LightBlue, Black, " PRO Games for Selection ");
    for (const ProGameEntry& e : ProGameCatalogue) {
        printAt(screen, e.titleRow, e.titleColumn, Black, Cyan, proGameTitle(e));
    }
    // Prints the key again over the second and third cells of its title, in its own colour. It has
    // to come after the titles, which would otherwise cover it.
    for (const ProGameEntry& e : ProGameCatalogue) {
        const std::string label = std::string(1, e.key) + ".";
        printAt(screen, e.titleRow, e.titleColumn + 1, LightBlue, Cyan, label);
    }
}

// Shifts only a-z, so 'b' finds the same entry as 'B', while digits and ESC pass through
// unchanged.
char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// The outer loop draws the whole menu again after each replay, which leaves the board on the
// screen. The inner loop repeats only the prompt and leaves just with a catalogue entry or on ESC.
void ProGameMenu(Program& program) {
    for (;;) {
        drawProGameMenu(program.screen);
        const ProGameEntry* chosen = nullptr;
        while (chosen == nullptr) {
            drawSelectionPrompt(program.screen, LightBlue, Magenta);
            const char key = upperCase(static_cast<char>(readKey(program.keyboard)));
            if (key == EscChar) {
                play(program.tones, LeaveCue);
                return;
            }
            chosen = findProGame(key);
            if (chosen == nullptr)
                play(program.tones, RejectCue);
        }
        ReplaySession session(program.betweenGames);
        replayProGame(program, session, *chosen);
    }
}

// The session's texts are filled before replayGame, because the header callback and the result
// panel work from the session.
void replayProGame(Program& program, ReplaySession& s, const ProGameEntry& game) {
    s.gameFileName = proGameFile(game);
    s.resultText = game.resultText;
    s.colourMarker = game.colourMarker;
    s.opponentText = game.opponentText;
    s.dateText = game.dateText;
    replayGame(program, s, [&] { drawProHeader(program, s); });
}

}  // namespace kifuban
