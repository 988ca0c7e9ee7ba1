// The display model: text cells, cursor and graphics picture.
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/font.h"

namespace kifuban {

// Keeps text cells, a cursor and a picture, and turns them into the pixels shown. Text goes
// through printText and putChar into the cells, and in graphics mode also straight into picture_;
// drawing calls pass through startDrawing and do nothing in a text mode. Text-mode pixels are made
// only when renderScreen or renderCellsAgain runs renderCell over the cells. Rows and columns
// count from 1. A mode change clears the screen, so mode_ must be set before clearScreen, which
// chooses by it what to wipe.
Screen::Screen() {
    clearCells();
}

void Screen::setTextMode(int columns) {
    mode_ = columns == 40 ? VideoMode::Text40 : VideoMode::Text80;
    columns_ = columns == 40 ? 40 : 80;
    clearScreen();
}

// Graphics mode is recorded as 80 columns, so restoring from it gives an 80-column text screen.
StartDisplay startDisplay(const Screen& screen) {
    return StartDisplay{screen.mode() == VideoMode::Text40 ? 40 : 80, screen.foreground(),
                        screen.background(), screen.cursorVisible()};
}

void restoreStartDisplay(Screen& screen, const StartDisplay& found) {
    // Colours come before the mode because setTextMode clears the cells with the current
    // background; the other way round, the blank screen would keep the old one.
    screen.setColour(found.foreground, found.background);
    screen.setTextMode(found.columns);
    screen.showCursor(found.cursorVisible);
}

void Screen::setGraphicsMode() {
    mode_ = VideoMode::Graphics;
    columns_ = 80;
    clearScreen();
}

void Screen::clearCells() {
    // The blank never blinks, even when fg_ is 16 or more.
    const TextCell blank{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_),
                         false};
    for (auto& row : cells_)
        row.fill(blank);
}

void Screen::clearScreen() {
    touch();
    if (mode_ == VideoMode::Graphics) {
        // Graphics mode clears to colour 0 whatever background is set, unlike the text modes.
        picture_.fill(0);
        for (auto& row : cells_)
            row.fill(TextCell{' ', 0, 0, false});
    } else {
        clearCells();
    }
    row_ = 1;
    column_ = 1;
}

void Screen::locate(int row, int column) {
    touch();
    row_ = std::clamp(row, 1, TextRows);
    // The limit is the current mode's width: column 60 becomes 40 on a 40-column screen.
    column_ = std::clamp(column, 1, columns_);
}

void Screen::setColour(int foreground, int background) {
    // Values 16 to 31 mean colour minus 16, blinking in a text mode: 23 is colour 7 blinking.
    fg_ = std::clamp(foreground, 0, 31);
    // The remainder of a negative number is negative in C++, so 8 is added before the second one:
    // -1 gives 7, and 9 gives 1.
    bg_ = (background % 8 + 8) % 8;
}

// Nothing scrolls. Past the end of the last row the cursor returns to that row's start, and
// further text overwrites it.
void Screen::advance() {
    ++column_;
    if (column_ > columns_) {
        column_ = 1;
        if (row_ < TextRows)
            ++row_;
    }
}

// Indexes the cells unchecked, relying on locate, newLine and advance to keep the cursor in range.
void Screen::putChar(std::uint8_t code) {
    auto& cell = cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)];
    if (mode_ == VideoMode::Graphics) {
        const int colour = fg_ & 15;
        cell = TextCell{code, static_cast<std::uint8_t>(colour), 0, false};
        const Glyph& glyph = cp437Glyphs()[code];
        const int x0 = (column_ - 1) * CellWidth;
        const int y0 = (row_ - 1) * CellHeight;
        for (int y = 0; y < CellHeight; ++y) {
            const unsigned bits = glyph[static_cast<std::size_t>(y)];
            for (int x = 0; x < CellWidth; ++x) {
                // Bit 7 is the leftmost pixel. Clear bits are painted 0 rather than skipped, so
                // text wipes out the drawing under its whole cell.
                picture_.set(x0 + x, y0 + y, ((bits >> (7 - x)) & 1u) ? colour : 0);
            }
        }
    } else {
        cell = TextCell{code, static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_),
                        fg_ >= 16};
    }
    advance();
}

void Screen::printText(std::string_view text) {
    touch();
    const int length = static_cast<int>(text.size());
    // Text too long for the rest of the row moves to the next row in one piece: at column 78 of
    // 80, three characters fit and four move. Text longer than a full row starts where it is and
    // is split by advance.
    if (column_ > 1 && length > columns_ - column_ + 1 && length <= columns_)
        newLine();
    for (char ch : text)
        putChar(static_cast<std::uint8_t>(ch));
}

void Screen::newLine() {
    touch();
    column_ = 1;
    if (row_ < TextRows)
        ++row_;
}

// A blank stands in for the plus sign and another follows the digits: 7 prints as " 7 " and -7 as
// "-7 ".
void Screen::printNumber(int n) {
    std::string text = n < 0 ? "-" : " ";
    text += std::to_string(n < 0 ? -static_cast<long>(n) : static_cast<long>(n));
    text += ' ';
    printText(text);
}

const TextCell& Screen::cell(int row, int column) const {
    row = std::clamp(row, 1, TextRows);
    // Clamps to the widest mode, so on a 40-column screen columns 41 to 80 give the blanks left by
    // the last clear.
    column = std::clamp(column, 1, MaxColumns);
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

bool Screen::startDrawing() {
    if (mode_ != VideoMode::Graphics)
        return false;
    touch();
    return true;
}

void Screen::line(int x1, int y1, int x2, int y2, int colour) {
    if (startDrawing())
        drawLine(picture_, x1, y1, x2, y2, colour);
}

void Screen::box(int x1, int y1, int x2, int y2, int colour) {
    if (startDrawing())
        drawBox(picture_, x1, y1, x2, y2, colour);
}

void Screen::filledBox(int x1, int y1, int x2, int y2, int colour) {
    if (startDrawing())
        drawFilledBox(picture_, x1, y1, x2, y2, colour);
}

void Screen::ellipse(int x, int y, int r, int colour, double aspect) {
    if (startDrawing())
        drawEllipse(picture_, x, y, r, colour, aspect);
}

void Screen::arc(int x, int y, int r, int colour, double startAngle, double endAngle,
                 double aspect) {
    if (startDrawing())
        drawArc(picture_, x, y, r, colour, startAngle, endAngle, aspect);
}

void Screen::floodFill(int x, int y, int paintColour, int borderColour) {
    // Qualified because the member of the same name hides the free function.
    if (startDrawing())
        kifuban::floodFill(picture_, x, y, paintColour, borderColour);
}

// Works in any mode; in a text mode it reads what the last graphics drawing left in picture_.
SavedImage Screen::copyImage(int x1, int y1, int x2, int y2) const {
    return kifuban::copyImage(picture_, x1, y1, x2, y2);
}

void Screen::putImage(int x, int y, const SavedImage& image) {
    if (startDrawing())
        kifuban::putImage(picture_, x, y, image);
}

namespace {

// Eight pixels as bytes: 0xFF where the foreground shows, 0 where the background does.
using PixelMask = std::array<std::uint8_t, 8>;

// masks[bits]: the eight pixels of a glyph row (bit 7 leftmost). With wide, the four low
// bits only, each pixel twice: half of a 40-column cell row.
constexpr std::array<PixelMask, 256> makeMasks(bool wide) {
    std::array<PixelMask, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned x = 0; x < 8; ++x) {
            // With wide, x / 2 makes neighbouring pixels share a bit: bits 1010 give two pixels
            // on, two off, two on, two off.
            const unsigned bit = wide ? 3 - x / 2 : 7 - x;
            masks[bits][x] = ((bits >> bit) & 1u) != 0 ? 0xFF : 0x00;
        }
    }
    return masks;
}

constexpr std::array<PixelMask, 256> NarrowMasks = makeMasks(false);
constexpr std::array<PixelMask, 256> WideMasks = makeMasks(true);

constexpr std::uint64_t repeated(std::uint8_t colour) {
    // Copies the colour into all eight bytes: 0x0A becomes 0x0A0A0A0A0A0A0A0A.
    return std::uint64_t{colour} * 0x0101010101010101u;
}

// Writes eight pixels: the foreground where the mask is set, the background elsewhere, as
// one 8-byte store (fg and bg are the same in every byte, so byte order does not matter).
inline void store(std::uint8_t* target, const PixelMask& mask, std::uint64_t fg, std::uint64_t bg) {
    std::uint64_t select = 0;
    // memcpy lets mask and target have any alignment; eight bytes must be writable at target.
    std::memcpy(&select, mask.data(), sizeof select);
    const std::uint64_t pixels = (fg & select) | (bg & ~select);
    std::memcpy(target, &pixels, sizeof pixels);
}

}  // namespace

namespace {

// One text cell as the user sees it in the given blink phase.
void renderCell(const Screen& screen, int row, int column, bool blinkVisible, Picture& out) {
    // Every text cell lies wholly inside the picture (80 x 8 = 40 x 16 = 640 pixels across,
    // 25 x 14 = 350 down), so rows are written without clipping.
    const bool wide = screen.mode() == VideoMode::Text40;
    const int cellPixels = wide ? 2 * CellWidth : CellWidth;
    const TextCell& cell = screen.cell(row, column);
    // In the hidden phase a blinking cell is drawn as plain background.
    const bool showGlyph = !cell.blink || blinkVisible;
    const Glyph& glyph = cp437Glyphs()[cell.code];
    const bool cursorHere = screen.cursorVisible() && blinkVisible && row == screen.cursorRow() &&
                            column == screen.cursorColumn();
    const std::uint64_t fg = repeated(cell.fg);
    const std::uint64_t bg = repeated(cell.bg);
    const auto x0 = static_cast<std::size_t>((column - 1) * cellPixels);
    const int y0 = (row - 1) * CellHeight;
    for (int y = 0; y < CellHeight; ++y) {
        unsigned bits = showGlyph ? glyph[static_cast<std::size_t>(y)] : 0u;
        // The cursor is an underline over the cell's two bottom pixel rows.
        if (cursorHere && y >= CellHeight - 2)
            bits = 0xFF;
        std::uint8_t* target = out.row(y0 + y) + x0;
        if (wide) {
            // The high four bits make the left half and the low four the right: 0xA5 uses masks 10
            // and 5.
            store(target, WideMasks[bits >> 4], fg, bg);
            store(target + CellWidth, WideMasks[bits & 15u], fg, bg);
        } else {
            store(target, NarrowMasks[bits], fg, bg);
        }
    }
}

}  // namespace

void renderScreen(const Screen& screen, bool blinkVisible, Picture& out) {
    if (screen.mode() == VideoMode::Graphics) {
        // The picture is copied as it is: no blinking and no cursor in graphics mode.
        out = screen.picture();
        return;
    }
    // The cells cover the whole picture, so out needs no clearing first.
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= screen.columns(); ++column)
            renderCell(screen, row, column, blinkVisible, out);
    }
}

void printAt(Screen& screen, int row, int column, int foreground, int background,
             std::string_view text) {
    // The colours and the cursor position stay changed after the call.
    screen.setColour(foreground, background);
    screen.locate(row, column);
    screen.printText(text);
}

std::vector<CellPlace> blinkingCells(const Screen& screen) {
    std::vector<CellPlace> cells;
    if (screen.mode() == VideoMode::Graphics)
        return cells;
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            // The cursor's cell counts even when its character is steady, because the underline
            // blinks.
            const bool cursorHere = screen.cursorVisible() && row == screen.cursorRow() &&
                                    column == screen.cursorColumn();
            if (screen.cell(row, column).blink || cursorHere)
                cells.push_back({row, column});
        }
    }
    return cells;
}

// Draws over out, which must already hold a rendering of this screen. The places must lie within
// the current mode's rows and columns, since renderCell does not clip its writes.
std::optional<PictureArea> renderCellsAgain(const Screen& screen,
                                            const std::vector<CellPlace>& cells, bool blinkVisible,
                                            Picture& out) {
    if (screen.mode() == VideoMode::Graphics || cells.empty())
        return std::nullopt;
    // The limits start outside the screen, so the first cell replaces all four.
    int firstRow = TextRows + 1;
    int lastRow = 0;
    int firstColumn = MaxColumns + 1;
    int lastColumn = 0;
    for (const CellPlace& cell : cells) {
        renderCell(screen, cell.row, cell.column, blinkVisible, out);
        firstRow = std::min(firstRow, cell.row);
        lastRow = std::max(lastRow, cell.row);
        firstColumn = std::min(firstColumn, cell.column);
        lastColumn = std::max(lastColumn, cell.column);
    }
    const int cellPixels = screen.mode() == VideoMode::Text40 ? 2 * CellWidth : CellWidth;
    // The area has inclusive corners and may span cells not redrawn. Cells (2, 3) and (4, 5) in 80
    // columns give x 16 to 39 and y 14 to 55.
    return PictureArea{(firstColumn - 1) * cellPixels, (firstRow - 1) * CellHeight,
                       lastColumn * cellPixels - 1, lastRow * CellHeight - 1};
}

// Covers only what blinks now: a cell the cursor has just left is not redrawn here and keeps its
// old pixels.
std::optional<PictureArea> renderBlinkingCells(const Screen& screen, bool blinkVisible,
                                               Picture& out) {
    return renderCellsAgain(screen, blinkingCells(screen), blinkVisible, out);
}

}  // namespace kifuban
