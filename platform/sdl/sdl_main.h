// The real program on SDL: a window, the keyboard, the tone player and the record files.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "platform/sdl/sdl_display.h"
#include "platform/services.h"

namespace kifuban::sdl {

// kifuban [--help | --version]: other arguments are ignored with a note, as the program
// takes no options. Runs the program in the current directory, in a window with the given
// title and icon, and returns the exit status: 0 when it ends (closing screen, window
// closed or destroyed), 1 after an error report. Ctrl+F5 and PrintScreen save a screenshot
// in "screenshots" in that folder and print its path on `out`.
int runSdl(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
           const ProgramEntry& entry, const WindowLook& look);

}  // namespace kifuban::sdl
