// A small true-colour image (the program's icon), independent of the 16-colour screen.
#pragma once

#include <cstdint>
#include <vector>

namespace kifuban {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // Row by row from the top, one 0xRRGGBBAA value per pixel.
    std::vector<std::uint32_t> pixels;
};

}  // namespace kifuban
