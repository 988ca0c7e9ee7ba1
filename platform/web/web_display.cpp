// Frames on the canvas.
#include "platform/web/web_display.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/colours.h"
#include "platform/screen.h"
#include "platform/web/web_page.h"

namespace kifuban::web {

namespace {

// A changed screen is rendered whole with its blinking cells visible, given to the page as the
// snapshot, then copied to the picture on show, where those cells are redrawn if the current phase
// hides them. A phase flip alone redraws just the blinking cells and sends just their rows. Either
// way colour numbers become RGBA words in one full-size buffer before the page gets a row range.
// The next flip time is worked out from what the last refresh recorded, so a caller refreshes
// first and then sleeps.
std::string_view modeName(const Screen& screen) {
    switch (screen.mode()) {
        case VideoMode::Text40:
            return "text40";
        case VideoMode::Graphics:
            return "graphics";
        case VideoMode::Text80:
            break;
    }
    return "text80";
}

// The palette as canvas pixels: R, G, B, A in memory order, which is a little-endian word
// with red lowest.
constexpr std::uint32_t canvasColour(const Rgb& c) {
    return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | 0xFF000000u;
}

}  // namespace

WebDisplay::WebDisplay(double startMs)
    : startMs_(startMs), rgba_(static_cast<std::size_t>(ScreenWidth * ScreenHeight), 0) {}

bool WebDisplay::phaseAt(double nowMs) const {
    // Even half periods are visible, odd ones hidden: 300 ms after the start gives 1, hidden; 600
    // ms gives 2, visible.
    const auto phases = static_cast<long long>(std::floor((nowMs - startMs_) / BlinkHalfPeriodMs));
    return phases % 2 == 0;
}

double WebDisplay::nextBlinkFlip(const Screen& screen, double nowMs) const {
    // A screen not shown yet is due now; one shown without blinking cells never again.
    if (!presented_ || shownChange_ != screen.changeCount())
        return nowMs;
    if (!blinks_)
        return std::numeric_limits<double>::infinity();
    // The end of the current half period: 300 ms after the start, this is 2 and the flip falls at
    // about 533 ms.
    const double phases = std::floor((nowMs - startMs_) / BlinkHalfPeriodMs) + 1;
    return startMs_ + phases * BlinkHalfPeriodMs;
}

void WebDisplay::refresh(const Screen& screen, double nowMs) {
    const bool phase = phaseAt(nowMs);
    const bool changed = !presented_ || shownChange_ != screen.changeCount();
    if (changed) {
        renderScreen(screen, true, visible_);
        page::setSnapshot(visible_.pixels().data(), modeName(screen));
        shown_ = visible_;
        // Drawn again in the visible phase, only to learn whether anything blinks.
        blinks_ = renderBlinkingCells(screen, true, shown_).has_value();
        // Only shown_ is redrawn, so visible_ keeps the picture for snapshots.
        if (blinks_ && !phase)
            renderBlinkingCells(screen, false, shown_);
        shownChange_ = screen.changeCount();
        shownPhase_ = phase;
        presented_ = true;
        show(0, ScreenHeight - 1);
        return;
    }
    if (!blinks_ || phase == shownPhase_)
        return;
    const std::optional<PictureArea> area = renderBlinkingCells(screen, phase, shown_);
    shownPhase_ = phase;
    if (area)
        show(area->y1, area->y2);
}

void WebDisplay::show(int firstRow, int lastRow) {
    static constexpr auto palette = [] {
        std::array<std::uint32_t, 16> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = canvasColour(DefaultPalette[i]);
        return colours;
    }();
    const std::vector<std::uint8_t>& pixels = shown_.pixels();
    const auto from = static_cast<std::size_t>(firstRow) * ScreenWidth;
    // lastRow is inclusive, hence the one more.
    const auto to = static_cast<std::size_t>(lastRow + 1) * ScreenWidth;
    for (std::size_t i = from; i < to; ++i)
        rgba_[i] = palette[pixels[i] & 15];
    page::showPicture(rgba_.data(), firstRow, lastRow);
}

}  // namespace kifuban::web
