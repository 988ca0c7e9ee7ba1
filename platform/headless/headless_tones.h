// The headless tone player: the same schedule as the real player, computed on a virtual clock
// that moves only through tone playback, pauses and the script's <PAUSE>. Each tone is logged
// as "start_ms frequency_hz duration_ms".
#pragma once

#include <deque>
#include <ostream>

#include "platform/tones.h"

namespace kifuban::headless {

class HeadlessTones : public ToneGenerator {
  public:
    // log may be null.
    explicit HeadlessTones(std::ostream* log) : log_(log) {}

    void tone(double frequency_hz, double duration_ticks) override;
    void tune(std::string_view command) override;
    void delay(double seconds) override;
    std::string timeOfDay() override;
    void playOut() override;

    // Lets virtual time pass (the script's <PAUSE>).
    void advance(double ms) { now_ms_ += ms; }
    double now_ms() const { return now_ms_; }

  private:
    struct Scheduled {
        double start_ms;
        double end_ms;
    };
    void dropFinished();

    std::ostream* log_;
    double now_ms_ = 0;
    std::deque<Scheduled> queue_;  // tones sounding or waiting, in order
};

}  // namespace kifuban::headless
