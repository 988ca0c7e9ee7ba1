// The program's icon, cut from the board screen: the upper left corner with its star point
// and a few stones, scaled down so that the grid squares stay square.
#include "board/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "board/board.h"
#include "board/stones.h"
#include "platform/colours.h"
#include "platform/screen.h"

namespace kifuban {

namespace {

// The corner cut out: columns and rows 1 to 4 with whole stones on them. The height is the
// width times 350 / 480, so that the cut, shown in the screen's 4:3 shape, is square.
constexpr int CutWidth = 110;
constexpr double CutHeight = CutWidth * 350.0 / 480.0;

struct IconStone {
    BoardPoint point;
    int colour;
};
constexpr std::array<IconStone, 4> IconStones{{
    {{3, 3}, Black},
    {{4, 3}, White},
    {{3, 4}, White},
    {{2, 4}, Black},
}};

void placeStone(Screen& screen, BoardPoint point, int colour) {
    drawStone(screen, pixelOfPoint(point), colour);
}

// How much of the source pixel [p, p + 1) lies in [from, to).
double overlap(int p, double from, double to) {
    return std::max(0.0, std::min(to, p + 1.0) - std::max(from, static_cast<double>(p)));
}

std::uint8_t channel(double sum) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
}

}  // namespace

RgbaImage drawProgramIcon(int size) {
    if (size < 1)
        throw std::invalid_argument("icon size must be 1 or more");
    Screen screen;
    drawEmptyBoard(screen);
    for (const IconStone& stone : IconStones)
        placeStone(screen, stone.point, stone.colour);
    const Picture& picture = screen.picture();

    RgbaImage icon{size, size,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(size) *
                                              static_cast<std::size_t>(size))};
    const double stepX = CutWidth / static_cast<double>(size);
    const double stepY = CutHeight / static_cast<double>(size);
    for (int oy = 0; oy < size; ++oy) {
        const double y0 = oy * stepY, y1 = y0 + stepY;
        for (int ox = 0; ox < size; ++ox) {
            const double x0 = ox * stepX, x1 = x0 + stepX;
            double r = 0, g = 0, b = 0, area = 0;
            for (int y = static_cast<int>(y0); y < y1; ++y) {
                const double wy = overlap(y, y0, y1);
                for (int x = static_cast<int>(x0); x < x1; ++x) {
                    const double w = wy * overlap(x, x0, x1);
                    const Rgb c = DefaultPalette[picture.at(x, y)];
                    r += w * c.r;
                    g += w * c.g;
                    b += w * c.b;
                    area += w;
                }
            }
            icon.pixels[static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(ox)] =
                static_cast<std::uint32_t>(channel(r / area)) << 24 |
                static_cast<std::uint32_t>(channel(g / area)) << 16 |
                static_cast<std::uint32_t>(channel(b / area)) << 8 | 0xFFu;
        }
    }
    return icon;
}

}  // namespace kifuban
