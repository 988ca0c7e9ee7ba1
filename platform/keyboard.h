// The keyboard as the PC delivers it: a character, or for keys without one a NUL and a scan
// code. Typed-ahead keys wait in order and are never discarded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kifuban {

class Screen;

struct Key {
    std::uint8_t ch = 0;    // the character in code page 437; 0 for a key without one
    std::uint8_t scan = 0;  // the scan code when ch is 0
    // The keyboard's own repeat of a key held down, not a press: a screen where one press
    // does one lasting thing (a stone) may leave it alone.
    bool repeat = false;
    // A character typed on the numeric keypad (with Num Lock on, its digits and point), as
    // against the same character of the main keyboard.
    bool keypad = false;
    bool operator==(const Key&) const = default;
};

// The characters of the keys the screens name.
inline constexpr char BsChar = 8;
inline constexpr char TabChar = 9;
inline constexpr char CrChar = 13;
inline constexpr char LfChar = 10;
inline constexpr char EscChar = 27;

namespace scan {
inline constexpr std::uint8_t Up = 72, Down = 80, Left = 75, Right = 77;
inline constexpr std::uint8_t Home = 71, PgUp = 73, End = 79, PgDn = 81, Ins = 82, Del = 83;
inline constexpr std::uint8_t F1 = 59;  // F1-F10 are 59-68
// Not a key of the keyboard: a file dropped on the window, delivered in its place among the
// keys; takeDroppedFile() names it.
inline constexpr std::uint8_t FileDropped = 0xFE;
}  // namespace scan

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Blocks until a key is there and takes it. The backend shows the screen while it waits.
    virtual Key waitKey() = 0;
    // Takes a waiting key, if any, without blocking.
    virtual std::optional<Key> pollKey() = 0;
    // The path of the file dropped on the window, when the key just taken was
    // scan::FileDropped; nothing otherwise.
    virtual std::optional<std::string> droppedFile() const { return std::nullopt; }
};

// One key, no echo; a key without a character gives NUL (its scan code is dropped).
std::uint8_t readKey(Keyboard& keyboard);

// One line with echo at the cursor in the current colours, at most 255 characters.
// Backspace and left arrow delete the last character, ESC deletes everything typed, Enter
// ends the line; no "?" is shown. A TAB is taken as typed (and echoed as a blank); other
// control characters are not taken.
std::string readLine(Keyboard& keyboard, Screen& screen);

}  // namespace kifuban
