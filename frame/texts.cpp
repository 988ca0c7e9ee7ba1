// Shared screen helpers.
#include "frame/texts.h"

#include <string>

#include "platform/screen.h"

namespace kifuban {

void drawBorderFrame(Screen& screen, int colour) {
    const std::string bar(79, FullBlock);
    const std::string side(2, FullBlock);
    printAt(screen, 1, 1, colour, colour, bar);
    printAt(screen, 23, 1, colour, colour, bar);
    for (int row = 2; row <= 22; ++row) {
        printAt(screen, row, 1, colour, colour, side);
        printAt(screen, row, 78, colour, colour, side);
    }
}

}  // namespace kifuban
