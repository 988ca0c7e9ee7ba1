// The user game menu: the 14 slots of the loaded index, one key per slot.
#include <string>
#include <string_view>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/texts.h"
#include "replay/board_panels.h"
#include "replay/game_menus.h"
#include "replay/replay_engine.h"
#include "replay/selection_menu.h"

namespace kifuban {

namespace {

// Two columns of seven rows: slots 1-7 stand on rows 9-15 at column 8, and slots 8-14 on the same
// rows at column 43. Slot 10, for example, gets 9 + 9 % 7 = 11.
int slotRow(int slot) {
    return 9 + (slot - 1) % 7;
}
int slotColumn(int slot) {
    return slot <= 7 ? 8 : 43;
}

void drawUserGameMenu(Screen& screen, const UserIndex& index) {
    screen.setColour(Black, Black);
    screen.clearScreen();
    screen.selectTextMode();  // after a replay this also leaves the graphics mode
    const std::string background(79, FullBlock);
    for (int row = 1; row <= 23; ++row) {
        printAt(screen, row, 1, LightRed, Black, background);
    }
    drawSelectionFrame(screen, DarkGrey);
    printAt(screen, 5, 27, Magenta, Black, " USER Games for Selection ");
    for (int slot = 1; slot <= UserSlots; ++slot) {
        const IndexRecord& record = index.slot(slot);
        // The names go through as they are: a never-written slot's NULs show blank.
        const std::string row =
            std::string(" ") + slotKey(slot) + ". " + record.player1 + " vs " + record.player2;
        screen.setColour(Black, LightGrey);
        screen.locate(slotRow(slot), slotColumn(slot));
        screen.printText(row);
    }
    // Light grey on light grey blanks two cells of a free slot's row. Behind the four characters
    // of the key part, a player1 of 11 characters and a space put "vs" at offset 4 + 11 + 1 = 16.
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (slotIsFree(index.slot(slot))) {
            printAt(screen, slotRow(slot), slotColumn(slot) + 16, LightGrey, LightGrey, "  ");
        }
    }
    // The labels come after the rows, whose own key characters they cover in Magenta.
    for (int slot = 1; slot <= UserSlots; ++slot) {
        const std::string label = std::string(1, slotKey(slot)) + ".";
        printAt(screen, slotRow(slot), slotColumn(slot) + 1, Magenta, LightGrey, label);
    }
}

// Slot 1-14 for "1"-"9", "0", "A"-"D" in either case; 0 for any other key.
int slotOfKey(char key) {
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    // Searches through slotKey, which also makes the labels, so the key shown and the key accepted
    // can't drift apart.
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (slotKey(slot) == key)
            return slot;
    }
    // 0 is no slot number, and it keeps the menu's inner loop waiting for another key.
    return 0;
}

}  // namespace

// A rejected key repeats only the prompt; the full list is drawn again after a replay, since that
// leaves the board screen showing.
void UserGameMenu(Program& program) {
    for (;;) {
        drawUserGameMenu(program.screen, program.index);
        int slot = 0;
        while (slot == 0) {
            drawSelectionPrompt(program.screen, Magenta, LightGrey);
            const auto key = static_cast<char>(readKey(program.keyboard));
            if (key == EscChar) {
                play(program.tones, LeaveCue);
                return;
            }
            slot = slotOfKey(key);
            if (slot == 0)
                play(program.tones, RejectCue);
        }
        // A new session for each game, so record number, move number and captures don't carry over
        // from the last one.
        ReplaySession session(program.betweenGames);
        replayUserGame(program, session, slot);
    }
}

// The slot must be one of 1-14, as slotOfKey gives for a known key. The index supplies the winner
// text, and the slot is stored before the header callback receives the session.
void replayUserGame(Program& program, ReplaySession& s, int slot) {
    s.gameFileName = slotFileName(slot);
    s.resultText = program.index.slot(slot).winner;
    s.userSlot = slot;
    replayGame(program, s, [&] { drawUserHeader(program, s); });
}

// No slot belongs to this game, so userSlot is left alone and the header is drawn straight from
// the game's own record. The callback holds game by reference, which is enough because replayGame
// calls it before returning.
void replayOpenedGame(Program& program, ReplaySession& s, const OpenedGame& game) {
    s.gameFileName = game.fileName;
    s.resultText = game.header.winner;
    replayGame(program, s, [&] { drawUserHeader(program.screen, game.header); });
}

}  // namespace kifuban
