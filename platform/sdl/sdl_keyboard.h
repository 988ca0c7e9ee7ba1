// The SDL keyboard, and the event loop that runs whenever the program waits: keys go into
// the type-ahead buffer in the order typed, the window is redrawn when needed, and closing
// the window ends the program.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/wait_service.h"

namespace kifuban::sdl {

class SdlKeyboard : public Keyboard, public WaitService {
  public:
    // display may be null (no window: events still map to keys).
    SdlKeyboard(const Screen& screen, SdlDisplay* display);

    // Blocks on window events, waking only to blink. Throws ProgramEnd once the window has
    // been closed.
    Key waitKey() override;
    // Takes a waiting key without blocking; throws ProgramEnd once the window has been closed.
    std::optional<Key> pollKey() override;

    Clock::time_point nextServiceTime() override;
    void serviceNow() override;
    void serviceUntil(Clock::time_point deadline) override;

    // Takes one SDL event: a key into the buffer, a window event to the display.
    void handleEvent(const SDL_Event& event);
    bool closed() const { return closed_; }

  private:
    const Screen& screen_;
    SdlDisplay* display_;
    std::deque<Key> keys_;
    bool closed_ = false;
};

}  // namespace kifuban::sdl
