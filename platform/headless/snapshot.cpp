// Snapshot writers.
#include "platform/headless/snapshot.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/image_files.h"
#include "platform/screen.h"
#include "platform/stop.h"

namespace kifuban::headless {

namespace {

// Turns a Screen into three snapshot files and reads the picture kind back. writeSnapshot renders
// the screen into a Picture and hands it to writePalettePng, while screenText and screenJson walk
// the same cells from row and column 1 and return strings for writeText. Write failures come out
// as FatalError, but readPalettePng answers false for a file it cannot open or decode, or whose
// size or colour type differs. Files opened with fopen are held in a File, so early returns and
// throws still close them.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void writeText(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps '\n' as one byte on every platform. A failed open leaves the stream in a
    // failed state, so the test after the write catches it too.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw FatalError(file.string() + ": cannot write snapshot");
}

const char* modeName(VideoMode mode) {
    switch (mode) {
        case VideoMode::Text80:
            return "text80";
        case VideoMode::Text40:
            return "text40";
        case VideoMode::Graphics:
            return "graphics";
    }
    return "text80";
}

}  // namespace

void writePalettePng(const Picture& picture, const std::filesystem::path& file) {
    const std::string bytes = palettePngBytes(picture);
    File out(std::fopen(file.string().c_str(), "wb"));
    // The tests run in order: a short write leaves the handle with File, which closes it during
    // the throw. After a full write, release() gives the handle up so that fclose runs once and
    // its result, which reports a failed final flush, can be checked.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() ||
        std::fclose(out.release()) != 0) {
        throw FatalError(file.string() + ": cannot write snapshot");
    }
}

bool readPalettePng(const std::filesystem::path& file, Picture& picture) {
    File in(std::fopen(file.string().c_str(), "rb"));
    if (!in)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // libpng reports a decoding error by jumping back here with a nonzero value. Rows stored
    // before the error stay in the picture, so a false result does not mean it is unchanged.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, in.get());
    png_read_info(png, info);
    if (png_get_image_width(png, info) != ScreenWidth ||
        png_get_image_height(png, info) != ScreenHeight ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Packed pixels are spread to one byte each, so that row[x] is pixel x. The 4-bit files
    // written above hold 320 bytes a row and are read as 640. This must be set before
    // png_read_update_info, which makes png_get_rowbytes return the unpacked size.
    if (png_get_bit_depth(png, info) < 8)
        png_set_packing(png);
    png_read_update_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < ScreenHeight; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < ScreenWidth; ++x)
            picture.set(x, y, row[static_cast<std::size_t>(x)]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

std::string screenText(const Screen& screen) {
    std::string text;
    // Graphics mode takes the full MaxColumns here instead of asking the screen; screenJson does
    // the same, so both files cover the same cells.
    const int columns = screen.mode() == VideoMode::Graphics ? MaxColumns : screen.columns();
    for (int row = 1; row <= TextRows; ++row) {
        std::string codes;
        for (int column = 1; column <= columns; ++column) {
            codes.push_back(static_cast<char>(screen.cell(row, column).code));
        }
        text += cp437ToUtf8(codes);
        text += '\n';
    }
    return text;
}

std::string screenJson(const Screen& screen) {
    const bool graphics = screen.mode() == VideoMode::Graphics;
    const int columns = graphics ? MaxColumns : screen.columns();
    std::string json = "{\"mode\": \"";
    json += modeName(screen.mode());
    json += "\", \"cursor\": {\"row\": " + std::to_string(screen.cursorRow()) +
            ", \"col\": " + std::to_string(screen.cursorColumn()) +
            ", \"visible\": " + (screen.cursorVisible() ? "true" : "false") + "}, \"cells\": [";
    for (int row = 1; row <= TextRows; ++row) {
        json += row == 1 ? "\n[" : ",\n[";
        for (int column = 1; column <= columns; ++column) {
            const TextCell& cell = screen.cell(row, column);
            if (column > 1)
                json += ", ";
            // Each cell is [code, foreground, background, blink]. In graphics mode the last two
            // are written as 0 and false whatever the cell holds.
            json += "[" + std::to_string(cell.code) + ", " + std::to_string(cell.fg) + ", " +
                    std::to_string(graphics ? 0 : cell.bg) + ", " +
                    (cell.blink && !graphics ? "true" : "false") + "]";
        }
        json += "]";
    }
    json += "]}\n";
    return json;
}

}  // namespace

void writeSnapshot(const Screen& screen, const std::filesystem::path& dir,
                   const std::string& name) {
    Picture picture;
    renderScreen(screen, true, picture);
    // The files are written one after another, so a throw from a later one leaves the earlier ones
    // on disk.
    writePalettePng(picture, dir / (name + ".png"));
    writeText(dir / (name + ".txt"), screenText(screen));
    writeText(dir / (name + ".json"), screenJson(screen));
}

}  // namespace kifuban::headless
