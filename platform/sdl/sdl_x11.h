// What SDL does not tell about a window on X11: the size the X server really gave it, and
// whether something outside the program destroyed it. Elsewhere (Wayland, no window) these
// are simply unknown and the program goes by what SDL says.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace kifuban::sdl {

class X11Window {
  public:
    // Made before SDL opens the display, and destroyed only after SDL has closed it: the
    // X library's error handler is taken over first, so that SDL, which puts back the
    // handler it found when it closes the display, puts back this one, and errors that
    // arrive as the display closes are still judged here.
    X11Window();
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Watches the window if it is an X11 one; otherwise every query answers "unknown".
    void attach(SDL_Window* window);
    bool isX11() const { return xwindow_ != 0; }
    // The window's size as the X server has it. SDL assumes a full-screen request was
    // granted; with no window manager to grant it the window keeps its size.
    std::optional<SDL_Point> actualSize() const;
    // Takes one window-system event (SDL_SYSWMEVENT), noting when it says that the window
    // was destroyed from outside.
    void noteEvent(const SDL_SysWMmsg& message);
    // True once the window is known to be gone: its destruction was seen, or the X server
    // refused a request on it.
    bool lost() const;
    // Waits up to timeout_ms (-1: for ever) for anything from the X server. Returns false
    // on a timeout, true when there may be events (or a signal came); nullopt when the
    // window is not an X11 one. Unlike SDL's own wait this looks at the connection once,
    // so a blink that wakes the program costs one look rather than a dozen.
    std::optional<bool> waitForEvents(int timeout_ms) const;
    // Sends the rectangle `area` of the window's pixels (32-bit, in the window's own pixel
    // format, `pitch` bytes a row, `size` in all) to the X server as a plain image, and does
    // not wait for it: SDL's own update of a window surface ends with a round trip to the
    // server, a second wake-up for every blink. False (nothing sent) when the window is no
    // X11 one or its pixels are not 32-bit true or direct colour; the caller then updates
    // through SDL.
    bool putPixels(const std::uint32_t* pixels, int pitch, SDL_Point size, SDL_Rect area) const;
    // Lets errors about the gone window arrive and be dropped; then the window may be
    // destroyed on SDL's side without the X library ending the process. Call before and
    // after SDL_DestroyWindow.
    void settle() const;

  private:
    struct Library;
    Library* library_ = nullptr;
    void* display_ = nullptr;
    unsigned long xwindow_ = 0;
    // The window's visual, for putPixels: depth and channel masks; depth 0 when its pixels
    // cannot be sent that way.
    int depth_ = 0;
    unsigned long redMask_ = 0;
    unsigned long greenMask_ = 0;
    unsigned long blueMask_ = 0;
    bool destroyed_ = false;
};

}  // namespace kifuban::sdl
