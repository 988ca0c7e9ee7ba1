// The 8 x 14 pictures of the 256 code page 437 characters, from the EGA face.
#pragma once

#include <array>
#include <cstdint>

namespace kifuban {

inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 14;

// One byte per pixel row, top row first; bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, CellHeight>;

const std::array<Glyph, 256>& cp437Glyphs();

}  // namespace kifuban
