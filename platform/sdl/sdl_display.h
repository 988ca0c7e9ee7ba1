// The window that shows the Screen: the 640 x 350 picture in the 4:3 shape of the monitor it
// was drawn for (or with square pixels), scaled to fit or in whole multiples, letterboxed in
// a resizable window, Alt+Enter for desktop full screen.
// A frame is presented only when the screen changed, a blink phase flipped or the window
// asked for one.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/rgba_image.h"
#include "platform/screen.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/wait_service.h"
#include "platform/sdl/window_look.h"
#include "platform/settings.h"

namespace kifuban::sdl {

class X11Window;

// The icon as an SDL surface (the caller frees it), or null when the image is empty or its
// pixels do not match its size.
SDL_Surface* makeIconSurface(const RgbaImage& icon);

// Blinking text and the cursor flip at the PC's rate: 16 frames on, 16 off at 60 Hz, so
// about two blinks a second.
inline constexpr auto BlinkHalfPeriod = std::chrono::microseconds(266'667);

// The visible phase of blinking cells at a time since the display opened.
bool blinkVisibleAt(Clock::duration sinceStart);

// The largest 4:3 rectangle (its width to the nearest pixel) centred in an output of the
// given size; when that is a little taller than a whole multiple of the picture's rows, the
// multiple, so that no row edge is blended.
SDL_Rect letterbox(int outputWidth, int outputHeight);

// The whole-number block (x across, y down) each picture pixel becomes with integer scaling
// in an output of the given size: the largest that fits, square (k x k) for square pixels;
// for the 4:3 shape a across and as many down as brings the shape nearest 4:3 (1 x 1, 2 x 3,
// 3 x 4, 4 x 6, 5 x 7, ...), the closest whole multiples come to it. {0, 0} when the output is
// smaller than the picture.
SDL_Point integerBlock(int outputWidth, int outputHeight, PictureAspect aspect);

// Where the picture lies in an output of the given size, centred with black bars around it:
// the largest rectangle of its shape, or with integer scaling the picture in whole blocks
// (scaled to fit instead in an output smaller than the picture).
SDL_Rect pictureLayout(int outputWidth, int outputHeight, PictureAspect aspect, PictureScale scale);

// The default palette as pixels of the given 32-bit format.
std::array<std::uint32_t, 16> paletteFor(const SDL_PixelFormat& format);

class SdlDisplay {
  public:
    // Opens the window. Throws FatalError when there is no display.
    // The settings choose the picture's shape and scaling, and full screen at start.
    explicit SdlDisplay(const WindowLook& look = {}, const Settings& settings = {});
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Presents a frame if the screen changed, its blink phase flipped or the window needs
    // one (exposed, resized, full screen toggled).
    void refresh(const Screen& screen, Clock::time_point now);
    // When refresh() must run again for the blink, or Clock::time_point::max() when nothing
    // on the screen blinks.
    Clock::time_point nextBlinkFlip(const Screen& screen, Clock::time_point now) const;

    // Renders and presents one frame whatever changed.
    void present(const Screen& screen, bool blinkVisible);
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Waits for window-system input as X11Window::waitForEvents does; nullopt when the
    // window system offers no such wait (SDL's own is used then).
    std::optional<bool> waitForEvents(int timeout_ms) const;
    // A window-system event: tells when the window was destroyed from outside.
    void handleSystemEvent(const SDL_SysWMmsg& message);
    // For a key-down event: whether the window system saw it as a fresh press (the key let
    // go since it was last pressed); nullopt when it cannot tell. See X11Window.
    std::optional<bool> takeLastKeyPress();
    // Desktop full screen and back. With no window manager to grant it, the window is moved
    // to the screen's corner and given the screen's size, and put back as it was.
    void toggleFullscreen();
    // Full screen asked for (at start or with Alt+Enter), whether or not the desktop gave it.
    bool fullscreen() const;
    // Destroys the window, giving the display back; later calls do nothing.
    void close();

    // True once something outside the program destroyed the window: nothing more is drawn,
    // and the program ends as if the window had been closed.
    bool lost() const;
    // The blink phase of the frame on screen.
    bool shownBlinkPhase() const { return shownBlinkPhase_; }
    // Where the picture lies in the window, as last laid out.
    SDL_Rect layout() const { return layout_; }
    std::uint64_t framesPresented() const { return framesPresented_; }

  private:
    // Whether anything on the screen blinks (blinking cells or the text cursor), worked out
    // once per screen change with the cells that blink.
    bool blinks(const Screen& screen) const;
    // The part of a window of SDL's size that is really seen: all of it, unless the window
    // is smaller than SDL believes (a full-screen request that no window manager carried out).
    SDL_Point visibleSize(SDL_Point size) const;
    // Lays the picture out for a window of that size; returns the part of it that is seen.
    SDL_Point layOut(SDL_Point size);
    // Draws the picture into the window surface and shows it: all of it when whole (the
    // layout may have changed), else the changed rows, if any.
    void draw(SDL_Surface* surface, bool whole, std::optional<PictureArea> changed);
    // The same straight to the X server, a strip of rows at a time, with no window surface.
    void drawDirect(SDL_Point size, bool whole, std::optional<PictureArea> changed);

    PictureAspect aspect_;
    PictureScale scale_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11Window> x11_;
    bool videoInitialised_ = false;
    Clock::time_point opened_;
    Picture picture_;  // what the window shows
    Picture next_;     // the next frame, before it is compared with the one on show
    PictureScaler scaler_;
    // On X11 with 32-bit pixels the frame goes to the X server a strip at a time, scaled
    // into strip_: SDL's window surface, which would hold the whole window's pixels for as
    // long as it is open (933 x 700 of them at the start, 2.6 MB), is never made.
    bool direct_ = false;
    std::array<std::uint32_t, 16> directPalette_{};
    std::vector<std::uint32_t> strip_;
    // Used when the window's pixels are not 32-bit: drawn here, then converted by SDL.
    SDL_Surface* staging_ = nullptr;
    // The window size the letterbox was laid out for, and the letterbox.
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    SDL_Rect layout_{};
    // Where the window was before it was laid over the screen for want of a window manager.
    std::optional<SDL_Rect> filling_;

    // What the last frame showed.
    std::optional<std::uint64_t> shownChange_;
    bool shownBlinkPhase_ = true;
    bool windowDirty_ = true;
    std::uint64_t framesPresented_ = 0;
    // blinkingCells() of the screen at blinkCheckedChange_: a blink draws them again with no
    // look at the rest of the screen.
    mutable std::optional<std::uint64_t> blinkCheckedChange_;
    mutable std::vector<CellPlace> blinkingCells_;
};

}  // namespace kifuban::sdl
