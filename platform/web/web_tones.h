// The page's tone player: the schedule of the desktop's player on the page's clock, each
// tone handed to Web Audio as a square wave at its time. Browsers start audio only after a
// gesture on the page: tones due before it are not heard, and the schedule is the same.
#pragma once

#include <deque>

#include "platform/tones.h"

namespace kifuban::web {

class WebKeyboard;

class WebTones : public ToneGenerator {
  public:
    explicit WebTones(WebKeyboard& waits) : waits_(waits) {}

    void tone(double frequency_hz, double duration_ticks) override;
    void tune(std::string_view command) override;
    void delay(double seconds) override;
    std::string timeOfDay() override;
    void playOut() override;

  private:
    struct Scheduled {
        double startMs;
        double endMs;
    };
    void dropFinished(double nowMs);

    WebKeyboard& waits_;
    std::deque<Scheduled> queue_;  // tones sounding or waiting, in order
};

}  // namespace kifuban::web
