// Constant texts and glyphs shared by the screens, and the border frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/colours.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace kifuban {

class Screen;

inline constexpr char PromptEscExit[] = " Press ESC to exit this function ";
inline constexpr char PromptAnyKey[] = " Press any key to continue ";

// Code page 437 line-drawing characters.
namespace BoxGlyphs {
inline constexpr char TopLeft[] = "\xDA";
inline constexpr char TopRight[] = "\xBF";
inline constexpr char BottomLeft[] = "\xC0";
inline constexpr char BottomRight[] = "\xD9";
inline constexpr char Vertical[] = "\xB3";
}  // namespace BoxGlyphs
inline constexpr char HorizontalLine = '\xC4';
inline constexpr char FullBlock = '\xDB';
inline constexpr char UpperHalfBlock = '\xDF';
inline constexpr char LowerHalfBlock = '\xDC';

// A solid frame in the given colour around rows 1-23, columns 1-79 of the 80-column text
// screen: two columns wide at the sides, one row at top and bottom. The colours stay set.
void drawBorderFrame(Screen& screen, int colour);
// A frame of full blocks in foreground on background from (top, left) to (bottom, right):
// one row at top and bottom, two columns at the sides.
void drawBlockFrame(Screen& screen, int top, int left, int bottom, int right, int foreground,
                    int background);
// The corners and the upright sides of a line-drawn box from (top, left) to (bottom, right);
// the caller draws the top and bottom lines, which differ from box to box.
void drawBoxCornersAndSides(Screen& screen, int top, int left, int bottom, int right, int colour);

}  // namespace kifuban
