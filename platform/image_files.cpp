// The image encoders: libpng and giflib writing into memory.
#include "platform/image_files.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/colours.h"
#include "platform/stop.h"

namespace kifuban {

namespace {

// Encodes pictures as PNG and GIF bytes in a string that grows through the libraries' write
// callbacks. Both PNG functions go through encodePng, which owns the libpng calls and asks a
// callback for one packed row at a time. animatedGifBytes drives giflib itself, writing the first
// picture whole and then only the rectangle changedArea finds between neighbours. Library errors
// become FatalError after the encoder is released, so a caller gets a complete file or an
// exception.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but the function must exist: given a null pointer, libpng falls
// back to its own flush, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// Runs libpng over rows that `fillRow(y, row)` makes; the IHDR as given.
template <typename FillRow>
std::string encodePng(int width, int height, int bitDepth, int colourType, bool palette,
                      std::size_t rowBytes, FillRow fillRow) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw FatalError("cannot start the PNG encoder");
    }
    // Built before setjmp, like `out`, because the jump back skips the destructors of objects made
    // after it. Being alive at that point, both are released normally by the throw.
    std::vector<png_byte> row(rowBytes);
    // The first pass returns zero and goes on. A libpng error returns here a second time, and the
    // exception starts from this frame instead of crossing libpng's C code.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw FatalError("the PNG encoder failed");
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        std::array<png_color, 16> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const Rgb& c = DefaultPalette[i];
            colours[i] = png_color{c.r, c.g, c.b};
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    // Writes the header chunks, so the IHDR and palette must be set by now.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The one buffer serves every row, so fillRow has to set all its bytes or pixels of the
        // row before would remain.
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

int appendToGif(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    // giflib compares this count with the one it asked for and takes a difference as a write
    // error.
    return length;
}

[[noreturn]] void gifFailed(int error) {
    // GifErrorString returns null for a code it does not know, hence the "?".
    const char* why = GifErrorString(error);
    throw FatalError(std::string("the GIF encoder failed: ") + (why != nullptr ? why : "?"));
}

// The smallest rectangle holding every pixel in which the two pictures differ; the whole
// picture when they do not differ at all (a frame must have one pixel at least).
struct Rectangle {
    // All four edges are inclusive, and the defaults cover the whole screen, which is what the
    // first frame uses.
    int left = 0;
    int top = 0;
    int right = ScreenWidth - 1;
    int bottom = ScreenHeight - 1;
};
Rectangle changedArea(const Picture& before, const Picture& after) {
    // Starts inside out, so the first differing pixel sets all four edges. If right is still -1 at
    // the end nothing differed, and the result is the single pixel at 0, 0.
    Rectangle r{ScreenWidth, ScreenHeight, -1, -1};
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                r.left = std::min(r.left, x);
                r.right = std::max(r.right, x);
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y);
            }
        }
    }
    if (r.right < 0)
        return {0, 0, 0, 0};
    return r;
}

}  // namespace

std::string palettePngBytes(const Picture& picture) {
    return encodePng(
        ScreenWidth, ScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, true, ScreenWidth / 2,
        [&picture](int y, png_byte* row) {
            for (int x = 0; x < ScreenWidth; x += 2) {
                // The left pixel takes the high four bits: colours 3 and 10 give 0x3A. Colour
                // numbers must stay within 0 to 15, as a larger right-hand value would change its
                // neighbour's bits.
                row[x / 2] = static_cast<png_byte>((picture.at(x, y) << 4) | picture.at(x + 1, y));
            }
        });
}

std::string rgbPngBytes(const RgbaImage& image) {
    const auto width = static_cast<std::size_t>(image.width);
    return encodePng(image.width, image.height, 8, PNG_COLOR_TYPE_RGB, false, width * 3,
                     [&image, width](int y, png_byte* row) {
                         const std::uint32_t* from =
                             image.pixels.data() + static_cast<std::size_t>(y) * width;
                         for (std::size_t x = 0; x < width; ++x) {
                             // Red is in the top byte of the pixel and alpha in the lowest, so
                             // 0x11223344 gives 0x11, 0x22, 0x33.
                             row[3 * x] = static_cast<png_byte>(from[x] >> 24);
                             row[3 * x + 1] = static_cast<png_byte>(from[x] >> 16);
                             row[3 * x + 2] = static_cast<png_byte>(from[x] >> 8);
                         }
                     });
}

std::string animatedGifBytes(const std::vector<Picture>& pictures, int delayMs) {
    if (pictures.empty())
        throw FatalError("an animation needs one picture at least");
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToGif, &error);
    if (gif == nullptr)
        gifFailed(error);
    // Closes the file on every way out; the bytes written so far are dropped on a failure.
    struct Closer {
        // A reference to the local pointer, not a copy, so that setting `gif` to null further down
        // disarms the destructor.
        GifFileType*& gif;
        ~Closer() {
            if (gif != nullptr)
                EGifCloseFile(gif, nullptr);
        }
    } closer{gif};
    auto check = [&gif](int result) {
        if (result == GIF_ERROR)
            gifFailed(gif->Error);
    };

    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = DefaultPalette[i];
        colours[i] = GifColorType{c.r, c.g, c.b};
    }
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    if (map == nullptr)
        throw FatalError("the GIF encoder failed: out of memory");
    // Graphics control extensions need GIF89a. The version and the aspect byte must be set before
    // EGifPutScreenDesc, which writes them out.
    EGifSetGifVersion(gif, true);
    // Pixel width : height is (4 / 3) / (640 / 350); GIF stores it as 64 x ratio - 15.
    gif->AspectByte = 32;
    const int described = EGifPutScreenDesc(gif, ScreenWidth, ScreenHeight, 4, 0, map);
    // giflib has made its own copy of the map. Freeing ours before the check keeps a failure from
    // leaking it.
    GifFreeMapObject(map);
    check(described);

    // Rounds to the nearest hundredth: 14 ms gives 1 and 15 ms gives 2. A delay of 0 would give 0
    // and is raised to 1.
    const int hundredths = std::max(1, (delayMs + 5) / 10);
    std::vector<GifPixelType> line(ScreenWidth);
    const Picture blank;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const Picture& picture = pictures[k];
        // The first frame is the whole picture; each later one what changed.
        const Rectangle area = k == 0 ? Rectangle{} : changedArea(pictures[k - 1], picture);
        GraphicsControlBlock control{};
        // Each frame stays on the screen when the next is drawn, which is what lets a later frame
        // carry only its changed rectangle.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = hundredths;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
        // The edges are inclusive, so left 10 and right 12 make a width of 3, and an unchanged
        // picture still gives a frame of 1 by 1.
        const int width = area.right - area.left + 1;
        const int height = area.bottom - area.top + 1;
        check(EGifPutImageDesc(gif, area.left, area.top, width, height, false, nullptr));
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] = picture.at(area.left + x, y);
            check(EGifPutLine(gif, line.data(), width));
        }
    }
    (void)blank;
    // Closing writes the GIF trailer into `out`, so it has to happen, and be checked, before the
    // return. EGifCloseFile frees the handle even when it fails; `gif` is cleared first so that
    // Closer does not close it again.
    GifFileType* closing = gif;
    gif = nullptr;
    if (EGifCloseFile(closing, &error) == GIF_ERROR)
        gifFailed(error);
    return out;
}

}  // namespace kifuban
