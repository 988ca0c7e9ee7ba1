// What the program thread does while it waits (for a key, a pause or the tone queue): keep
// the window alive, take keys into the type-ahead buffer and redraw when needed.
#pragma once

#include <chrono>

namespace kifuban::sdl {

using Clock = std::chrono::steady_clock;

class WaitService {
  public:
    virtual ~WaitService() = default;
    // The latest time at which a waiting thread must call serviceNow() again (the next blink
    // flip, say); Clock::time_point::max() when nothing is due.
    virtual Clock::time_point nextServiceTime() = 0;
    // Handles pending window events and redraws, without blocking.
    virtual void serviceNow() = 0;
    // Handles window events and redraws, blocking on events, until deadline.
    virtual void serviceUntil(Clock::time_point deadline) = 0;
};

// Work that falls due at a time of its own while the program waits, such as closing a
// sound device that has been silent for a while. Called on the program thread only.
class TimedWork {
  public:
    virtual ~TimedWork() = default;
    // When runDue() should next be called; Clock::time_point::max() when never. Must not
    // block.
    virtual Clock::time_point dueTime() const = 0;
    virtual void runDue() = 0;
};

}  // namespace kifuban::sdl
