// The window's icon: the program's true-colour image handed to SDL channel for channel.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kifuban::sdl
