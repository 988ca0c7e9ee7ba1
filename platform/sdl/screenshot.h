// Screenshots of the window: the picture in the 4:3 shape the window shows it in, saved as
// PNG files that never overwrite one another.
#pragma once

#include <ctime>
#include <filesystem>

#include "platform/picture.h"
#include "platform/rgba_image.h"

namespace kifuban::sdl {

// Twice the picture's width, so that every picture column is two pixels wide; 4:3.
inline constexpr int ScreenshotWidth = 1280;
inline constexpr int ScreenshotHeight = 960;

// The picture in the default palette, scaled to width x height as the window scales it.
RgbaImage screenshotImage(const Picture& picture, int width = ScreenshotWidth,
                          int height = ScreenshotHeight);

// Writes the image as an RGB PNG into folder (made when missing) as
// "kifuban-YYYYMMDD-HHMMSS.png" after the local time `when`, or with "-2", "-3" ... added
// when that name is taken; an existing file is never touched. Returns the file's path.
// Throws std::runtime_error when the file cannot be written.
std::filesystem::path saveScreenshot(const RgbaImage& image, const std::filesystem::path& folder,
                                     std::time_t when);

}  // namespace kifuban::sdl
