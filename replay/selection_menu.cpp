// The frame and prompt of the selection menus.
#include "replay/selection_menu.h"

#include <string>

#include "frame/texts.h"

namespace kifuban {

void drawSelectionFrame(Screen& screen, int colour) {
    const std::string bar(73, FullBlock);
    const std::string side(2, FullBlock);
    printAt(screen, 2, 3, colour, Black, bar);
    printAt(screen, 22, 3, colour, Black, bar);
    for (int row = 2; row <= 22; ++row) {
        printAt(screen, row, 3, colour, Black, side);
        printAt(screen, row, 76, colour, Black, side);
    }
}

void drawSelectionPrompt(Screen& screen, int colour, int escBackground) {
    printAt(screen, 19, 31, colour, Black, " SELECTION Number");
    printAt(screen, 19, 48, colour + Blink, Black, "? ");
    printAt(screen, 23, 24, Black, escBackground, PromptEscExit);
}

}  // namespace kifuban
