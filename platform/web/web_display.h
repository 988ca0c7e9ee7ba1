// The display on the page's canvas: the screen rendered into 640 x 350 RGBA pixels in the
// default palette and put on the canvas, which the page's style scales (nearest neighbour)
// into the 4:3 shape. A frame is drawn only when the screen changed or its blink phase
// flipped.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace kifuban {
class Screen;
}

namespace kifuban::web {

// Blinking text and the cursor flip at the PC's rate, as in the window: about two blinks a
// second.
inline constexpr double BlinkHalfPeriodMs = 266.667;

class WebDisplay {
  public:
    // startMs: the page-clock time the blink phases count from.
    explicit WebDisplay(double startMs);

    // Draws the screen if it changed since the last frame or its blink phase flipped.
    void refresh(const Screen& screen, double nowMs);
    // When refresh() must run again for the blink; infinity when nothing blinks.
    double nextBlinkFlip(const Screen& screen, double nowMs) const;

  private:
    bool phaseAt(double nowMs) const;
    void show(int firstRow, int lastRow);

    double startMs_;
    Picture shown_;    // the canvas's picture, in the blink phase on show
    Picture visible_;  // the same with blinking cells visible, for snapshots
    std::vector<std::uint32_t> rgba_;
    bool presented_ = false;
    std::uint64_t shownChange_ = 0;
    bool shownPhase_ = true;
    bool blinks_ = false;
};

}  // namespace kifuban::web
