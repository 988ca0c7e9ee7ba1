// The least a blinking prompt can cost any X client on this machine: a bare Xlib program
// that wakes as often as the prompt flips (3.75 times a second) and then does nothing
// ("wake") or sends one image of the prompt's size and flushes ("image"), as the program
// does. bench/measure_sdl.sh measures it beside the program; what the program costs a
// toggle above this floor is its own.
// Usage: kifuban-x11-floor wake|image   (runs until it is killed)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode != "wake" && mode != "image") {
        std::fprintf(stderr, "usage: kifuban-x11-floor wake|image\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kifuban-x11-floor: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 933, 700,
                                              0, 0, BlackPixel(display, screen));
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event) == 0 && event.type != MapNotify;) {
    }
    // The prompt's cell as the program sends it at 933 x 700: 25 x 28 pixels.
    constexpr int Width = 25;
    constexpr int Height = 28;
    std::vector<unsigned> pixels(Width * Height, 0xAAAA00u);
    XImage image{};
    image.width = Width;
    image.height = Height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = DefaultDepth(display, screen);
    image.bytes_per_line = Width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (XInitImage(&image) == 0) {
        std::fprintf(stderr, "kifuban-x11-floor: cannot make the image\n");
        return 1;
    }
    const GC gc = DefaultGC(display, screen);
    using Clock = std::chrono::steady_clock;
    const auto half = std::chrono::microseconds(266'667);
    auto next = Clock::now() + half;
    for (bool shown = true;; shown = !shown) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, ms > 0 ? static_cast<int>(ms) : 0) > 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            continue;
        }
        next += half;
        if (mode == "image") {
            std::memset(pixels.data(), shown ? 0x55 : 0x00, pixels.size() * sizeof pixels[0]);
            XPutImage(display, window, gc, &image, 0, 0, 40, 40, Width, Height);
            XFlush(display);
        }
    }
}
