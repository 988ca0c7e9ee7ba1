// The stored-game menu: the catalogue as a list, one key per game.
#include <string>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"
#include "records/pro_catalogue.h"
#include "replay/replay_engine.h"

namespace kifuban {

namespace {

void drawProGameMenu(Screen& screen) {
    screen.setColour(Black, Black);
    screen.clearScreen();
    screen.selectTextMode();  // after a replay this also leaves the graphics mode
    const std::string background(79, ' ');
    for (int row = 1; row <= 23; ++row) {
        printAt(screen, row, 1, Magenta, Magenta, background.c_str());
    }
    drawSelectionFrame(screen, White);
    printAt(screen, 5, 28, LightBlue, Black, " PRO Games for Selection ");
    for (const ProGameEntry& e : ProGameCatalogue) {
        printAt(screen, e.titleRow, e.titleColumn, Black, Cyan, proGameTitle(e).c_str());
    }
    for (const ProGameEntry& e : ProGameCatalogue) {
        const std::string label = std::string(1, e.key) + ".";
        printAt(screen, e.titleRow, e.titleColumn + 1, LightBlue, Cyan, label.c_str());
    }
}

char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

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
        ReplaySession& s = program.session;
        s.gameFileName = proGameFile(*chosen);
        s.resultText = chosen->resultText;
        s.colourMarker = chosen->colourMarker;
        s.opponentText = chosen->opponentText;
        s.dateText = chosen->dateText;
        prepareGameBoard(program);
        if (s.setupError != 0)
            continue;
        drawReplayLegend(program);
        drawProHeader(program);
        runReplay(program);
    }
}

}  // namespace kifuban
