// How the window presents itself to the desktop, apart from the SDL code that shows it, so
// that a program can choose it without seeing SDL.
#pragma once

#include <string>

#include "platform/rgba_image.h"

namespace kifuban::sdl {

// The window's title, and its icon (none when empty).
struct WindowLook {
    std::string title = "kifuban";
    RgbaImage icon;
};

}  // namespace kifuban::sdl
