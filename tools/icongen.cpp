// Build-time tool: writes the program's icon at each size asked for, as the hicolor theme
// lays icons out: OUTDIR/NxN/apps/kifuban.png.
// Usage: kifuban-icongen OUTDIR SIZE...
#include <png.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/icon.h"

namespace {

// Unpacks each 32-bit pixel into four bytes and hands the buffer to libpng's simplified API; false
// means the write failed.
bool writeRgbaPng(const kifuban::RgbaImage& image, const std::filesystem::path& file) {
    std::vector<png_byte> bytes;
    bytes.reserve(image.pixels.size() * 4);
    for (const std::uint32_t p : image.pixels) {
        // Highest byte first, the R, G, B, A order that PNG_FORMAT_RGBA expects whatever the
        // machine's endianness: 0x11223344 becomes 11 22 33 44.
        for (const int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<png_byte>(p >> shift));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are packed without padding, here width * 4 bytes
    // each.
    const bool written =
        png_image_write_to_file(&png, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: kifuban-icongen OUTDIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Sizes are checked and written one by one, so icons from earlier arguments stay on disk when
    // a later one fails.
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        // The end check rejects trailing text: "48px" parses as 48 but stops at the "p".
        if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
            std::cerr << "kifuban-icongen: bad size '" << text << "'\n";
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = out / name / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // ec is tested because create_directories also returns false for a folder that already
        // exists.
        if (ec || !writeRgbaPng(kifuban::drawProgramIcon(size), folder / "kifuban.png")) {
            std::cerr << "kifuban-icongen: cannot write " << (folder / "kifuban.png").string()
                      << "\n";
            return 1;
        }
    }
    return 0;
}
