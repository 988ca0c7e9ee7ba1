// Scales the 640 x 350 picture of colour numbers to any size of 32-bit pixels, by area:
// each output pixel takes the colours of the picture pixels it covers in proportion. At the
// window sizes of a 4:3 monitor the scale is never a whole number horizontally (the picture's
// pixels are not square), and nearest sampling would make pixel columns one or two screen
// pixels wide at random; area scaling keeps every column the same width and softens only
// the edges between pixels.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/picture.h"

namespace kifuban::sdl {

// A rectangle of output pixels, corners included; firstRow is -1 when there is none.
struct ScaledArea {
    int firstRow = -1;
    int lastRow = -1;
    int firstColumn = -1;
    int lastColumn = -1;
};

// Output rows, first and last: a strip of the output.
struct OutputBand {
    int first = 0;
    int last = INT_MAX;
};

class PictureScaler {
  public:
    // The output size in pixels, at least 1 x 1.
    void resize(int width, int height);

    // Writes the scaled picture; palette gives the 16 colours as 32-bit pixels whose four
    // channels are bytes (any 8888 order); pitch in pixels. Only picture rows firstRow to
    // lastRow are taken as changed since the last call (all of them after a resize or a new
    // palette); the output rows written are returned, first and last.
    std::pair<int, int> scale(const Picture& picture, const std::array<std::uint32_t, 16>& palette,
                              std::uint32_t* out, int pitchPixels, int firstRow = 0,
                              int lastRow = ScreenHeight - 1);
    // The same for the picture columns firstColumn to lastColumn of those rows only (as for
    // a blinking prompt); returns the output pixels written. With a band, only the output
    // rows band.first to band.last are written, and `out` holds row band.first: a frame can
    // be scaled a strip at a time through a buffer of a few rows.
    ScaledArea scaleArea(const Picture& picture, const std::array<std::uint32_t, 16>& palette,
                         std::uint32_t* out, int pitchPixels, int firstRow, int lastRow,
                         int firstColumn, int lastColumn, OutputBand band = {});
    // The output rows that picture rows firstRow to lastRow reach, first and last ({-1, -1}
    // for none).
    std::pair<int, int> outputRows(int firstRow, int lastRow) const {
        return covering(rows_, firstRow, lastRow);
    }
    // Whether the next call writes the whole picture whatever it is asked for: nothing was
    // written since the last resize, or the palette differs from the last one.
    bool redrawsAll(const std::array<std::uint32_t, 16>& palette) const {
        return fresh_ || palette != palette_;
    }

  private:
    // An output pixel blends source pixel `index` with `index + 1`, weight/16 of the latter.
    struct Tap {
        std::uint16_t index;
        std::uint8_t weight;
    };
    static std::vector<Tap> taps(int outputSize, int sourceSize);
    // The output pixels that take any of the source pixels first to last, first and last.
    static std::pair<int, int> covering(const std::vector<Tap>& taps, int first, int last);

    int width_ = 0;
    int height_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Two picture rows scaled across to width_, while a call works down the output: keeping
    // every row would cost the window's width times 350 pixels for as long as it is open.
    std::array<std::vector<std::uint32_t>, 2> scaledRows_;
    std::array<std::uint32_t, 16> palette_{};  // the palette of the last output written
    bool fresh_ = true;                        // nothing written since the last resize
};

}  // namespace kifuban::sdl
