// What the two selection menus share: their frame and their prompt.
#pragma once

namespace kifuban {

class Screen;

// The solid frame of both selection menus around rows 2-22, columns 3-77, in `colour` on 0.
void drawSelectionFrame(Screen& screen, int colour);
// Their prompt: " SELECTION Number" and a blinking "?" in `colour` at row 19, and the ESC
// line at row 23 on `escBackground`.
void drawSelectionPrompt(Screen& screen, int colour, int escBackground);
// The same with the selection line at another row (the ESC line stays at row 23).
void drawSelectionPrompt(Screen& screen, int colour, int escBackground, int row);

}  // namespace kifuban
