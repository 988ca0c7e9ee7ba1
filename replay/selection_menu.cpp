// The frame and prompt of the selection menus.
#include "replay/selection_menu.h"

#include "frame/texts.h"

namespace kifuban {

void drawSelectionFrame(Screen& screen, int colour) {
    drawBlockFrame(screen, 2, 3, 22, 77, colour, Black);
}

void drawSelectionPrompt(Screen& screen, int colour, int escBackground) {
    drawSelectionPrompt(screen, colour, escBackground, 19);
}

// The question mark is printed apart so that it alone blinks. The first text has 17 characters
// from column 31, so the mark follows at 31 + 17 = 48.
void drawSelectionPrompt(Screen& screen, int colour, int escBackground, int row) {
    printAt(screen, row, 31, colour, Black, " SELECTION Number");
    printAt(screen, row, 48, colour + Blink, Black, "? ");
    printAt(screen, 23, 24, Black, escBackground, PromptEscExit);
}

}  // namespace kifuban
