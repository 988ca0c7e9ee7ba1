// The X11 side of the window. SDL already has the X library loaded; its functions are looked
// up in it at run time, so the program links against nothing more than SDL.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>

namespace kifuban::sdl {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The X library reports a failed request to one process-wide handler that gets no context
// of ours, so the window it must know about is kept here while it is watched. There is
// only ever one window.
struct ErrorWatch {
    std::atomic<unsigned long> window{0};
    ErrorHandler previous = nullptr;
    std::atomic<bool> refused{false};
};
ErrorWatch errorWatch;

// A request on the watched window failed because there is no such window any more: it was
// destroyed by another client. The X library's own handler would print a report and end
// the process; here it only counts as the window being closed. Other errors go on to the
// handler before ours.
int onXError(Display* display, XErrorEvent* error) {
    const unsigned long window = errorWatch.window.load();
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (window != 0 && gone && error->resourceid == window) {
        errorWatch.refused = true;
        return 0;
    }
    return errorWatch.previous != nullptr ? errorWatch.previous(display, error) : 0;
}

}  // namespace

struct X11Window::Library {
    void* handle = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*eventsQueued)(Display*, int) = nullptr;
    int (*flush)(Display*) = nullptr;
    // For putPixels; it is not offered when any is missing.
    Status (*initImage)(XImage*) = nullptr;
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                    unsigned int) = nullptr;
    GC (*defaultGC)(Display*, int) = nullptr;
    int (*defaultScreen)(Display*) = nullptr;
};

X11Window::X11Window() {
    void* handle = SDL_LoadObject("libX11.so.6");
    if (handle == nullptr) {
        SDL_ClearError();
        return;  // no X library, so no X display either
    }
    auto* library = new Library{handle};
    library->getWindowAttributes = reinterpret_cast<decltype(library->getWindowAttributes)>(
        SDL_LoadFunction(handle, "XGetWindowAttributes"));
    library->setErrorHandler = reinterpret_cast<decltype(library->setErrorHandler)>(
        SDL_LoadFunction(handle, "XSetErrorHandler"));
    library->sync = reinterpret_cast<decltype(library->sync)>(SDL_LoadFunction(handle, "XSync"));
    library->eventsQueued = reinterpret_cast<decltype(library->eventsQueued)>(
        SDL_LoadFunction(handle, "XEventsQueued"));
    library->flush = reinterpret_cast<decltype(library->flush)>(SDL_LoadFunction(handle, "XFlush"));
    library->initImage =
        reinterpret_cast<decltype(library->initImage)>(SDL_LoadFunction(handle, "XInitImage"));
    library->putImage =
        reinterpret_cast<decltype(library->putImage)>(SDL_LoadFunction(handle, "XPutImage"));
    library->defaultGC =
        reinterpret_cast<decltype(library->defaultGC)>(SDL_LoadFunction(handle, "XDefaultGC"));
    library->defaultScreen = reinterpret_cast<decltype(library->defaultScreen)>(
        SDL_LoadFunction(handle, "XDefaultScreen"));
    if (library->getWindowAttributes == nullptr || library->setErrorHandler == nullptr ||
        library->sync == nullptr || library->eventsQueued == nullptr || library->flush == nullptr) {
        SDL_UnloadObject(handle);
        delete library;
        SDL_ClearError();
        return;
    }
    library_ = library;
    errorWatch.refused = false;
    errorWatch.window = 0;
    errorWatch.previous = library_->setErrorHandler(&onXError);
}

void X11Window::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (library_ == nullptr || window == nullptr ||
        SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    errorWatch.window = xwindow_;
    XWindowAttributes attributes{};
    if (library_->initImage != nullptr && library_->putImage != nullptr &&
        library_->defaultGC != nullptr && library_->defaultScreen != nullptr &&
        library_->getWindowAttributes(static_cast<Display*>(display_), xwindow_, &attributes) !=
            0 &&
        attributes.visual != nullptr &&
        (attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor) &&
        (attributes.depth == 24 || attributes.depth == 32)) {
        depth_ = attributes.depth;
        redMask_ = attributes.visual->red_mask;
        greenMask_ = attributes.visual->green_mask;
        blueMask_ = attributes.visual->blue_mask;
    }
    // The window system's own events come through SDL's queue, where a destroyed window
    // can be seen.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

X11Window::~X11Window() {
    if (library_ == nullptr)
        return;
    if (xwindow_ != 0)
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    const ErrorHandler current = library_->setErrorHandler(errorWatch.previous);
    if (current != &onXError)
        library_->setErrorHandler(current);  // someone came after us: leave theirs
    errorWatch.window = 0;
    errorWatch.previous = nullptr;
    SDL_UnloadObject(library_->handle);
    delete library_;
}

std::optional<SDL_Point> X11Window::actualSize() const {
    // Not attached (another video driver, such as Wayland's): there is no X window to ask.
    if (library_ == nullptr || display_ == nullptr || xwindow_ == 0 || lost())
        return std::nullopt;
    XWindowAttributes attributes{};
    if (library_->getWindowAttributes(static_cast<Display*>(display_), xwindow_, &attributes) == 0)
        return std::nullopt;
    return SDL_Point{attributes.width, attributes.height};
}

void X11Window::noteEvent(const SDL_SysWMmsg& message) {
    if (library_ == nullptr || message.subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == xwindow_)
        destroyed_ = true;
}

bool X11Window::lost() const {
    return destroyed_ || (library_ != nullptr && errorWatch.refused.load());
}

std::optional<bool> X11Window::waitForEvents(int timeout_ms) const {
    if (library_ == nullptr || display_ == nullptr)
        return std::nullopt;
    auto* display = static_cast<Display*>(display_);
    // Events already read from the connection, in SDL's queue or the X library's, would
    // not wake a wait on the connection.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ||
        library_->eventsQueued(display, QueuedAlready) > 0)
        return true;
    library_->flush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, timeout_ms) != 0;
}

bool X11Window::putPixels(const std::uint32_t* pixels, int pitch, SDL_Point size,
                          SDL_Rect area) const {
    if (library_ == nullptr || depth_ == 0 || lost())
        return false;
    auto* display = static_cast<Display*>(display_);
    // A client-side image over the pixels where they lie: the X library copies the
    // rectangle into its request, so the pixels may change as soon as this returns.
    XImage image{};
    image.width = size.x;
    image.height = size.y;
    image.format = ZPixmap;
    image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    const std::uint32_t one = 1;
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
    image.byte_order = littleEndian ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = pitch;
    image.bits_per_pixel = 32;
    image.red_mask = redMask_;
    image.green_mask = greenMask_;
    image.blue_mask = blueMask_;
    if (library_->initImage(&image) == 0)
        return false;
    library_->putImage(display, xwindow_,
                       library_->defaultGC(display, library_->defaultScreen(display)), &image,
                       area.x, area.y, area.x, area.y, static_cast<unsigned>(area.w),
                       static_cast<unsigned>(area.h));
    library_->flush(display);
    return true;
}

void X11Window::settle() const {
    if (library_ != nullptr && display_ != nullptr)
        library_->sync(static_cast<Display*>(display_), False);
}

}  // namespace kifuban::sdl
