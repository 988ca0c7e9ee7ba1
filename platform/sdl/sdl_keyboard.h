// The SDL keyboard, and the event loop that runs whenever the program waits: keys go into
// the type-ahead buffer in the order typed, the window is redrawn when needed, and closing
// the window ends the program.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/wait_service.h"
#include "platform/typed_keys.h"

namespace kifuban::sdl {

class SdlKeyboard : public Keyboard, public WaitService {
  public:
    // display may be null (no window: events still map to keys).
    SdlKeyboard(const Screen& screen, SdlDisplay* display);

    // Work done while the program waits, when it falls due (may be null).
    void setTimedWork(TimedWork* work) { work_ = work; }
    // Ctrl+F5 or PrintScreen: a key of the window, never the program's.
    void setScreenshotAction(std::function<void()> action) { screenshot_ = std::move(action); }
    // Ctrl+U, Ctrl+minus, Ctrl+plus: keys of the window too. A held volume key repeats.
    void setVolumeAction(std::function<void(VolumeKey)> action) { volume_ = std::move(action); }

    // Blocks on window events, waking only to blink. Throws ProgramEnd once the window has
    // been closed.
    Key waitKey() override;
    // Takes a waiting key without blocking; throws ProgramEnd once the window has been closed.
    std::optional<Key> pollKey() override;
    std::optional<std::string> droppedFile() const override { return keys_.droppedFile(); }

    Clock::time_point nextServiceTime() override;
    void serviceNow() override;
    void serviceUntil(Clock::time_point deadline) override;

    // Takes one SDL event: a key into the buffer, a window event to the display.
    void handleEvent(const SDL_Event& event);
    // The window was closed, or destroyed from outside.
    bool closed() const;

  private:
    // Puts a key into the buffer; an auto-repeat only when the program is reading keys and
    // the buffer is empty.
    void offer(const Key& key);
    void runDueWork();

    const Screen& screen_;
    SdlDisplay* display_;
    TimedWork* work_ = nullptr;
    std::function<void()> screenshot_;
    std::function<void(VolumeKey)> volume_;
    TypedKeys keys_;
    bool closed_ = false;
    // Whether the last key-down was an auto-repeat: its text input is one too.
    bool textIsRepeat_ = false;
    // Whether the last key-down was one of the keypad's: its text input is typed there.
    bool textIsKeypad_ = false;
    // Whether the last key-down, a keypad key, was taken as a key of its own: its text input
    // is not typed again.
    bool textIsTaken_ = false;
    // The last key-down was a key of the window: the character it types (Ctrl+minus types
    // "-") is not the program's either.
    bool textIsWindows_ = false;
    // The program is in waitKey() or pollKey(), not busy elsewhere (in a cue's wait, say).
    bool reading_ = false;
};

}  // namespace kifuban::sdl
