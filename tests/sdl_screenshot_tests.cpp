// Screenshots: the picture scaled to 4:3 in the real colours, saved under names that never
// overwrite a file.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/picture.h"
#include "platform/sdl/screenshot.h"
#include "tests/support/headless_run.h"

namespace kifuban::sdl {
namespace {

namespace fs = std::filesystem;

// A PNG read back as three bytes a pixel, in rows without padding.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads a PNG through libpng's simplified interface, which goes in steps: open the file and read
// its header, choose the pixel format, then decode into a buffer of the matching size. Either
// failure throws, so a bad file ends the test with its name.
Decoded readPng(const fs::path& file) {
    png_image image{};
    // libpng checks this field and refuses the image if it isn't set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0)
        throw std::runtime_error("not a PNG: " + file.string());
    // The format must be chosen before PNG_IMAGE_SIZE is used, since the size depends on it: here
    // width * height * 3 bytes.
    image.format = PNG_FORMAT_RGB;
    Decoded out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which is what Decoded::at counts on.
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot read " + file.string());
    return out;
}

// Google Test's own templates don't find an operator declared in this unnamed namespace, so the
// tests write EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Left half blue, right half yellow, a white band across rows 100-199.
Picture testPicture() {
    Picture picture;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // The band is tested first and so covers both halves: (10, 150) is 15, while (10, 50)
            // is 1 and (320, 50) is 14.
            const int colour = y >= 100 && y < 200 ? 15 : x < ScreenWidth / 2 ? 1 : 14;
            picture.set(x, y, static_cast<std::uint8_t>(colour));
        }
    }
    return picture;
}

TEST(Screenshot, IsThePictureInFourByThreeInTheDefaultPalette) {
    const RgbaImage image = screenshotImage(testPicture());
    ASSERT_EQ(image.width, ScreenshotWidth);
    ASSERT_EQ(image.height, ScreenshotHeight);
    // Multiplying crosswise checks for exactly 4:3 without any rounding.
    EXPECT_EQ(image.width * 3, image.height * 4);
    const auto pixel = [&](int x, int y) {
        return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)];
    };
    const auto rgba = [](int colour) {
        const Rgb& c = DefaultPalette[static_cast<std::size_t>(colour)];
        // Red is in the top byte and alpha, fully opaque, in the lowest. Each channel is widened
        // before its shift, as an 8-bit value would otherwise be shifted as a signed int.
        return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 |
               0xFFu;
    };
    // Picture row y lands at y * 960 / 350 in the screenshot.
    EXPECT_EQ(pixel(10, 50), rgba(1));
    EXPECT_EQ(pixel(1270, 50), rgba(14));
    // Picture row 150, the middle of the white band, lands at 411. All the sampled points keep
    // clear of colour borders, where scaling may blend.
    EXPECT_EQ(pixel(640, 150 * ScreenshotHeight / ScreenHeight), rgba(15));
    EXPECT_EQ(pixel(1270, 900), rgba(14));
}

TEST(Screenshot, SavesAPngAndNeverOverwrites) {
    const test_support::TempDir dir;
    const fs::path folder = dir.path() / "screenshots";  // made when missing
    const RgbaImage image = screenshotImage(testPicture());
    // A fixed time makes all the saves ask for the same name, which forces the numbered ones.
    const std::time_t when = 1'700'000'000;
    const fs::path first = saveScreenshot(image, folder, when);
    const fs::path second = saveScreenshot(image, folder, when);
    EXPECT_EQ(first.parent_path(), folder);
    EXPECT_NE(first, second);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(first.filename().string().rfind("kifuban-", 0), 0u) << first;
    EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
    // A file in the way is left alone: the next free name is taken.
    const fs::path third = folder / (first.stem().string() + "-3.png");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // next save looks for a free name.
    std::ofstream(third) << "mine";
    const fs::path fourth = saveScreenshot(image, folder, when);
    EXPECT_EQ(fourth.stem().string(), first.stem().string() + "-4");
    std::ifstream kept(third);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine");

    // The first file is decoded after the later saves, which shows that they left it intact.
    const Decoded png = readPng(first);
    ASSERT_EQ(png.width, ScreenshotWidth);
    ASSERT_EQ(png.height, ScreenshotHeight);
    EXPECT_TRUE(png.at(10, 50) == DefaultPalette[1]);
    EXPECT_TRUE(png.at(1270, 50) == DefaultPalette[14]);
    EXPECT_TRUE(png.at(640, 411) == DefaultPalette[15]);
}

TEST(Screenshot, AFolderThatCannotBeMadeIsReportedAndNoLinkIsWrittenThrough) {
    const test_support::TempDir dir;
    // The folder's name is taken by a file: nothing can be made there.
    std::ofstream(dir.path() / "screenshots") << "x";
    // Errors from std::filesystem derive from std::runtime_error too, so they would also satisfy
    // this.
    EXPECT_THROW(saveScreenshot(screenshotImage(testPicture()), dir.path() / "screenshots", 0),
                 std::runtime_error);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "screenshots"));
    // A link in the way of the first name is not written through: the next name is taken.
    const RgbaImage image = screenshotImage(testPicture());
    // A save into another folder with the same time reveals the name to expect, so the test
    // needn't know how a time is written in it.
    const fs::path name = saveScreenshot(image, dir.path() / "probe", 0).filename();
    const fs::path linked = dir.path() / "linked";
    fs::create_directory(linked);
    std::ofstream(dir.path() / "target") << "kept";
    // The link leads to an existing file, so opening it for writing would replace "kept" in the
    // target, which is read back at the end.
    fs::create_symlink(dir.path() / "target", linked / name);
    const fs::path saved = saveScreenshot(image, linked, 0);
    EXPECT_EQ(saved.stem().string(), name.stem().string() + "-2");
    std::ifstream target(dir.path() / "target");
    std::string text;
    target >> text;
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace kifuban::sdl
