// The screenshot file: scaled like the window, written with libpng.
#include "platform/sdl/screenshot.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/colours.h"
#include "platform/sdl/picture_scaler.h"

namespace kifuban::sdl {

// Maps the sixteen colour numbers to packed RGBA values and lets a PictureScaler made for this one
// call fill the image. A size below 1 becomes 1, as in the scaler's own resize, so the buffer and
// the scaler agree.
RgbaImage screenshotImage(const Picture& picture, int width, int height) {
    // 0xRRGGBBAA: the scaler blends each byte on its own, whatever it stands for.
    std::array<std::uint32_t, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb& c = DefaultPalette[i];
        // Red 0x12, green 0x34 and blue 0x56 become 0x123456FF. Alpha is 0xFF in every entry, so
        // blended pixels keep it too.
        palette[i] =
            std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
    }
    RgbaImage image;
    image.width = std::max(width, 1);
    image.height = std::max(height, 1);
    const auto width_px = static_cast<std::size_t>(image.width);
    image.pixels.assign(width_px * static_cast<std::size_t>(image.height), 0);
    PictureScaler scaler;
    scaler.resize(image.width, image.height);
    // The pitch is the image width, so rows lie end to end, as saveScreenshot indexes them. A
    // newly resized scaler writes the whole picture.
    scaler.scale(picture, palette, image.pixels.data(), image.width);
    return image;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a new file with the first free name; never opens one that exists.
std::pair<File, std::filesystem::path> createUnique(const std::filesystem::path& folder,
                                                    std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The first try has no suffix, later ones run from "-2" to "-9999"; after that the function
    // gives up.
    for (int n = 1; n < 10000; ++n) {
        std::string name = std::string("kifuban-") + stamp;
        if (n > 1)
            name += "-" + std::to_string(n);
        name += ".png";
        const std::filesystem::path path = folder / name;
        // "x": fails if the file is there, even if it appeared a moment ago.
        File file(std::fopen(path.c_str(), "wbx"));
        if (file)
            return {std::move(file), path};
        // Only a taken name leads to the next number. Any other error, such as a folder without
        // write permission, would meet every name alike, so it ends the search at once.
        if (errno != EEXIST)
            throw std::runtime_error("cannot create " + path.string() + ": " +
                                     std::strerror(errno));
    }
    throw std::runtime_error("no free screenshot name in " + folder.string());
}

}  // namespace

std::filesystem::path saveScreenshot(const RgbaImage& image, const std::filesystem::path& folder,
                                     std::time_t when) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + ec.message());
    auto [file, path] = createUnique(folder, when);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Set after setjmp and read after a possible longjmp; without volatile its value could then be
    // indeterminate.
    volatile bool written = false;
    const auto width = static_cast<std::size_t>(image.width);
    // Made before setjmp, so that a jump out of libpng skips no destructor.
    std::vector<png_byte> row(width * 3);
    // With no error handler given, a libpng failure jumps back here with a nonzero value; the
    // block is then skipped and the cleanup below runs with written still false.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t p = image.pixels[y * width + x];
                // 0x123456FF gives the bytes 0x12, 0x34, 0x56; alpha is dropped.
                row[3 * x] = static_cast<png_byte>(p >> 24);
                row[3 * x + 1] = static_cast<png_byte>(p >> 16);
                row[3 * x + 2] = static_cast<png_byte>(p >> 8);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // A full disk shows at the flush or the close at the latest.
    const bool flushed = written && std::fflush(file.get()) == 0;
    // release() hands the file over, so FileCloser does not close it a second time. The close
    // happens even when writing failed, before the file is removed.
    const bool closed = std::fclose(file.release()) == 0;
    if (!flushed || !closed) {
        // createUnique made this file, so removing the partial one destroys no earlier screenshot.
        // Passing ec keeps a failed removal from replacing the error thrown next.
        std::filesystem::remove(path, ec);
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

}  // namespace kifuban::sdl
