// The program's icon: every size asked for, opaque, and showing the board's own colours with
// a black and a white stone where the corner of the board has them.
#include "board/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "board/board.h"
#include "platform/colours.h"

namespace kifuban {
namespace {

struct Channels {
    int r, g, b, a;
};

// The icon's pixel over board-screen pixel (x, y): the corner is 110 pixels wide and, seen in
// the 4:3 shape, as high.
Channels over(const RgbaImage& icon, BoardPixel p) {
    const double height = 110 * 350.0 / 480.0;
    const int ox = static_cast<int>((p.x + 0.5) * icon.width / 110.0);
    const int oy = static_cast<int>((p.y + 0.5) * icon.height / height);
    const std::uint32_t v = icon.pixels.at(static_cast<std::size_t>(oy * icon.width + ox));
    return {static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 255),
            static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

int brightness(Channels c) {
    return c.r + c.g + c.b;
}

TEST(ProgramIcon, EachSizeIsSquareOpaqueAndShowsTheBoardAndBothStones) {
    const Rgb board = DefaultPalette[12];
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const RgbaImage icon = drawProgramIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
        for (const std::uint32_t p : icon.pixels)
            ASSERT_EQ(p & 255, 255u) << size;

        // Between the grid lines of the first square: the board colour itself.
        const Channels surface = over(icon, {22, 19});
        EXPECT_EQ(surface.r, board.r) << size;
        EXPECT_EQ(surface.g, board.g) << size;
        EXPECT_EQ(surface.b, board.b) << size;
        // The black stone on the 3-3 point and the white one beside it.
        EXPECT_LT(brightness(over(icon, pixelOfPoint({3, 3}))), 120) << size;
        EXPECT_GT(brightness(over(icon, pixelOfPoint({4, 3}))), 600) << size;
    }
}

TEST(ProgramIcon, LargeSizesShowTheGridLines) {
    const RgbaImage icon = drawProgramIcon(256);
    // Column 2's line, half-way down the first square, against the surface beside it.
    EXPECT_LT(brightness(over(icon, {35, 19})), brightness(over(icon, {30, 19})) - 200);
}

TEST(ProgramIcon, ASizeBelowOneIsRefused) {
    EXPECT_THROW(drawProgramIcon(0), std::invalid_argument);
    EXPECT_THROW(drawProgramIcon(-4), std::invalid_argument);
}

}  // namespace
}  // namespace kifuban
