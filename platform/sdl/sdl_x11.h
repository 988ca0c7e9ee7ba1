// What SDL does not tell about a window on X11: the size the X server really gave it, and
// whether something outside the program destroyed it. Elsewhere (Wayland, no window) these
// are simply unknown and the program goes by what SDL says.
#pragma once

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

namespace kifuban::sdl {

// Tells a key pressed again from a key held down, by the X server's own key events. With
// detectable auto-repeat (which SDL asks the server for) a held key sends presses with no
// release between them, so a press is a fresh one when its key was let go since its last
// press. SDL's own repeat flag is a guess from timing instead (a release followed within
// 2 ms by a press of the same key counts as a repeat), which makes two quick presses by a
// script one key.
class KeyPresses {
  public:
    void press(unsigned keycode);
    void release(unsigned keycode);
    // Whether the press noted last was a fresh one; nullopt when no press was noted since
    // the last call.
    std::optional<bool> takeLastPress();

  private:
    std::bitset<256> down_;
    std::optional<bool> last_;
};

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
    // True when putPixels can show the window's pixels: an X11 window of 32-bit true or
    // direct colour. Its channel masks then tell how a pixel is laid out.
    bool canPutPixels() const { return library_ != nullptr && depth_ != 0; }
    std::array<unsigned long, 3> pixelMasks() const { return {redMask_, greenMask_, blueMask_}; }
    // Sends the rectangle `area` of an image of 32-bit pixels in the window's own format
    // (`pitch` bytes a row, `size` in all) to the X server as a plain image request, into the
    // window at `to`. Nothing waits for the server: SDL's own update of a window surface ends
    // with a round trip, a second wake-up for every blink. The request goes out at the next
    // flush() or wait. False (nothing sent) when canPutPixels() is false or the window is
    // gone.
    bool putPixels(const std::uint32_t* pixels, int pitch, SDL_Point size, SDL_Rect area,
                   SDL_Point to) const;
    // Sends what is queued for the X server.
    void flush() const;
    // Lets errors about the gone window arrive and be dropped; then the window may be
    // destroyed on SDL's side without the X library ending the process. Call before and
    // after SDL_DestroyWindow.
    void settle() const;
    // Call just before SDL_DestroyWindow. SDL hides a shown window first and waits, with no
    // time limit, for the X server to say it was unmapped; a window destroyed from outside
    // (under a window manager the news can come before SDL marks it hidden) never is, and
    // the program would hang there with no window. The notice SDL waits for is put at the
    // head of the X library's queue, so that its wait ends at once either way.
    void prepareDestroy() const;
    // True when a window manager runs on the screen (one that says so, as every current one
    // does). Without one, nobody carries out a full-screen request.
    bool windowManagerRunning() const;
    // For the key-down event SDL makes of the X key press just noted: whether that press was
    // a fresh one (see KeyPresses); nullopt when the X events do not tell (not X11, no
    // detectable auto-repeat, no press noted).
    std::optional<bool> takeLastKeyPress();

    // What to do when the connection to the X server is lost (the server ended, or the
    // client was killed with xkill): the X library cannot go on and would print its report
    // and end the process with status 1. The action runs instead (it should put the
    // program's files in order) and the process then ends with status 0, as after a close.
    // Process-wide, like the connection's error handler; set while the window lives.
    static void setConnectionLostAction(std::function<void()> action);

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
    bool detectableRepeat_ = false;
    KeyPresses keys_;
};

}  // namespace kifuban::sdl
