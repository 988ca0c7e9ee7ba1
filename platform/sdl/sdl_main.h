// The real program on SDL: a window, the keyboard, the tone player and the record files.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "platform/sdl/window_look.h"
#include "platform/services.h"

namespace kifuban::sdl {

// Runs the program with its record files in folder, in a window with the given title and
// icon, and returns the exit status: 0 when it ends (closing screen, window closed or
// destroyed), 1 after an error report. Ctrl+F5 and PrintScreen save a screenshot in
// "screenshots" in that folder and print its path on `out`.
int runSdl(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
           const ProgramEntry& entry, const WindowLook& look);

}  // namespace kifuban::sdl
