// Area scaling with 16 blend levels, done as two passes: rows across, then down.
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace kifuban::sdl {

namespace {

constexpr std::uint32_t Levels = 16;

// Blends two pixels channel by channel; w is b's share in sixteenths.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    if (w == 0 || a == b)
        return a;
    constexpr std::uint32_t Mask = 0x00FF00FFu;
    const std::uint32_t lo = (((a & Mask) * (Levels - w) + (b & Mask) * w) >> 4) & Mask;
    const std::uint32_t hi =
        ((((a >> 8) & Mask) * (Levels - w) + ((b >> 8) & Mask) * w) >> 4) & Mask;
    return lo | hi << 8;
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::taps(int outputSize, int sourceSize) {
    // Positions in units of 1/outputSize of a source pixel, so all arithmetic is exact.
    std::vector<Tap> result(static_cast<std::size_t>(outputSize));
    for (int i = 0; i < outputSize; ++i) {
        const long start = static_cast<long>(i) * sourceSize;
        const long end = start + sourceSize;
        const long first = start / outputSize;
        const long boundary = (first + 1) * outputSize;
        std::uint32_t weight = 0;
        if (end > boundary && first + 1 < sourceSize) {
            // The share of the next source pixel in this output pixel, rounded.
            const long covered = std::min<long>(end - boundary, outputSize);
            weight =
                static_cast<std::uint32_t>((covered * Levels * 2 + sourceSize) / (2 * sourceSize));
            weight = std::min(weight, Levels);
        }
        result[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(first),
                                               static_cast<std::uint8_t>(weight)};
    }
    return result;
}

void PictureScaler::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    columns_ = taps(width, ScreenWidth);
    rows_ = taps(height, ScreenHeight);
    for (std::vector<std::uint32_t>& row : scaledRows_)
        row.assign(static_cast<std::size_t>(width), 0);
    fresh_ = true;
}

std::pair<int, int> PictureScaler::covering(const std::vector<Tap>& taps, int first, int last) {
    // Both the first and the last source pixel an output pixel takes grow with the output
    // pixel, so the output pixels that take any of first to last are one run, found by
    // halving: a blink looks up its few pixels among the window's hundreds twice a second.
    const auto upper = [](const Tap& tap) { return tap.weight == 0 ? tap.index : tap.index + 1; };
    const auto begin = std::partition_point(taps.begin(), taps.end(),
                                            [&](const Tap& tap) { return upper(tap) < first; });
    const auto end =
        std::partition_point(begin, taps.end(), [&](const Tap& tap) { return tap.index <= last; });
    if (begin == end)
        return {-1, -1};
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin()) - 1};
}

std::pair<int, int> PictureScaler::scale(const Picture& picture,
                                         const std::array<std::uint32_t, 16>& palette,
                                         std::uint32_t* out, int pitchPixels, int firstRow,
                                         int lastRow) {
    const ScaledArea area =
        scaleArea(picture, palette, out, pitchPixels, firstRow, lastRow, 0, ScreenWidth - 1);
    return {area.firstRow, area.lastRow};
}

ScaledArea PictureScaler::scaleArea(const Picture& picture,
                                    const std::array<std::uint32_t, 16>& palette,
                                    std::uint32_t* out, int pitchPixels, int firstRow, int lastRow,
                                    int firstColumn, int lastColumn, OutputBand band) {
    if (fresh_ || palette != palette_) {
        firstRow = 0;
        lastRow = ScreenHeight - 1;
        firstColumn = 0;
        lastColumn = ScreenWidth - 1;
        fresh_ = false;
        palette_ = palette;
    }
    firstRow = std::clamp(firstRow, 0, ScreenHeight - 1);
    lastRow = std::clamp(lastRow, firstRow, ScreenHeight - 1);
    firstColumn = std::clamp(firstColumn, 0, ScreenWidth - 1);
    lastColumn = std::clamp(lastColumn, firstColumn, ScreenWidth - 1);
    const auto [fromX, toX] = covering(columns_, firstColumn, lastColumn);
    if (fromX < 0)
        return {};
    const auto x0 = static_cast<std::size_t>(fromX);
    const auto x1 = static_cast<std::size_t>(toX) + 1;
    // Each output row blends picture rows index and index + 1, scaled across first; rows
    // come in order, so two scaled rows are all that is kept: row r in slot r % 2.
    const std::uint8_t* pixels = picture.pixels().data();
    std::array<int, 2> held{-1, -1};
    const auto scaledRow = [&](int r) -> const std::uint32_t* {
        const auto slot = static_cast<std::size_t>(r % 2);
        std::uint32_t* row = scaledRows_[slot].data();
        if (held[slot] == r)
            return row;
        held[slot] = r;
        const std::uint8_t* source = pixels + static_cast<std::size_t>(r) * ScreenWidth;
        for (std::size_t x = x0; x < x1; ++x) {
            const Tap tap = columns_[x];
            const std::uint32_t a = palette[source[tap.index] & 15u];
            row[x] =
                tap.weight == 0 ? a : blend(a, palette[source[tap.index + 1] & 15u], tap.weight);
        }
        return row;
    };
    int firstOut = -1;
    int lastOut = -1;
    const int bandFirst = std::max(band.first, 0);
    const int bandLast = std::min(band.last, height_ - 1);
    for (int y = bandFirst; y <= bandLast; ++y) {
        const Tap tap = rows_[static_cast<std::size_t>(y)];
        const int upperRow = tap.index;
        const int lowerRow = tap.weight == 0 ? upperRow : upperRow + 1;
        if (lowerRow < firstRow || upperRow > lastRow)
            continue;
        if (firstOut < 0)
            firstOut = y;
        lastOut = y;
        std::uint32_t* target =
            out + static_cast<std::size_t>(y - bandFirst) * static_cast<std::size_t>(pitchPixels);
        const std::uint32_t* upper = scaledRow(upperRow);
        if (tap.weight == 0) {
            std::memcpy(target + x0, upper + x0, (x1 - x0) * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* lower = scaledRow(lowerRow);
            for (std::size_t x = x0; x < x1; ++x)
                target[x] = blend(upper[x], lower[x], tap.weight);
        }
    }
    if (firstOut < 0)
        return {};
    return {firstOut, lastOut, fromX, toX};
}

}  // namespace kifuban::sdl
