// Shared screen helpers.
#include "frame/texts.h"

#include <string>

#include "platform/screen.h"

namespace kifuban {

// Draws frames from block and line characters through printAt, with the given edge rows and
// columns belonging to the frame; the border is a block frame with fixed corners and one colour
// for both foreground and background.
void drawBlockFrame(Screen& screen, int top, int left, int bottom, int right, int foreground,
                    int background) {
    // Both end columns count, so 1 to 79 gives 79 blocks. right must not be less than left, as the
    // width is cast to an unsigned type.
    const std::string bar(static_cast<std::size_t>(right - left + 1), FullBlock);
    const std::string side(2, FullBlock);
    printAt(screen, top, left, foreground, background, bar);
    printAt(screen, bottom, left, foreground, background, bar);
    for (int row = top; row < bottom; ++row) {
        printAt(screen, row, left, foreground, background, side);
        // Starts at right - 1 so that the two blocks end on right: columns 78 and 79 for the
        // border.
        printAt(screen, row, right - 1, foreground, background, side);
    }
}

void drawBorderFrame(Screen& screen, int colour) {
    drawBlockFrame(screen, 1, 1, 23, 79, colour, colour);
}

void drawBoxCornersAndSides(Screen& screen, int top, int left, int bottom, int right, int colour) {
    printAt(screen, top, left, colour, Black, BoxGlyphs::TopLeft);
    printAt(screen, top, right, colour, Black, BoxGlyphs::TopRight);
    printAt(screen, bottom, left, colour, Black, BoxGlyphs::BottomLeft);
    printAt(screen, bottom, right, colour, Black, BoxGlyphs::BottomRight);
    // Keeps off both corner rows, where an upright would overwrite the corner.
    for (int row = top + 1; row < bottom; ++row) {
        printAt(screen, row, left, colour, Black, BoxGlyphs::Vertical);
        printAt(screen, row, right, colour, Black, BoxGlyphs::Vertical);
    }
}

}  // namespace kifuban
