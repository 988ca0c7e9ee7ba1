// The window's icon: the program's true-colour image handed to SDL channel for channel; and
// where the picture lies in windows of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/sdl_display.h"

namespace kifuban::sdl {
namespace {

TEST(WindowIcon, KeepsEveryPixelAndItsChannels) {
    RgbaImage icon;
    icon.width = 3;
    icon.height = 2;
    icon.pixels = {0xFF000080u, 0x00FF00FFu, 0x0000FF00u, 0x12345678u, 0xFFFFFFFFu, 0x00000000u};
    SDL_Surface* surface = makeIconSurface(icon);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t want = icon.pixels[static_cast<std::size_t>(y * 3 + x)];
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            EXPECT_EQ(r, want >> 24) << x << "," << y;
            EXPECT_EQ(g, (want >> 16) & 0xFF) << x << "," << y;
            EXPECT_EQ(b, (want >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(a, want & 0xFF) << x << "," << y;
        }
    }
    SDL_FreeSurface(surface);
}

TEST(WindowIcon, NoneForAnEmptyOrMalformedImage) {
    EXPECT_EQ(makeIconSurface(RgbaImage{}), nullptr);
    RgbaImage wrong;
    wrong.width = 4;
    wrong.height = 4;
    wrong.pixels.assign(15, 0);  // one short
    EXPECT_EQ(makeIconSurface(wrong), nullptr);
}

struct LetterboxCase {
    int windowWidth, windowHeight;
    SDL_Rect picture;
};

TEST(Letterbox, WholeRowsWhereTheWindowAllowsThem) {
    const LetterboxCase cases[] = {
        {933, 700, {0, 0, 933, 700}},      // the first window: 350 rows twice over
        {934, 700, {0, 0, 933, 700}},      // a pixel wider: the same picture, centred
        {2000, 745, {533, 22, 933, 700}},  // a little taller than 700: drawn 700 high
        {900, 360, {216, 5, 467, 350}},    // the wide window of the window script
        {1400, 1050, {0, 0, 1400, 1050}},  // three times the rows
        {1024, 768, {0, 0, 1024, 768}},    // too far from 700 to give up the rest
        {640, 480, {0, 0, 640, 480}},
        {700, 2000, {0, 737, 700, 525}},  // tall: the width decides
        {1, 1, {0, 0, 1, 1}},
    };
    for (const LetterboxCase& c : cases) {
        const SDL_Rect got = letterbox(c.windowWidth, c.windowHeight);
        EXPECT_TRUE(got.x == c.picture.x && got.y == c.picture.y && got.w == c.picture.w &&
                    got.h == c.picture.h)
            << c.windowWidth << "x" << c.windowHeight << ": got " << got.w << "x" << got.h << "+"
            << got.x << "+" << got.y;
    }
}

TEST(Letterbox, AlwaysInsideTheWindowAndFourByThreeToAPixel) {
    for (int w = 1; w <= 2100; w += 7) {
        for (int h = 1; h <= 1600; h += 11) {
            const SDL_Rect r = letterbox(w, h);
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << w << "x" << h;
            // The width is the height's 4:3 width rounded, unless a window one pixel wide
            // leaves no choice.
            if (r.w > 1) {
                ASSERT_LE(std::abs(3 * r.w - 4 * r.h), 2) << w << "x" << h;
            }
            // At most a sixteenth of the largest 4:3 picture's height is given up.
            const double largest = std::min<double>(h, w * 3.0 / 4);
            ASSERT_GE(r.h + 1, largest * 15 / 16) << w << "x" << h;
            // Which is given up only for whole rows.
            if (r.h + 1 < largest) {
                ASSERT_EQ(r.h % 350, 0) << w << "x" << h;
            }
        }
    }
}

}  // namespace
}  // namespace kifuban::sdl
