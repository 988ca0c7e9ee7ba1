// Snapshots of the screen: OUT/name.png (palette PNG of colour numbers), OUT/name.txt (the
// 25 text rows in UTF-8) and OUT/name.json (mode, cursor and every cell).
#pragma once

#include <filesystem>
#include <string>

namespace kifuban {
class Picture;
class Screen;
}  // namespace kifuban

namespace kifuban::headless {

void writeSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name);
// A 640 x 350 palette PNG whose pixel values are the colour numbers. Throws FatalError.
void writePalettePng(const Picture& picture, const std::filesystem::path& file);
// Reads such a PNG back; returns false when it is not one.
bool readPalettePng(const std::filesystem::path& file, Picture& picture);

}  // namespace kifuban::headless
