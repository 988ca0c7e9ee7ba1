// Start-up and shut-down of the SDL program.
#include "platform/sdl/sdl_main.h"

#include <SDL.h>

#include <exception>
#include <optional>
#include <ostream>

#include "platform/record_files.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/stop.h"

namespace kifuban::sdl {

namespace {

// SDL_Quit once everything built on SDL is gone.
struct SdlLibrary {
    SdlLibrary() { SDL_SetMainReady(); }
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

}  // namespace

int runSdl(const std::filesystem::path& folder, std::ostream& err, const ProgramEntry& entry) {
    const SdlLibrary library;
    std::optional<SdlDisplay> display;
    try {
        display.emplace();
    } catch (const FatalError& e) {
        err << "kifuban: " << e.what() << "\n";
        return 1;
    }
    Screen screen;
    SdlKeyboard keyboard(screen, &*display);
    SdlTones tones(&keyboard);
    if (!tones.hasDevice()) {
        err << "kifuban: no sound (" << tones.deviceProblem()
            << "); the cues keep their timing in silence\n";
    }
    RecordFiles files(folder);
    Services services{screen, keyboard, tones, files};

    try {
        // The entry leaves only by ProgramEnd or FatalError; returning is ending too.
        entry(services);
    } catch (const ProgramEnd&) {
    } catch (const std::exception& e) {
        // FatalError, and anything else that escapes the program (out of memory, say): an
        // error stop with its one-line report, never an abort.
        files.closeAllFiles();
        // The display is given back before the report, so that it can be read.
        display->close();
        err << "kifuban: " << e.what() << "\n";
        return 1;
    }
    files.closeAllFiles();
    // The queued tones sound to their end while the window is still open.
    tones.playOut();
    return 0;
}

}  // namespace kifuban::sdl
