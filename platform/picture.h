// The 640 x 350 picture of 4-bit colour numbers, and the pixel primitives that draw on it.
// Every primitive clips at the picture's edges, so callers may draw partly off screen.
#pragma once

#include <cstdint>
#include <vector>

namespace kifuban {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 350;

// Default aspect of the 640 x 350 mode: vertical radius = horizontal radius x aspect.
inline constexpr double DefaultAspect = 0.73;

class Picture {
  public:
    Picture() : pixels_(static_cast<std::size_t>(ScreenWidth * ScreenHeight), 0) {}

    // Colour at (x, y); 0 outside the picture.
    std::uint8_t at(int x, int y) const {
        return inside(x, y) ? pixels_[index(x, y)] : std::uint8_t{0};
    }
    // Sets one pixel; ignored outside the picture.
    void set(int x, int y, int colour) {
        if (inside(x, y))
            pixels_[index(x, y)] = static_cast<std::uint8_t>(colour & 15);
    }
    void fill(int colour) {
        pixels_.assign(pixels_.size(), static_cast<std::uint8_t>(colour & 15));
    }
    static bool inside(int x, int y) {
        return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight;
    }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The ScreenWidth pixels of row y (0 to ScreenHeight - 1), for writers that fill whole
    // rows at a time and do their own clipping.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    bool operator==(const Picture&) const = default;

  private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x);
    }
    std::vector<std::uint8_t> pixels_;
};

// A rectangle of pixels saved by copyImage; putImage puts it back unchanged.
struct SavedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row; off-screen pixels saved as 0
};

// Straight line including both end points.
void drawLine(Picture& picture, int x1, int y1, int x2, int y2, int colour);
// Outline of the rectangle with corners (x1, y1) and (x2, y2), corners inclusive.
void drawBox(Picture& picture, int x1, int y1, int x2, int y2, int colour);
// The same rectangle filled.
void drawFilledBox(Picture& picture, int x1, int y1, int x2, int y2, int colour);
// Outline of an ellipse centred on (x, y). Aspect below 1: horizontal radius r, vertical
// radius round(r x aspect); aspect 1 or more: vertical r, horizontal round(r / aspect).
void drawEllipse(Picture& picture, int x, int y, int r, int colour, double aspect = DefaultAspect);
// The part of that outline from startAngle to endAngle, radians counter-clockwise as the
// viewer sees it from the positive x axis (pi/2 points up the screen).
void drawArc(Picture& picture, int x, int y, int r, int colour, double startAngle, double endAngle,
             double aspect = DefaultAspect);
// Fills the region around (x, y) up to pixels of borderColour. Starting on a border pixel
// paints nothing.
void floodFill(Picture& picture, int x, int y, int paintColour, int borderColour);
// Saves the rectangle (x1, y1)-(x2, y2), corners inclusive.
SavedImage copyImage(const Picture& picture, int x1, int y1, int x2, int y2);
// Puts a saved image with its upper left corner at (x, y), replacing the pixels there.
void putImage(Picture& picture, int x, int y, const SavedImage& image);

}  // namespace kifuban
