// Pixel primitives: lines, boxes, ellipse outlines and arcs, flood fill, image copy and put.
#include "platform/picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kifuban {

// Draws shapes into a Picture by setting single pixels, and copies rectangles out of it and back.
// Boxes are made of lines or clipped rows. Ellipses and arcs share radiiFor and
// forEachOutlinePoint, which generates offsets from the centre, and an arc only filters those by
// angle. floodFill spreads from its start pixel with a stack of its own. Nothing is kept between
// calls; the picture passed in is the only lasting state.
void drawLine(Picture& picture, int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // dy is held negative, so one running error serves every slope. From 0,0 to 2,1 it starts at 2
    // - 1 = 1; the first turn steps both ways to 1,1 and the second only x, to 2,1.
    int error = dx + dy;
    for (;;) {
        picture.set(x1, y1, colour);
        if (x1 == x2 && y1 == y2)
            return;
        // Taken once before either step, so both tests see the same error and a diagonal step can
        // pass both.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void drawBox(Picture& picture, int x1, int y1, int x2, int y2, int colour) {
    drawLine(picture, x1, y1, x2, y1, colour);
    drawLine(picture, x1, y2, x2, y2, colour);
    drawLine(picture, x1, y1, x1, y2, colour);
    drawLine(picture, x2, y1, x2, y2, colour);
}

void drawFilledBox(Picture& picture, int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Clipping relies on the corners being sorted, as each end is limited on one side only. A box
    // wholly outside ends up with its first edge past its last, such as 700 to 639, and the loops
    // draw nothing.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, ScreenWidth - 1);
    y2 = std::min(y2, ScreenHeight - 1);
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x)
            picture.set(x, y, colour);
    }
}

namespace {

struct Radii {
    int rx;
    int ry;
};

Radii radiiFor(int r, double aspect) {
    // The longer radius is always r: with r 100, an aspect of 0.5 gives 100 by 50 and an aspect of
    // 2 gives 50 by 100.
    if (aspect < 1.0)
        return {r, static_cast<int>(std::lround(r * aspect))};
    return {static_cast<int>(std::lround(r / aspect)), r};
}

// Calls plot(dx, dy) for every pixel offset of the outline of an ellipse with radii rx, ry
// (midpoint algorithm, 8-connected, each of the four symmetric points).
template <typename Plot>
void forEachOutlinePoint(int rx, int ry, Plot plot) {
    // Points on an axis are their own mirror image, so the tests keep plot from being called twice
    // for them.
    auto four = [&plot](int dx, int dy) {
        plot(dx, dy);
        if (dx != 0)
            plot(-dx, dy);
        if (dy != 0)
            plot(dx, -dy);
        if (dx != 0 && dy != 0)
            plot(-dx, -dy);
    };
    // A flat ellipse becomes a straight line through the centre: radii 5 and 0 give 11 pixels in a
    // row. The midpoint steps below need both radii positive.
    if (rx <= 0 || ry <= 0) {
        for (int d = 0; d <= rx; ++d)
            four(d, 0);
        for (int d = 0; d <= ry; ++d)
            four(0, d);
        return;
    }
    const double rx2 = static_cast<double>(rx) * rx;
    const double ry2 = static_cast<double>(ry) * ry;
    int x = 0;
    int y = ry;
    double px = 0;
    double py = 2 * rx2 * y;
    double p = ry2 - rx2 * ry + 0.25 * rx2;
    // In the flatter part, from the top, x advances every turn. p tells whether the midpoint
    // between the two candidate pixels lies inside the ellipse (negative, y stays) or not (y
    // drops). px and py are 2 * ry2 * x and 2 * rx2 * y, and the part ends when they meet.
    while (px < py) {
        four(x, y);
        ++x;
        px += 2 * ry2;
        if (p < 0) {
            p += ry2 + px;
        } else {
            --y;
            py -= 2 * rx2;
            p += ry2 + px - py;
        }
    }
    // The steep part steps y instead, so the decision value is worked out afresh for the midpoint
    // half a pixel right and one row down. Here a positive p means outside, and x stays.
    p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
    while (y >= 0) {
        four(x, y);
        --y;
        py -= 2 * rx2;
        if (p > 0) {
            p += rx2 - py;
        } else {
            ++x;
            px += 2 * ry2;
            p += rx2 - py + px;
        }
    }
}

double normalise(double angle) {
    constexpr double full = 2 * std::numbers::pi;
    angle = std::fmod(angle, full);
    // fmod keeps the sign of its argument, so a negative remainder is moved up a turn: -pi / 2
    // becomes 3 pi / 2.
    return angle < 0 ? angle + full : angle;
}

}  // namespace

void drawEllipse(Picture& picture, int x, int y, int r, int colour, double aspect) {
    const Radii radii = radiiFor(r, aspect);
    forEachOutlinePoint(radii.rx, radii.ry,
                        [&](int dx, int dy) { picture.set(x + dx, y + dy, colour); });
}

void drawArc(Picture& picture, int x, int y, int r, int colour, double startAngle, double endAngle,
             double aspect) {
    const Radii radii = radiiFor(r, aspect);
    // A sweep of a whole turn or more (0 to 2 pi, say) is the whole outline, although its
    // two ends fall on the same angle.
    if (std::abs(endAngle - startAngle) >= 2 * std::numbers::pi - 1e-9) {
        drawEllipse(picture, x, y, r, colour, aspect);
        return;
    }
    const double start = normalise(startAngle);
    const double end = normalise(endAngle);
    // A radius rounded to 0 would divide by zero in the angle below. The outline itself still uses
    // the true radii.
    const double rx = std::max(radii.rx, 1);
    const double ry = std::max(radii.ry, 1);
    forEachOutlinePoint(radii.rx, radii.ry, [&](int dx, int dy) {
        // The angle of the point on the unscaled circle, with y pointing up the screen.
        const double angle = normalise(std::atan2(-dy / ry, dx / rx));
        // When start is past end the arc crosses angle 0, so either side will do. From 3 pi / 2 to
        // pi / 2, angle 0 is drawn and pi is not. Both ends are included.
        const bool within =
            start <= end ? (angle >= start && angle <= end) : (angle >= start || angle <= end);
        if (within)
            picture.set(x + dx, y + dy, colour);
    });
}

void floodFill(Picture& picture, int x, int y, int paintColour, int borderColour) {
    if (!Picture::inside(x, y) || picture.at(x, y) == borderColour)
        return;
    // Only the border colour stops the fill, so pixels already painted look open again. Without
    // this record, neighbours would keep adding each other for ever.
    std::vector<bool> seen(static_cast<std::size_t>(ScreenWidth * ScreenHeight), false);
    std::vector<std::pair<int, int>> pending{{x, y}};
    auto index = [](int px, int py) {
        return static_cast<std::size_t>(py) * ScreenWidth + static_cast<std::size_t>(px);
    };
    seen[index(x, y)] = true;
    while (!pending.empty()) {
        const auto [px, py] = pending.back();
        pending.pop_back();
        picture.set(px, py, paintColour);
        const std::pair<int, int> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& [nx, ny] : next) {
            if (!Picture::inside(nx, ny) || seen[index(nx, ny)])
                continue;
            if (picture.at(nx, ny) == borderColour)
                continue;
            // Marked when added, not when painted, so a pixel reached from several sides enters
            // the stack once and its size stays bounded by the picture.
            seen[index(nx, ny)] = true;
            pending.emplace_back(nx, ny);
        }
    }
}

SavedImage copyImage(const Picture& picture, int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    SavedImage image;
    // Both corners belong to the rectangle, so equal coordinates give a width of 1. Pixels are
    // stored row by row from the top left, the order putImage reads them in.
    image.width = x2 - x1 + 1;
    image.height = y2 - y1 + 1;
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x)
            image.pixels.push_back(picture.at(x, y));
    }
    return image;
}

void putImage(Picture& picture, int x, int y, const SavedImage& image) {
    std::size_t i = 0;
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            // Every stored pixel replaces what was there, with no transparent colour. `i` runs on
            // across rows, so the image must hold width * height pixels.
            picture.set(x + column, y + row, image.pixels[i++]);
        }
    }
}

}  // namespace kifuban
