// The X11 side of the window. SDL already has the X library loaded; its functions are looked
// up in it at run time, so the program links against nothing more than SDL.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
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

void X11Window::settle() const {
    if (library_ != nullptr && display_ != nullptr)
        library_->sync(static_cast<Display*>(display_), False);
}

}  // namespace kifuban::sdl
