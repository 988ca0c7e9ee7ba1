// The X11 side of the window. SDL already has the X library loaded; its functions are looked
// up in it at run time, so the program links against nothing more than SDL.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace kifuban::sdl {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);

// The X library reports a failed request to one process-wide handler that gets no context
// of ours, so the window it must know about is kept here while it is watched. There is
// only ever one window.
struct ErrorWatch {
    std::atomic<unsigned long> window{0};
    ErrorHandler previous = nullptr;
    std::atomic<bool> refused{false};
    IoErrorHandler previousIo = nullptr;
    std::function<void()> connectionLost;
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

// The connection to the X server is gone. The X library must not come back from this
// handler (it would end the process with its own report and status 1): the program's
// action runs, then the process ends as after a close. Nothing of SDL is touched any more,
// as all of it would go through the dead connection.
int onXIoError(Display*) {
    if (errorWatch.connectionLost) {
        try {
            errorWatch.connectionLost();
        } catch (...) {
            // Ending now matters more than what the action could not do.
        }
    }
    _exit(0);
}

}  // namespace

void X11Window::setConnectionLostAction(std::function<void()> action) {
    errorWatch.connectionLost = std::move(action);
}

struct X11Window::Library {
    void* handle = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*eventsQueued)(Display*, int) = nullptr;
    int (*flush)(Display*) = nullptr;
    IoErrorHandler (*setIoErrorHandler)(IoErrorHandler) = nullptr;
    int (*putBackEvent)(Display*, XEvent*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                             unsigned long*, unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    Bool (*getDetectableAutoRepeat)(Display*, Bool*) = nullptr;
    // For putPixels; it is not offered when any is missing.
    Status (*initImage)(XImage*) = nullptr;
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                    unsigned int) = nullptr;
    GC (*defaultGC)(Display*, int) = nullptr;
    int (*defaultScreen)(Display*) = nullptr;
};

namespace {

// Looks up one function of the X library by name into a pointer of its type; false when it
// is missing.
template <typename Function>
bool lookUp(void* handle, Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
    return function != nullptr;
}

}  // namespace

X11Window::X11Window() {
    void* handle = SDL_LoadObject("libX11.so.6");
    if (handle == nullptr) {
        SDL_ClearError();
        return;  // no X library, so no X display either
    }
    auto* library = new Library{handle};
    const bool complete =
        lookUp(handle, library->getWindowAttributes, "XGetWindowAttributes") &&
        lookUp(handle, library->setErrorHandler, "XSetErrorHandler") &&
        lookUp(handle, library->sync, "XSync") &&
        lookUp(handle, library->eventsQueued, "XEventsQueued") &&
        lookUp(handle, library->flush, "XFlush") &&
        lookUp(handle, library->setIoErrorHandler, "XSetIOErrorHandler") &&
        lookUp(handle, library->putBackEvent, "XPutBackEvent") &&
        lookUp(handle, library->internAtom, "XInternAtom") &&
        lookUp(handle, library->getWindowProperty, "XGetWindowProperty") &&
        lookUp(handle, library->free, "XFree") &&
        lookUp(handle, library->getDetectableAutoRepeat, "XkbGetDetectableAutoRepeat");
    // For putPixels, which is not offered when any of these is missing.
    library->initImage =
        reinterpret_cast<decltype(library->initImage)>(SDL_LoadFunction(handle, "XInitImage"));
    library->putImage =
        reinterpret_cast<decltype(library->putImage)>(SDL_LoadFunction(handle, "XPutImage"));
    library->defaultGC =
        reinterpret_cast<decltype(library->defaultGC)>(SDL_LoadFunction(handle, "XDefaultGC"));
    library->defaultScreen = reinterpret_cast<decltype(library->defaultScreen)>(
        SDL_LoadFunction(handle, "XDefaultScreen"));
    SDL_ClearError();
    if (!complete) {
        SDL_UnloadObject(handle);
        delete library;
        SDL_ClearError();
        return;
    }
    library_ = library;
    errorWatch.refused = false;
    errorWatch.window = 0;
    errorWatch.previous = library_->setErrorHandler(&onXError);
    errorWatch.previousIo = library_->setIoErrorHandler(&onXIoError);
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
    // SDL has asked for detectable auto-repeat when it opened the display; only where the
    // server grants it do its key events tell a held key from one pressed again.
    Bool supported = False;
    detectableRepeat_ =
        library_->getDetectableAutoRepeat(static_cast<Display*>(display_), &supported) == True &&
        supported == True;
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
    const IoErrorHandler currentIo = library_->setIoErrorHandler(errorWatch.previousIo);
    if (currentIo != &onXIoError)
        library_->setIoErrorHandler(currentIo);
    errorWatch.previousIo = nullptr;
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
    if (detectableRepeat_ && event.type == KeyPress)
        keys_.press(event.xkey.keycode);
    if (detectableRepeat_ && event.type == KeyRelease)
        keys_.release(event.xkey.keycode);
}

std::optional<bool> X11Window::takeLastKeyPress() {
    return keys_.takeLastPress();
}

void KeyPresses::press(unsigned keycode) {
    const std::size_t key = keycode % down_.size();
    last_ = !down_[key];
    down_[key] = true;
}

void KeyPresses::release(unsigned keycode) {
    down_[keycode % down_.size()] = false;
}

std::optional<bool> KeyPresses::takeLastPress() {
    return std::exchange(last_, std::nullopt);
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

bool X11Window::putPixels(const std::uint32_t* pixels, int pitch, SDL_Point size, SDL_Rect area,
                          SDL_Point to) const {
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
    library_->putImage(
        display, xwindow_, library_->defaultGC(display, library_->defaultScreen(display)), &image,
        area.x, area.y, to.x, to.y, static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    return true;
}

void X11Window::flush() const {
    if (library_ != nullptr && display_ != nullptr)
        library_->flush(static_cast<Display*>(display_));
}

void X11Window::settle() const {
    if (library_ != nullptr && display_ != nullptr)
        library_->sync(static_cast<Display*>(display_), False);
}

void X11Window::prepareDestroy() const {
    if (library_ == nullptr || display_ == nullptr || xwindow_ == 0)
        return;
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = static_cast<Display*>(display_);
    event.xunmap.event = xwindow_;
    event.xunmap.window = xwindow_;
    library_->putBackEvent(static_cast<Display*>(display_), &event);
}

bool X11Window::windowManagerRunning() const {
    if (library_ == nullptr || display_ == nullptr || lost())
        return false;
    auto* display = static_cast<Display*>(display_);
    // A window manager after the desktop's rules names its own check window on the root.
    const Atom check = library_->internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status =
        library_->getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &items, &left, &data);
    const bool running = status == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr)
        library_->free(data);
    return running;
}

}  // namespace kifuban::sdl
