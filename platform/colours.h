// The sixteen colour numbers of the PC display and their default palette.
#pragma once

#include <array>
#include <cstdint>

namespace kifuban {

enum Colour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

// A text foreground of Blink + colour blinks.
inline constexpr int Blink = 16;

struct Rgb {
    std::uint8_t r, g, b;
};

// The CGA/EGA default palette; never changed by the program.
inline constexpr std::array<Rgb, 16> DefaultPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace kifuban
