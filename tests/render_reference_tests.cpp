// renderScreen against a plain pixel-by-pixel rendering of the same cells: every code,
// colour pair, blinking cell and cursor place, in both text widths and both blink phases.
#include <gtest/gtest.h>

#include <string>

#include "platform/font.h"
#include "platform/screen.h"

namespace kifuban {
namespace {

// What the user sees at pixel (x, y), worked out from the cell under it alone.
int referencePixel(const Screen& screen, bool blinkVisible, int x, int y) {
    const int scale = screen.mode() == VideoMode::Text40 ? 2 : 1;
    const int column = x / (CellWidth * scale) + 1;
    const int row = y / CellHeight + 1;
    const int gx = (x % (CellWidth * scale)) / scale;
    const int gy = y % CellHeight;
    const TextCell& cell = screen.cell(row, column);
    const bool cursor = screen.cursorVisible() && blinkVisible && row == screen.cursorRow() &&
                        column == screen.cursorColumn() && gy >= CellHeight - 2;
    const bool glyphShown = !cell.blink || blinkVisible;
    const unsigned glyphRow = cp437Glyphs()[cell.code][static_cast<std::size_t>(gy)];
    const bool lit = cursor || (glyphShown && ((glyphRow >> (7 - gx)) & 1u) != 0);
    return lit ? cell.fg : cell.bg;
}

void expectSameAsReference(const Screen& screen, const char* label) {
    for (const bool phase : {true, false}) {
        Picture shown;
        shown.fill(13);  // stale pixels from an earlier frame must all be overwritten
        renderScreen(screen, phase, shown);
        int differences = 0;
        for (int y = 0; y < ScreenHeight && differences < 5; ++y) {
            for (int x = 0; x < ScreenWidth && differences < 5; ++x) {
                const int expected = referencePixel(screen, phase, x, y);
                if (shown.at(x, y) != expected) {
                    ++differences;
                    ADD_FAILURE() << label << (phase ? " (visible phase)" : " (hidden phase)")
                                  << ": pixel " << x << "," << y << " is " << int{shown.at(x, y)}
                                  << ", expected " << expected;
                }
            }
        }
    }
}

// Fills the screen with every code in turn, colours and blinking varying from cell to cell.
void fillWithEveryCode(Screen& screen) {
    int code = 0;
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            screen.setColour((code * 7 + row) % 32, (code * 3 + column) % 8);
            screen.locate(row, column);
            const char ch = static_cast<char>(code % 256);
            screen.printText(std::string_view(&ch, 1));
            ++code;
        }
    }
}

struct CursorPlace {
    int row;
    int column;
};

TEST(RenderReference, TextScreensMatchAPlainRenderingPixelForPixel) {
    const CursorPlace places[] = {{1, 1}, {13, 17}, {25, 40}, {25, 80}};
    for (const int columns : {80, 40}) {
        Screen screen;
        screen.setTextMode(columns);
        fillWithEveryCode(screen);
        const std::string label = std::to_string(columns) + " columns";
        expectSameAsReference(screen, label.c_str());
        screen.showCursor(true);
        for (const CursorPlace& place : places) {
            screen.locate(place.row, place.column);
            const std::string where = label + ", cursor at " + std::to_string(place.row) + "," +
                                      std::to_string(screen.cursorColumn());
            expectSameAsReference(screen, where.c_str());
        }
    }
}

}  // namespace
}  // namespace kifuban
