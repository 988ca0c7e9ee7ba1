// The display the program draws on: the colour text modes (25 rows of 80 or 40 columns) and
// the 640 x 350 16-colour graphics mode. It is a plain in-memory model; a backend only shows
// it (SDL) or keeps it for snapshots (headless).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace kifuban {

enum class VideoMode : std::uint8_t { Text80, Text40, Graphics };

inline constexpr int TextRows = 25;
inline constexpr int MaxColumns = 80;

struct TextCell {
    std::uint8_t code = ' ';
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-7
    bool blink = false;
    bool operator==(const TextCell&) const = default;
};

class Screen {
  public:
    Screen();

    // Mode switches clear the screen and home the cursor.
    void setTextMode(int columns);  // 40 or 80
    void setGraphicsMode();
    // Keeps the mode (a text mode keeps its width) and clears it.
    void selectTextMode() { setTextMode(columns_); }
    // Clears to the current background and homes the cursor.
    void clearScreen();

    // Row 1-25, column 1-80 (or 1-40).
    void locate(int row, int column);
    // Foreground 0-15, plus 16 to blink; background 0-7 (taken modulo 8).
    void setColour(int foreground, int background);
    void showCursor(bool on) { touch(), cursorVisible_ = on; }

    // Prints at the cursor without a line end. A text that does not fit on the rest of its row
    // but fits on a row starts at column 1 of the next row. One cell per byte; code 0 shows
    // blank.
    void printText(std::string_view text);
    void newLine();
    // A blank or "-", the digits, one trailing blank.
    void printNumber(int n);

    // Drawing, in graphics mode; clipped at the edges. Calls in a text mode are ignored.
    void line(int x1, int y1, int x2, int y2, int colour);
    void box(int x1, int y1, int x2, int y2, int colour);
    void filledBox(int x1, int y1, int x2, int y2, int colour);
    void ellipse(int x, int y, int r, int colour, double aspect = DefaultAspect);
    void arc(int x, int y, int r, int colour, double startAngle, double endAngle,
             double aspect = DefaultAspect);
    void floodFill(int x, int y, int paintColour, int borderColour);
    SavedImage copyImage(int x1, int y1, int x2, int y2) const;
    void putImage(int x, int y, const SavedImage& image);

    VideoMode mode() const { return mode_; }
    int columns() const { return columns_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    // Row 1-25, column 1-columns(). In graphics mode: the last character printed into each
    // cell of the 80 x 25 grid since the mode was set, with its colour.
    const TextCell& cell(int row, int column) const;
    // The graphics picture (meaningful in graphics mode).
    const Picture& picture() const { return picture_; }
    // Rises with every change, so a backend can tell when to present again.
    std::uint64_t changeCount() const { return changes_; }

  private:
    void touch() { ++changes_; }
    // False in a text mode, where drawing calls are ignored; else marks the screen changed.
    bool startDrawing();
    void putChar(std::uint8_t code);
    void advance();
    void clearCells();

    VideoMode mode_ = VideoMode::Text80;
    int columns_ = 80;
    int row_ = 1;
    int column_ = 1;
    int fg_ = 7;
    int bg_ = 0;
    bool cursorVisible_ = false;
    std::array<std::array<TextCell, MaxColumns>, TextRows> cells_{};
    Picture picture_;
    std::uint64_t changes_ = 0;
};

// Prints text at row and column in foreground on background, in either mode. Through
// string_view, so NUL bytes (a never-written index slot) keep their cells.
void printAt(Screen& screen, int row, int column, int foreground, int background,
             std::string_view text);

// The display as the program found it at start: a text mode with its colours and cursor.
// The backends put it back when the program ends, as a PC program leaves the screen to DOS.
struct StartDisplay {
    int columns = 80;
    int foreground = 7;
    int background = 0;
    bool cursorVisible = false;
};
// The state to put back later; the screen must be in a text mode.
StartDisplay startDisplay(const Screen& screen);
// Sets the text mode found at start (clearing the screen) with its colours and cursor.
void restoreStartDisplay(Screen& screen, const StartDisplay& found);

// Renders what the user sees into a 640 x 350 picture of colour numbers. In text modes the
// glyphs come from the EGA face (40-column cells twice as wide); blinking cells and the
// cursor underline show only while blinkVisible is true.
void renderScreen(const Screen& screen, bool blinkVisible, Picture& out);

// A rectangle of picture pixels, corners included.
struct PictureArea {
    int x1 = 0;
    int y1 = 0;
    int x2 = ScreenWidth - 1;
    int y2 = ScreenHeight - 1;
    bool operator==(const PictureArea&) const = default;
};

// A text cell's place, row and column counted from 1.
struct CellPlace {
    int row = 1;
    int column = 1;
};

// The cells that blink: blinking cells and the cursor's, in reading order; none in graphics
// mode.
std::vector<CellPlace> blinkingCells(const Screen& screen);

// Renders again only the given cells of those that blink (blinkingCells() of this screen),
// into a picture that holds this screen rendered in either phase. Returns the area drawn, or
// nullopt when there are none.
std::optional<PictureArea> renderCellsAgain(const Screen& screen,
                                            const std::vector<CellPlace>& cells, bool blinkVisible,
                                            Picture& out);
// The same for all the cells that blink.
std::optional<PictureArea> renderBlinkingCells(const Screen& screen, bool blinkVisible,
                                               Picture& out);

}  // namespace kifuban
