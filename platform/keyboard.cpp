// Key reading built on the backend's key wait.
#include "platform/keyboard.h"

#include <string_view>

#include "platform/screen.h"

namespace kifuban {

std::uint8_t readKey(Keyboard& keyboard) {
    return keyboard.waitKey().ch;
}

std::string readLine(Keyboard& keyboard, Screen& screen) {
    constexpr std::size_t MaxLength = 255;
    std::string line;
    const int startRow = screen.cursorRow();
    const int startColumn = screen.cursorColumn();
    // Echo goes one character at a time, so the line runs on across the row end exactly as
    // it was typed; printing it as one text would move a long line to the next row. A TAB is
    // kept in the line as typed and shows as one blank, so that every character of the line
    // holds one cell and deleting it takes back exactly that cell.
    auto echo = [&screen](std::string_view text) {
        for (char ch : text) {
            const char shown = ch == TabChar ? ' ' : ch;
            screen.printText(std::string_view(&shown, 1));
        }
    };
    auto redraw = [&](std::size_t erased) {
        screen.locate(startRow, startColumn);
        echo(line);
        const int row = screen.cursorRow();
        const int column = screen.cursorColumn();
        echo(std::string(erased, ' '));
        screen.locate(row, column);
    };
    for (;;) {
        const Key key = keyboard.waitKey();
        if (key.ch == CrChar)
            return line;
        const bool erase = key.ch == BsChar || (key.ch == 0 && key.scan == scan::Left);
        if (erase) {
            if (!line.empty()) {
                line.pop_back();
                redraw(1);
            }
        } else if (key.ch == EscChar) {
            const std::size_t erased = line.size();
            line.clear();
            redraw(erased);
        } else if ((key.ch >= 32 || key.ch == static_cast<std::uint8_t>(TabChar)) &&
                   line.size() < MaxLength) {
            line.push_back(static_cast<char>(key.ch));
            echo(std::string(1, static_cast<char>(key.ch)));
        }
    }
}

}  // namespace kifuban
