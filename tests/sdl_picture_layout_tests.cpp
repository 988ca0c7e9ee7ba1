// Where the picture lies in the window for each shape and scaling, and that integer scaling
// makes every picture pixel a whole block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_display.h"

namespace kifuban::sdl {
namespace {

struct LayoutCase {
    int windowWidth;
    int windowHeight;
    PictureAspect aspect;
    PictureScale scale;
    SDL_Rect picture;
};

constexpr auto FourByThree = PictureAspect::FourByThree;
constexpr auto Square = PictureAspect::Square;
constexpr auto Fit = PictureScale::Fit;
constexpr auto Integer = PictureScale::Integer;

TEST(PictureLayout, EachShapeAndScalingInWindowsOfSeveralSizes) {
    const LayoutCase cases[] = {
        // Fit, 4:3: the largest 4:3 rectangle, its width to the nearest pixel, so that the
        // first window's 700 rows are all whole.
        {933, 700, FourByThree, Fit, {0, 0, 933, 700}},
        {1200, 700, FourByThree, Fit, {133, 0, 933, 700}},
        {800, 800, FourByThree, Fit, {0, 100, 800, 600}},
        // Fit, square pixels: 640:350.
        {1280, 700, Square, Fit, {0, 0, 1280, 700}},
        {933, 700, Square, Fit, {0, 95, 933, 510}},
        {640, 480, Square, Fit, {0, 65, 640, 350}},
        // Integer, square pixels: k x k blocks, the largest k that fits.
        {640, 350, Square, Integer, {0, 0, 640, 350}},
        {933, 700, Square, Integer, {146, 175, 640, 350}},
        {1300, 710, Square, Integer, {10, 5, 1280, 700}},
        {1920, 1080, Square, Integer, {0, 15, 1920, 1050}},
        {2560, 1440, Square, Integer, {0, 20, 2560, 1400}},
        // Integer, 4:3: 1 x 1, 2 x 3, 3 x 4, 4 x 6 blocks, as near 4:3 as whole numbers come.
        {933, 700, FourByThree, Integer, {146, 175, 640, 350}},
        {1280, 1050, FourByThree, Integer, {0, 0, 1280, 1050}},
        {1920, 1080, FourByThree, Integer, {320, 15, 1280, 1050}},
        {1920, 1400, FourByThree, Integer, {0, 0, 1920, 1400}},
        {2560, 1440, FourByThree, Integer, {320, 20, 1920, 1400}},
        {3840, 2160, FourByThree, Integer, {640, 30, 2560, 2100}},
        // Smaller than the picture: scaled down to fit instead.
        {320, 240, FourByThree, Integer, {0, 0, 320, 240}},
        {600, 400, Square, Integer, {0, 36, 600, 328}},
    };
    for (const LayoutCase& c : cases) {
        const SDL_Rect got = pictureLayout(c.windowWidth, c.windowHeight, c.aspect, c.scale);
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.w, got.h}),
                  (std::vector<int>{c.picture.x, c.picture.y, c.picture.w, c.picture.h}))
            << c.windowWidth << "x" << c.windowHeight << " aspect " << static_cast<int>(c.aspect)
            << " scale " << static_cast<int>(c.scale);
    }
}

TEST(PictureLayout, TheFourByThreeBlocksComeAsNearFourByThreeAsWholeNumbersAllow) {
    // Each block a x b against every other of the same width, its shape's distance from
    // 4:3 taken as a ratio (so that too wide and too tall by the same factor are as far).
    const auto distance = [](int a, int b) {
        return std::abs(std::log(640.0 * a / (350.0 * b) / (4.0 / 3.0)));
    };
    for (int a = 1; a <= 8; ++a) {
        const SDL_Point block = integerBlock(ScreenWidth * a, 100'000, FourByThree);
        ASSERT_EQ(block.x, a);
        for (int b = 1; b <= 12; ++b) {
            EXPECT_LE(distance(a, block.y), distance(a, b) + 1e-12)
                << a << " x " << block.y << " against " << a << " x " << b;
        }
    }
}

TEST(PictureLayout, IntegerScalingMakesEveryPicturePixelAWholeBlock) {
    Picture picture;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x)
            picture.set(x, y, static_cast<std::uint8_t>((x * 3 + y * 5 + x * y) % 16));
    }
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (i * 16) * 0x010101u;
    const LayoutCase cases[] = {
        {1300, 710, Square, Integer, {}},
        {1920, 1080, FourByThree, Integer, {}},
        {2560, 1440, FourByThree, Integer, {}},
    };
    for (const LayoutCase& c : cases) {
        const SDL_Rect rect = pictureLayout(c.windowWidth, c.windowHeight, c.aspect, c.scale);
        const SDL_Point block = integerBlock(c.windowWidth, c.windowHeight, c.aspect);
        ASSERT_EQ(rect.w, ScreenWidth * block.x);
        ASSERT_EQ(rect.h, ScreenHeight * block.y);
        PictureScaler scaler;
        scaler.resize(rect.w, rect.h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(rect.w) *
                                       static_cast<std::size_t>(rect.h));
        scaler.scale(picture, palette, out.data(), rect.w);
        for (int y = 0; y < rect.h; ++y) {
            for (int x = 0; x < rect.w; ++x) {
                ASSERT_EQ(out[static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.w) +
                              static_cast<std::size_t>(x)],
                          palette[picture.at(x / block.x, y / block.y)])
                    << c.windowWidth << "x" << c.windowHeight << " at " << x << "," << y;
            }
        }
    }
}

// The window itself, on SDL's dummy video driver (a 1024 x 768 display, no window system).
class DummyWindow : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        ::unsetenv("SDL_VIDEODRIVER");
        SDL_Quit();
    }
};

TEST_F(DummyWindow, FullScreenAtStartOnlyWhenChosenAndThePictureLaidOutAsChosen) {
    {
        SdlDisplay display;
        EXPECT_FALSE(display.fullscreen());
        display.present(Screen{}, true);
        int w = 0;
        int h = 0;
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
        if (surface != nullptr) {
            w = surface->w;
            h = surface->h;
        }
        const SDL_Rect expected = letterbox(w, h);
        EXPECT_EQ(display.layout().w, expected.w);
        EXPECT_EQ(display.layout().h, expected.h);
    }
    Settings settings;
    settings.fullscreen = true;
    settings.aspect = PictureAspect::Square;
    settings.scale = PictureScale::Integer;
    SdlDisplay display({}, settings);
    EXPECT_TRUE(display.fullscreen());
    display.present(Screen{}, true);
    // The whole 1024 x 768 display, the picture 1 x 1 in its middle.
    const SDL_Rect layout = display.layout();
    EXPECT_EQ((std::vector<int>{layout.x, layout.y, layout.w, layout.h}),
              (std::vector<int>{192, 209, 640, 350}));
    display.toggleFullscreen();
    EXPECT_FALSE(display.fullscreen());
}

}  // namespace
}  // namespace kifuban::sdl
