// The real program on SDL: a window, the keyboard, the tone player and the record files.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "platform/services.h"

namespace kifuban::sdl {

// kifuban [--help | --version]: other arguments are ignored with a note, as the program
// takes no options. Runs the program in the current directory and returns the exit status:
// 0 when it ends (closing screen or window closed), 1 after an error report.
int runSdl(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
           const ProgramEntry& entry);

}  // namespace kifuban::sdl
