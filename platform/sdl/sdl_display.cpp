// The SDL window, renderer and frame conversion.
#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/colours.h"
#include "platform/stop.h"

namespace kifuban::sdl {

namespace {

// The picture fills a 4:3 monitor: 640 x 350 pixels shown 4 wide by 3 high.
constexpr int AspectWidth = 4;
constexpr int AspectHeight = 3;

[[noreturn]] void fail(const std::string& what) {
    throw FatalError(what + ": " + SDL_GetError());
}

// The first window: twice the picture's rows when the desktop has room, else 640 x 480.
SDL_Point initialWindowSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int height = 2 * ScreenHeight;
        const int width = height * AspectWidth / AspectHeight;
        if (width <= usable.w && height + 40 <= usable.h)
            return {width, height};
    }
    return {ScreenWidth, ScreenWidth * AspectHeight / AspectWidth};
}

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

bool blinkVisibleAt(Clock::duration sinceStart) {
    return (sinceStart / BlinkHalfPeriod) % 2 == 0;
}

bool screenBlinks(const Screen& screen) {
    if (screen.mode() == VideoMode::Graphics)
        return false;
    if (screen.cursorVisible())
        return true;
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            if (screen.cell(row, column).blink)
                return true;
        }
    }
    return false;
}

SDL_Rect letterbox(int outputWidth, int outputHeight) {
    SDL_Rect rect{0, 0, std::max(outputWidth, 1), std::max(outputHeight, 1)};
    if (rect.w * AspectHeight > rect.h * AspectWidth) {
        rect.w = std::max(1, rect.h * AspectWidth / AspectHeight);
    } else {
        rect.h = std::max(1, rect.w * AspectHeight / AspectWidth);
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

void convertPicture(const Picture& picture, void* argbPixels, int pitchBytes) {
    std::array<std::uint32_t, 16> argb{};
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const Rgb& c = DefaultPalette[i];
        argb[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    const std::uint8_t* from = picture.pixels().data();
    auto* rowStart = static_cast<std::uint8_t*>(argbPixels);
    for (int y = 0; y < ScreenHeight; ++y) {
        std::uint32_t row[ScreenWidth];
        for (int x = 0; x < ScreenWidth; ++x)
            row[x] = argb[*from++ & 15u];
        std::memcpy(rowStart, row, sizeof row);
        rowStart += pitchBytes;
    }
}

SdlDisplay::SdlDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        fail("cannot open the display");
    videoInitialised_ = true;
    const SDL_Point size = initialWindowSize();
    window_ = SDL_CreateWindow("kifuban", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr)
        fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2,
                             ScreenWidth * AspectHeight / AspectWidth / 2);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr)
        fail("cannot draw in the window");
    createTextures();
    opened_ = Clock::now();
}

SdlDisplay::~SdlDisplay() {
    close();
    if (videoInitialised_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::close() {
    destroyTextures();
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlDisplay::createTextures() {
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               ScreenWidth, ScreenHeight);
    if (frame_ == nullptr)
        fail("cannot make the screen texture");
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

void SdlDisplay::destroyTextures() {
    if (scaled_ != nullptr)
        SDL_DestroyTexture(scaled_);
    if (frame_ != nullptr)
        SDL_DestroyTexture(frame_);
    scaled_ = nullptr;
    frame_ = nullptr;
    scaledWidth_ = scaledHeight_ = 0;
}

bool SdlDisplay::blinks(const Screen& screen) const {
    if (blinkCheckedChange_ != screen.changeCount()) {
        blinks_ = screenBlinks(screen);
        blinkCheckedChange_ = screen.changeCount();
    }
    return blinks_;
}

Clock::time_point SdlDisplay::nextBlinkFlip(const Screen& screen, Clock::time_point now) const {
    if (!blinks(screen))
        return Clock::time_point::max();
    const auto phases = (now - opened_) / BlinkHalfPeriod + 1;
    return opened_ + std::chrono::duration_cast<Clock::duration>(phases * BlinkHalfPeriod);
}

void SdlDisplay::refresh(const Screen& screen, Clock::time_point now) {
    if (renderer_ == nullptr)
        return;
    const bool phase = blinkVisibleAt(now - opened_);
    const bool changed = shownChange_ != screen.changeCount();
    const bool flipped = phase != shownBlinkPhase_ && blinks(screen);
    if (!changed && !flipped && !windowDirty_)
        return;
    present(screen, phase);
}

void SdlDisplay::present(const Screen& screen, bool blinkVisible) {
    if (renderer_ == nullptr)
        return;
    renderScreen(screen, blinkVisible, picture_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0)
        fail("cannot update the screen texture");
    convertPicture(picture_, pixels, pitch);
    SDL_UnlockTexture(frame_);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const SDL_Rect target = letterbox(outputWidth, outputHeight);

    // Nearest sampling alone would make pixel columns one or two screen pixels wide at
    // random; linear sampling alone blurs every glyph. So the picture is first enlarged by
    // whole factors (crisp) to at least the target size, then scaled down linearly, which
    // softens only the edges between pixels.
    const int factorX = std::max(1, ceilDiv(target.w, ScreenWidth));
    const int factorY = std::max(1, ceilDiv(target.h, ScreenHeight));
    const bool exact = target.w == factorX * ScreenWidth && target.h == factorY * ScreenHeight;
    SDL_Texture* source = frame_;
    if (!exact) {
        const int width = factorX * ScreenWidth;
        const int height = factorY * ScreenHeight;
        if (scaled_ == nullptr || width != scaledWidth_ || height != scaledHeight_) {
            if (scaled_ != nullptr)
                SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, width, height);
            scaledWidth_ = width;
            scaledHeight_ = height;
            if (scaled_ != nullptr)
                SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
        }
        if (scaled_ != nullptr && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
            SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            source = scaled_;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);

    shownChange_ = screen.changeCount();
    shownBlinkPhase_ = blinkVisible;
    windowDirty_ = false;
    ++framesPresented_;
}

void SdlDisplay::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            windowDirty_ = true;
            break;
        default:
            break;
    }
}

void SdlDisplay::handleRenderReset(bool deviceLost) {
    if (deviceLost && renderer_ != nullptr) {
        destroyTextures();
        createTextures();
    }
    windowDirty_ = true;
}

void SdlDisplay::toggleFullscreen() {
    if (window_ == nullptr)
        return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowDirty_ = true;
}

}  // namespace kifuban::sdl
