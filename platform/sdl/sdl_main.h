// The real program on SDL: a window, the keyboard, the tone player and the record files.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/sdl/window_look.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace kifuban::sdl {

// The settings the window and the speaker start with, and whom to tell when a key of the
// window changes one (the program keeps them for the next start).
struct SdlSettings {
    Settings settings;
    std::function<void(const Settings&)> changed;
};

// A failure that stops the program before its window opens, instead of it, or once it has
// closed: its one line on `err`, and when standard error is not a terminal (a start from the
// desktop or a file manager, where nobody reads it) in a message box as well, which the
// program waits on. The line is escaped as every message is (see platform/outside_text.h).
// With KIFUBAN_TEST_MESSAGE_BOX_LOG set (tests only), the box's text is also added to that
// file as a line, since the text drawn in a window cannot be read back.
void reportFailure(std::ostream& err, const std::string& line);

// Runs the program with its record files in folder, in a window with the given title and
// icon, and returns the exit status: 0 when it ends (closing screen, window closed or
// destroyed), 1 after an error report. Ctrl+F5 and PrintScreen save a screenshot in
// "screenshots" in that folder and print its path on `out`; Ctrl+U, Ctrl+minus and
// Ctrl+plus change the sound's settings.
int runSdl(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
           const ProgramEntry& entry, const WindowLook& look, const SdlSettings& settings = {});

}  // namespace kifuban::sdl
