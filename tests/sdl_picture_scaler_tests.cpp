// Area scaling of the 640 x 350 picture into the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/picture_scaler.h"

namespace kifuban::sdl {
namespace {

// Grey levels make blends easy to read: colour n is n * 16 in every channel.
std::array<std::uint32_t, 16> greys() {
    // Colour 9 is 9 * 16 = 144, or 0xFF909090, and the brightest, colour 15, is 240 rather than
    // 255. The top byte is 0xFF in each entry, so a pixel of 0 in a buffer can't have come from
    // this palette.
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (i * 16) * 0x010101u;
    return palette;
}

// A scaled frame, stored row after row without padding, so its width is also the row length handed
// to the scaler.
struct Output {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Scales picture rows firstRow to lastRow, both included, and returns the frame. The scaler
// belongs to the caller, so a test can carry one scaler through several frames or take a fresh
// one.
Output scaled(PictureScaler& scaler, const Picture& picture, int width, int height,
              int firstRow = 0, int lastRow = ScreenHeight - 1, Output* reuse = nullptr) {
    // With reuse the frame starts as a copy of an earlier one, and pixels that a partial scale
    // leaves alone keep their old values. The earlier frame must have the same width and height,
    // since its buffer is taken as it is.
    Output out =
        reuse != nullptr
            ? *reuse
            : Output{width, height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0)};
    // The size has to be set first: scale is told the row length but not the height.
    scaler.resize(width, height);
    scaler.scale(picture, greys(), out.pixels.data(), width, firstRow, lastRow);
    return out;
}

TEST(PictureScaler, WholeMultiplesAreSharpCopies) {
    Picture picture;
    // Each column gets one pixel, 7 rows below the last one and wrapping at 350: column 51 has
    // colour 3 in row 357 % 350 = 7. Neighbours mostly differ, so a blend or a shift by one shows
    // up.
    for (int x = 0; x < ScreenWidth; ++x)
        picture.set(x, (x * 7) % ScreenHeight, x % 16);
    PictureScaler scaler;
    const Output out = scaled(scaler, picture, 2 * ScreenWidth, 2 * ScreenHeight);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Whole division finds the source pixel: output (5, 3) must be exactly picture (2, 1).
            ASSERT_EQ(out.at(x, y), greys()[picture.at(x / 2, y / 2)]) << x << "," << y;
        }
    }
}

TEST(PictureScaler, EveryPictureColumnGetsTheSameWidthIn933Pixels) {
    // One bright column on black: its light across a scaled row adds up to 933 / 640 pixels
    // wherever it stands, where nearest sampling would give 1 or 2.
    PictureScaler scaler;
    for (const int column : {0, 1, 100, 321, 638}) {
        Picture picture;
        for (int y = 0; y < ScreenHeight; ++y)
            picture.set(column, y, 15);
        // Doubling the height leaves the rows unblended, and the column is lit from top to bottom,
        // so any row would do for the sum.
        const Output out = scaled(scaler, picture, 933, 700);
        double light = 0;
        // A fully lit pixel counts as 1, because colour 15 is 240 in each channel; the lowest
        // channel is enough for a grey.
        for (int x = 0; x < out.width; ++x)
            light += static_cast<double>(out.at(x, 10) & 0xFFu) / 240.0;
        // The sum should be about 1.458. The tolerance of 1/16 allows for rounding in the blended
        // pixels but is far too small to let 1 or 2 pass.
        EXPECT_NEAR(light, 933.0 / 640.0, 1.0 / 16 + 1e-9) << "column " << column;
    }
}

TEST(PictureScaler, AnEvenColourStaysEven) {
    Picture picture;
    picture.fill(9);
    PictureScaler scaler;
    // This size shrinks the width and stretches the height, so blending happens both ways. The
    // weights must add up exactly, or 144 would come out as 143 or 145 in places.
    const Output out = scaled(scaler, picture, 517, 411);
    for (const std::uint32_t pixel : out.pixels)
        ASSERT_EQ(pixel, greys()[9]);
}

TEST(PictureScaler, RedrawingChangedRowsGivesTheSameAsAFullRedraw) {
    Picture before;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x)
            before.set(x, y, (x / 3 + y / 5) % 16);
    }
    Picture after = before;
    for (int y = 252; y <= 265; ++y) {
        for (int x = 360; x < 380; ++x)
            after.set(x, y, 14);
    }
    // The heights are 2, 1.5 and about 3.09 times the picture's, so the edges of the changed band
    // fall on output row borders in the first size and can fall inside rows in the others.
    for (const auto& [width, height] :
         {std::pair{933, 700}, std::pair{700, 525}, std::pair{1440, 1080}}) {
        PictureScaler partial;
        Output out = scaled(partial, before, width, height);
        // The same scaler draws the 14 changed rows over its earlier frame. Comparing the whole
        // frame then finds both stale rows at the band's edges and damage outside it.
        out = scaled(partial, after, width, height, 252, 265, &out);
        PictureScaler full;
        EXPECT_EQ(out.pixels, scaled(full, after, width, height).pixels) << width << "x" << height;
    }
}

TEST(PictureScaler, AnAreaUpdatesJustTheOutputPixelsItCoversAsAWholeScaleWould) {
    constexpr int Width = 933;
    constexpr int Height = 700;
    Picture before;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x)
            before.set(x, y, (x / 3 + y / 5) % 16);
    }
    Picture after = before;
    // A blinking prompt: one 8 x 14 cell changes.
    for (int y = 154; y < 168; ++y) {
        // 15 - c never equals c for a whole number, so every pixel of the cell really changes.
        for (int x = 400; x < 408; ++x)
            after.set(x, y, 15 - before.at(x, y));
    }
    PictureScaler scaler;
    Output out = scaled(scaler, before, Width, Height);
    // The scaler and buffer still hold the earlier frame's size and pixels; rows and columns are
    // given with both ends included.
    const ScaledArea area =
        scaler.scaleArea(after, greys(), out.pixels.data(), Width, 154, 167, 400, 407);
    PictureScaler fresh;
    const Output expected = scaled(fresh, after, Width, Height);
    EXPECT_EQ(out.pixels, expected.pixels);
    // The area written is about the cell's size, not whole rows.
    ASSERT_GE(area.firstRow, 0);
    // The cell starts at 400 * 933 / 640 = 583 and its last full column is 594 - 1 = 593, so the
    // area must reach at least that far on both sides.
    EXPECT_LE(area.firstColumn, 400 * Width / ScreenWidth);
    EXPECT_GE(area.lastColumn, 408 * Width / ScreenWidth - 1);
    // The cell is about 12 columns by 28 rows in the output, and the limits leave a few more for
    // blended edges.
    EXPECT_LT(area.lastColumn - area.firstColumn, 16);
    EXPECT_LT(area.lastRow - area.firstRow, 32);
}

// The output rows a band of picture rows reaches are exactly those that show any of it.
TEST(PictureScaler, OutputRowsAreTheRowsThatShowTheBand) {
    // The heights cover enlarging, the picture's own size and shrinking, where one output row
    // mixes several picture rows.
    for (const int height : {1080, 700, 525, 350, 349, 240, 100}) {
        for (const auto& [first, last] :
             {std::pair{0, 0}, std::pair{0, 349}, std::pair{154, 167}, std::pair{200, 200},
              std::pair{349, 349}, std::pair{1, 2}}) {
            Picture band;
            for (int y = first; y <= last; ++y) {
                for (int x = 0; x < ScreenWidth; ++x)
                    band.set(x, y, 15);
            }
            PictureScaler scaler;
            // The band runs across the full width, so 8 columns are enough and any of them shows
            // the same rows.
            const Output out = scaled(scaler, band, 8, height);
            int shownFirst = -1;
            int shownLast = -1;
            for (int y = 0; y < height; ++y) {
                // Any trace of the band counts, however faint, but a row whose share rounds to
                // black does not. outputRows has to agree with the rounded pixels.
                if (out.at(3, y) != greys()[0]) {
                    shownFirst = shownFirst < 0 ? y : shownFirst;
                    shownLast = y;
                }
            }
            EXPECT_EQ(scaler.outputRows(first, last), std::pair(shownFirst, shownLast))
                << height << " rows, picture rows " << first << " to " << last;
        }
    }
}

// A frame sent a strip at a time through a buffer of a few rows: the strips put together are
// the whole scale, for strips that cut through blended rows and for an area's strips alone.
TEST(PictureScaler, StripsThroughASmallBufferMakeTheWholeScale) {
    Picture picture;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x)
            picture.set(x, y, (x / 3 + y / 5 + x * y) % 16);
    }
    struct Case {
        int width, height, stripRows, firstRow, lastRow;
    };
    for (const Case c :
         {Case{933, 700, 35, 0, ScreenHeight - 1}, Case{700, 525, 7, 0, 349},
          Case{1440, 1080, 22, 0, 349}, Case{933, 700, 1, 154, 167}, Case{700, 525, 3, 100, 101}}) {
        PictureScaler whole;
        const Output expected = scaled(whole, picture, c.width, c.height);
        PictureScaler scaler;
        scaler.resize(c.width, c.height);
        // The temporary vector lives until the end of the statement, long enough for the call, and
        // its pixels are thrown away.
        scaler.scale(picture, greys(), std::vector<std::uint32_t>(expected.pixels.size()).data(),
                     c.width);  // no longer fresh: the area alone is scaled from here on
        std::vector<std::uint32_t> strip(static_cast<std::size_t>(c.width * c.stripRows));
        Output assembled{c.width, c.height, std::vector<std::uint32_t>(expected.pixels.size(), 0)};
        const auto [firstOut, lastOut] = scaler.outputRows(c.firstRow, c.lastRow);
        ASSERT_GE(firstOut, 0);
        for (int first = firstOut; first <= lastOut; first += c.stripRows) {
            // The last strip may be short: 1080 rows in strips of 22 leave rows 1078 and 1079 for
            // the fiftieth.
            const int last = std::min(first + c.stripRows - 1, lastOut);
            // The final pair limits the output rows, and row first is written at the start of the
            // strip buffer, not at its place in the frame.
            const ScaledArea area =
                scaler.scaleArea(picture, greys(), strip.data(), c.width, c.firstRow, c.lastRow, 0,
                                 ScreenWidth - 1, {first, last});
            // The returned rows are counted in the whole frame, though the buffer holds just the
            // strip.
            ASSERT_EQ(area.firstRow, first);
            ASSERT_EQ(area.lastRow, last);
            std::copy_n(strip.begin(), static_cast<std::size_t>((last - first + 1) * c.width),
                        assembled.pixels.begin() + static_cast<std::ptrdiff_t>(first * c.width));
        }
        for (int y = 0; y < c.height; ++y) {
            // Rows outside the area were never copied and must still be 0, which no palette colour
            // equals.
            const bool inside = y >= firstOut && y <= lastOut;
            for (int x = 0; x < c.width; x += 7) {
                ASSERT_EQ(assembled.at(x, y), inside ? expected.at(x, y) : 0u)
                    << c.width << "x" << c.height << " strips of " << c.stripRows << " at " << x
                    << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kifuban::sdl
