// The real program on SDL: a window, the keyboard, the tone player and the record files.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "platform/services.h"

namespace kifuban::sdl {

// Runs the program with its record files in folder and returns the exit status: 0 when it
// ends (closing screen or window closed), 1 after an error report.
int runSdl(const std::filesystem::path& folder, std::ostream& err, const ProgramEntry& entry);

}  // namespace kifuban::sdl
