// The window that shows the Screen: 640 x 350 picture in the 4:3 shape of the monitor it
// was drawn for, letterboxed in a resizable window, Alt+Enter for desktop full screen.
// A frame is presented only when the screen changed, a blink phase flipped or the window
// asked for one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/sdl/wait_service.h"

namespace kifuban::sdl {

// Blinking text and the cursor flip at the PC's rate: 16 frames on, 16 off at 60 Hz, so
// about two blinks a second.
inline constexpr auto BlinkHalfPeriod = std::chrono::microseconds(266'667);

// The visible phase of blinking cells at a time since the display opened.
bool blinkVisibleAt(Clock::duration sinceStart);

// Whether anything on the screen blinks (blinking cells or the text cursor).
bool screenBlinks(const Screen& screen);

// The largest 4:3 rectangle centred in an output of the given size.
SDL_Rect letterbox(int outputWidth, int outputHeight);

// Colour numbers to ARGB8888 pixels in the default palette; pitch in bytes.
void convertPicture(const Picture& picture, void* argbPixels, int pitchBytes);

class SdlDisplay {
  public:
    // Opens the window. Throws FatalError when there is no display.
    SdlDisplay();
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
    // After SDL_RENDER_TARGETS_RESET (or with deviceLost, SDL_RENDER_DEVICE_RESET).
    void handleRenderReset(bool deviceLost);
    void toggleFullscreen();
    // Destroys the window, giving the display back; later calls do nothing.
    void close();

    std::uint64_t framesPresented() const { return framesPresented_; }

  private:
    void createTextures();
    void destroyTextures();
    // screenBlinks(), worked out once per screen change.
    bool blinks(const Screen& screen) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;   // the picture at 640 x 350, sampled nearest
    SDL_Texture* scaled_ = nullptr;  // the picture at whole multiples, sampled linear
    int scaledWidth_ = 0;
    int scaledHeight_ = 0;
    bool videoInitialised_ = false;
    Clock::time_point opened_;
    Picture picture_;

    // What the last frame showed.
    std::optional<std::uint64_t> shownChange_;
    bool shownBlinkPhase_ = true;
    bool windowDirty_ = true;
    std::uint64_t framesPresented_ = 0;
    // screenBlinks() of the screen at blinkCheckedChange_.
    mutable std::optional<std::uint64_t> blinkCheckedChange_;
    mutable bool blinks_ = false;
};

}  // namespace kifuban::sdl
