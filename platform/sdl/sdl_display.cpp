// The SDL window. Frames are drawn by the CPU: the picture changes a few times a second at
// most, and this keeps the program free of any GPU driver (which under a software GL alone
// costs tens of megabytes and more CPU per frame than the whole drawing here). On X11 the
// scaled picture goes to the X server a strip at a time; elsewhere it is drawn into SDL's
// window surface.
#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/colours.h"
#include "platform/sdl/sdl_x11.h"
#include "platform/stop.h"

namespace kifuban::sdl {

namespace {

// The picture fills a 4:3 monitor: 640 x 350 pixels shown 4 wide by 3 high; or, with square
// pixels, 640 wide by 350 high.
struct Shape {
    int width;
    int height;
};
constexpr Shape shapeOf(PictureAspect aspect) {
    return aspect == PictureAspect::Square ? Shape{ScreenWidth, ScreenHeight} : Shape{4, 3};
}

[[noreturn]] void fail(const std::string& what) {
    throw FatalError(what + ": " + SDL_GetError());
}

// The first window: twice the picture's rows when the desktop has room, else 640 wide, in
// the picture's shape.
SDL_Point initialWindowSize(PictureAspect aspect) {
    const Shape shape = shapeOf(aspect);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int height = 2 * ScreenHeight;
        const int width = height * shape.width / shape.height;
        if (width <= usable.w && height + 40 <= usable.h)
            return {width, height};
    }
    return {ScreenWidth, ScreenWidth * shape.height / shape.width};
}

// The largest rectangle of the shape centred in the output, its width to the nearest pixel:
// a window 700 high then takes a 4:3 picture of 933 x 700, all 350 rows whole, rather than
// 933 x 699. Rows stay whole (each picture row the same number of output rows, no edge
// blended) when the picture is a whole multiple of the rows high; a picture a little taller
// than one is drawn at the multiple, giving up at most a sixteenth of its height.
SDL_Rect fitted(int outputWidth, int outputHeight, Shape shape) {
    const int width = std::max(outputWidth, 1);
    const int height = std::max(outputHeight, 1);
    auto widthFor = [shape](int h) {
        return std::max(1, (2 * h * shape.width + shape.height) / (2 * shape.height));
    };
    int h = std::min(height, (2 * width * shape.height + shape.width) / (2 * shape.width));
    h = std::max(h, 1);
    while (h > 1 && widthFor(h) > width)
        --h;
    const int whole = h / ScreenHeight * ScreenHeight;
    if (whole > 0 && (h - whole) * 16 <= h)
        h = whole;
    SDL_Rect rect{0, 0, std::min(widthFor(h), width), h};
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

}  // namespace

bool blinkVisibleAt(Clock::duration sinceStart) {
    return (sinceStart / BlinkHalfPeriod) % 2 == 0;
}

SDL_Rect letterbox(int outputWidth, int outputHeight) {
    return fitted(outputWidth, outputHeight, shapeOf(PictureAspect::FourByThree));
}

SDL_Point integerBlock(int outputWidth, int outputHeight, PictureAspect aspect) {
    const int across = outputWidth / ScreenWidth;
    if (aspect == PictureAspect::Square) {
        const int k = std::min(across, outputHeight / ScreenHeight);
        return k >= 1 ? SDL_Point{k, k} : SDL_Point{0, 0};
    }
    // 640 a : 350 b is 4 : 3 when b = a x 1920 / 1400 (about 1.37 a); b is the whole number
    // whose shape is nearest to 4:3 as a ratio, above or below: the lower one unless the
    // exact b is above their geometric mean.
    for (int a = across; a >= 1; --a) {
        const double exact = a * 1920.0 / 1400.0;
        const int lower = static_cast<int>(exact);
        const int b = lower == 0 || exact * exact > lower * (lower + 1.0) ? lower + 1 : lower;
        if (b * ScreenHeight <= outputHeight)
            return {a, b};
    }
    return {0, 0};
}

SDL_Rect pictureLayout(int outputWidth, int outputHeight, PictureAspect aspect,
                       PictureScale scale) {
    if (scale == PictureScale::Integer) {
        const SDL_Point block = integerBlock(outputWidth, outputHeight, aspect);
        if (block.x > 0) {
            const int w = ScreenWidth * block.x;
            const int h = ScreenHeight * block.y;
            return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
        }
    }
    return fitted(outputWidth, outputHeight, shapeOf(aspect));
}

std::array<std::uint32_t, 16> paletteFor(const SDL_PixelFormat& format) {
    std::array<std::uint32_t, 16> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Rgb& c = DefaultPalette[i];
        pixels[i] = SDL_MapRGB(&format, c.r, c.g, c.b);
    }
    return pixels;
}

namespace {

// Gives the window the icon, if there is one.
void setIcon(SDL_Window* window, const RgbaImage& icon) {
    SDL_Surface* surface = makeIconSurface(icon);
    if (surface == nullptr)
        return;  // the window works without its icon
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

SDL_Surface* makeIconSurface(const RgbaImage& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() !=
            static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (surface == nullptr)
        return nullptr;
    // 0xRRGGBBAA values: SDL's RGBA8888 is the same packed 32-bit layout, row by row.
    const auto width = static_cast<std::size_t>(icon.width);
    for (int y = 0; y < icon.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    icon.pixels.data() + static_cast<std::size_t>(y) * width, width * 4);
    }
    return surface;
}

SdlDisplay::SdlDisplay(const WindowLook& look, const Settings& settings)
    : aspect_(settings.aspect), scale_(settings.scale) {
    // The window surface is a plain shared-memory image, not a GPU texture (the user may
    // still choose otherwise through the environment).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A program that waits for a key may wait for hours: the screen saver stays the
    // desktop's business.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    x11_ = std::make_unique<X11Window>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        fail("cannot open the display");
    videoInitialised_ = true;
    const SDL_Point size = initialWindowSize(aspect_);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(look.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.x, size.y, flags);
    if (window_ == nullptr)
        fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenWidth * 3 / 4 / 2);
    setIcon(window_, look.icon);
    // The program reads no mouse: the pointer is hidden while it is over the window, and
    // shows again as soon as it leaves.
    SDL_ShowCursor(SDL_DISABLE);
    x11_->attach(window_);
    if (x11_->canPutPixels()) {
        const auto masks = x11_->pixelMasks();
        const Uint32 format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(masks[0]),
                                                         static_cast<Uint32>(masks[1]),
                                                         static_cast<Uint32>(masks[2]), 0);
        if (SDL_PixelFormat* pixels =
                format != SDL_PIXELFORMAT_UNKNOWN ? SDL_AllocFormat(format) : nullptr) {
            directPalette_ = paletteFor(*pixels);
            SDL_FreeFormat(pixels);
            direct_ = true;
        }
    }
    opened_ = Clock::now();
}

SdlDisplay::~SdlDisplay() {
    close();
    if (videoInitialised_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    x11_.reset();
}

void SdlDisplay::close() {
    if (staging_ != nullptr)
        SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (window_ != nullptr) {
        // A window destroyed from outside answers SDL's last requests with errors; they are
        // let in and dropped while the X side still watches for them.
        if (x11_) {
            x11_->settle();
            x11_->prepareDestroy();
        }
        SDL_DestroyWindow(window_);
        if (x11_)
            x11_->settle();
    }
    window_ = nullptr;
}

bool SdlDisplay::lost() const {
    return x11_ && x11_->lost();
}

std::optional<bool> SdlDisplay::waitForEvents(int timeout_ms) const {
    if (!x11_ || lost())
        return std::nullopt;
    return x11_->waitForEvents(timeout_ms);
}

void SdlDisplay::handleSystemEvent(const SDL_SysWMmsg& message) {
    if (x11_)
        x11_->noteEvent(message);
}

std::optional<bool> SdlDisplay::takeLastKeyPress() {
    return x11_ ? x11_->takeLastKeyPress() : std::nullopt;
}

SDL_Point SdlDisplay::visibleSize(SDL_Point size) const {
    if (x11_) {
        if (const auto actual = x11_->actualSize()) {
            size.x = std::clamp(actual->x, 1, size.x);
            size.y = std::clamp(actual->y, 1, size.y);
        }
    }
    return size;
}

SDL_Point SdlDisplay::layOut(SDL_Point size) {
    surfaceWidth_ = size.x;
    surfaceHeight_ = size.y;
    // Laid out in the part of the window that is really seen, whatever became of a
    // full-screen request.
    const SDL_Point visible = visibleSize(size);
    layout_ = pictureLayout(visible.x, visible.y, aspect_, scale_);
    scaler_.resize(layout_.w, layout_.h);
    return visible;
}

bool SdlDisplay::blinks(const Screen& screen) const {
    if (blinkCheckedChange_ != screen.changeCount()) {
        blinkingCells_ = blinkingCells(screen);
        blinkCheckedChange_ = screen.changeCount();
    }
    return !blinkingCells_.empty();
}

Clock::time_point SdlDisplay::nextBlinkFlip(const Screen& screen, Clock::time_point now) const {
    if (!blinks(screen))
        return Clock::time_point::max();
    const auto phases = (now - opened_) / BlinkHalfPeriod + 1;
    return opened_ + std::chrono::duration_cast<Clock::duration>(phases * BlinkHalfPeriod);
}

void SdlDisplay::refresh(const Screen& screen, Clock::time_point now) {
    if (window_ == nullptr || lost())
        return;
    const bool phase = blinkVisibleAt(now - opened_);
    const bool changed = shownChange_ != screen.changeCount();
    const bool flipped = phase != shownBlinkPhase_ && blinks(screen);
    if (!changed && !flipped && !windowDirty_)
        return;
    present(screen, phase);
}

namespace {

// The rows where two pictures differ, across the whole width, or nullopt when they are the
// same.
std::optional<PictureArea> changedRows(const Picture& a, const Picture& b) {
    const std::uint8_t* pa = a.pixels().data();
    const std::uint8_t* pb = b.pixels().data();
    auto same = [&](int y) {
        const auto offset = static_cast<std::size_t>(y) * ScreenWidth;
        return std::memcmp(pa + offset, pb + offset, ScreenWidth) == 0;
    };
    int first = 0;
    while (first < ScreenHeight && same(first))
        ++first;
    if (first == ScreenHeight)
        return std::nullopt;
    int last = ScreenHeight - 1;
    while (same(last))
        --last;
    return PictureArea{0, first, ScreenWidth - 1, last};
}

}  // namespace

void SdlDisplay::present(const Screen& screen, bool blinkVisible) {
    if (window_ == nullptr || lost())
        return;
    SDL_Surface* surface = nullptr;
    SDL_Point size{};
    if (direct_) {
        SDL_GetWindowSize(window_, &size.x, &size.y);
    } else {
        // The surface is made anew by SDL after a resize; it stays valid until the next one.
        surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr)
            fail("cannot draw in the window");
        size = {surface->w, surface->h};
    }
    const bool whole = windowDirty_ || size.x != surfaceWidth_ || size.y != surfaceHeight_;
    std::optional<PictureArea> rows;
    if (!whole && shownChange_ == screen.changeCount()) {
        // Only the blink phase flipped, as it does twice a second while the program waits:
        // just the blinking cells are drawn again, in the picture on show.
        blinks(screen);
        rows = renderCellsAgain(screen, blinkingCells_, blinkVisible, picture_);
    } else {
        renderScreen(screen, blinkVisible, next_);
        rows = changedRows(next_, picture_);
        std::swap(picture_, next_);
    }
    if (direct_)
        drawDirect(size, whole, rows);
    else
        draw(surface, whole, rows);
    shownChange_ = screen.changeCount();
    shownBlinkPhase_ = blinkVisible;
    windowDirty_ = false;
}

void SdlDisplay::draw(SDL_Surface* surface, bool whole, std::optional<PictureArea> changed) {
    const bool direct = surface->format->BytesPerPixel == 4;
    PictureArea area;
    if (whole) {
        // The bars around the picture are black; drawn only when the layout may have changed.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        layOut({surface->w, surface->h});
        if (staging_ != nullptr)
            SDL_FreeSurface(staging_);
        staging_ = direct ? nullptr
                          : SDL_CreateRGBSurfaceWithFormat(0, layout_.w, layout_.h, 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
        if (!direct && staging_ == nullptr)
            fail("cannot make the frame buffer");
    } else if (changed) {
        // Only what changed (often just a blinking prompt) is scaled and sent.
        area = *changed;
    } else {
        return;  // the screen changed in ways that do not show, such as the cursor moving
    }
    const SDL_Rect target = layout_;
    SDL_Surface* canvas = direct ? surface : staging_;
    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0)
        fail("cannot draw in the window");
    const int pitchPixels = canvas->pitch / 4;
    auto* pixels = static_cast<std::uint32_t*>(canvas->pixels);
    if (direct)
        pixels += target.y * pitchPixels + target.x;
    const ScaledArea out = scaler_.scaleArea(picture_, paletteFor(*canvas->format), pixels,
                                             pitchPixels, area.y1, area.y2, area.x1, area.x2);
    if (SDL_MUSTLOCK(canvas))
        SDL_UnlockSurface(canvas);
    if (out.firstRow < 0)
        return;  // a window so small that the changed pixels fall between its own
    SDL_Rect band{target.x + out.firstColumn, target.y + out.firstRow,
                  out.lastColumn - out.firstColumn + 1, out.lastRow - out.firstRow + 1};
    if (!direct) {
        SDL_Rect from{out.firstColumn, out.firstRow, band.w, band.h};
        SDL_BlitSurface(staging_, &from, surface, &band);
    }
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    ++framesPresented_;
}

namespace {

// The pixels a strip holds: 128 KB, a few dozen rows of a window.
constexpr std::size_t StripPixels = 32 * 1024;

}  // namespace

void SdlDisplay::drawDirect(SDL_Point size, bool whole, std::optional<PictureArea> changed) {
    PictureArea area;
    if (whole) {
        // The bars around the picture are black, sent from a strip of zeros; drawn only when
        // the layout may have changed.
        const SDL_Point visible = layOut(size);
        strip_.assign(std::max<std::size_t>(StripPixels, static_cast<std::size_t>(visible.x)), 0);
        const int barRows = static_cast<int>(strip_.size() / static_cast<std::size_t>(visible.x));
        const int below = layout_.y + layout_.h;
        const int right = layout_.x + layout_.w;
        const SDL_Rect bars[] = {{0, 0, visible.x, layout_.y},
                                 {0, below, visible.x, visible.y - below},
                                 {0, layout_.y, layout_.x, layout_.h},
                                 {right, layout_.y, visible.x - right, layout_.h}};
        for (const SDL_Rect& bar : bars) {
            for (int y = bar.y; bar.w > 0 && y < bar.y + bar.h; y += barRows) {
                const int rows = std::min(barRows, bar.y + bar.h - y);
                x11_->putPixels(strip_.data(), visible.x * 4, {visible.x, barRows},
                                {0, 0, bar.w, rows}, {bar.x, y});
            }
        }
    } else if (changed) {
        // Only what changed (often just a blinking prompt) is scaled and sent.
        area = *changed;
    } else {
        return;  // the screen changed in ways that do not show, such as the cursor moving
    }
    if (scaler_.redrawsAll(directPalette_))
        area = PictureArea{};
    const auto [firstOut, lastOut] = scaler_.outputRows(area.y1, area.y2);
    if (firstOut < 0)
        return;  // a window so small that the changed pixels fall between its own
    const int width = layout_.w;
    const int stripRows =
        std::max(1, static_cast<int>(strip_.size() / static_cast<std::size_t>(width)));
    for (int first = firstOut; first <= lastOut; first += stripRows) {
        const int last = std::min(first + stripRows - 1, lastOut);
        const ScaledArea out = scaler_.scaleArea(picture_, directPalette_, strip_.data(), width,
                                                 area.y1, area.y2, area.x1, area.x2, {first, last});
        if (out.firstRow < 0)
            continue;
        const SDL_Rect from{out.firstColumn, out.firstRow - first,
                            out.lastColumn - out.firstColumn + 1, out.lastRow - out.firstRow + 1};
        x11_->putPixels(strip_.data(), width * 4, {width, last - first + 1}, from,
                        {layout_.x + out.firstColumn, layout_.y + out.firstRow});
    }
    x11_->flush();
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

bool SdlDisplay::fullscreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlDisplay::toggleFullscreen() {
    if (window_ == nullptr)
        return;
    windowDirty_ = true;
    if (filling_) {
        // Back to the place and size the window had.
        SDL_SetWindowSize(window_, filling_->w, filling_->h);
        SDL_SetWindowPosition(window_, filling_->x, filling_->y);
        filling_.reset();
        return;
    }
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full && x11_ && x11_->isX11() && !x11_->windowManagerRunning()) {
        // Nobody would carry out the request: the window itself is laid over the whole
        // screen, at its corner, and remembers where it was.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0)
            return;
        SDL_Rect was{};
        SDL_GetWindowPosition(window_, &was.x, &was.y);
        SDL_GetWindowSize(window_, &was.w, &was.h);
        filling_ = was;
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        return;
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace kifuban::sdl
