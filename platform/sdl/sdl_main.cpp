// Start-up and shut-down of the SDL program.
#include "platform/sdl/sdl_main.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/outside_text.h"
#include "platform/record_files.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/sdl/sdl_x11.h"
#include "platform/stop.h"

namespace kifuban::sdl {

namespace {

// While it lives, a lost connection to the X server closes the record files before the
// process ends.
class ConnectionLostAction {
  public:
    explicit ConnectionLostAction(RecordFiles& files) {
        X11Window::setConnectionLostAction([&files] { files.closeAllFiles(); });
    }
    ~ConnectionLostAction() { X11Window::setConnectionLostAction(nullptr); }
    ConnectionLostAction(const ConnectionLostAction&) = delete;
    ConnectionLostAction& operator=(const ConnectionLostAction&) = delete;
};

// SDL_Quit once everything built on SDL is gone.
struct SdlLibrary {
    SdlLibrary() { SDL_SetMainReady(); }
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

}  // namespace

void reportFailure(std::ostream& err, const std::string& line) {
    const std::string shown = escapeOutsideBytes(line);
    err << shown << std::endl;
    if (isatty(STDERR_FILENO) == 1)
        return;
    if (const char* log = std::getenv("KIFUBAN_TEST_MESSAGE_BOX_LOG"); log != nullptr && *log) {
        std::ofstream(log, std::ios::app) << shown << "\n";
    }
    // Without a display the box fails at once; the line on standard error is all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "kifuban", shown.c_str(), nullptr);
}

int runSdl(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
           const ProgramEntry& entry, const WindowLook& look, const SdlSettings& settings) {
    const SdlLibrary library;
    std::optional<SdlDisplay> display;
    try {
        display.emplace(look, settings.settings);
    } catch (const FatalError& e) {
        reportFailure(err, std::string("kifuban: ") + e.what());
        return 1;
    }
    Screen screen;
    SdlKeyboard keyboard(screen, &*display);
    SdlTones tones(&keyboard);
    keyboard.setTimedWork(&tones);
    // Said once, at the first cue, when no sound device opens for it.
    tones.setNoDeviceNote([&err](const std::string& problem) {
        err << "kifuban: no sound (" << problem << "); the cues keep their timing in silence\n";
    });
    RecordFiles files(folder);
    const ConnectionLostAction onConnectionLost(files);
    // What the screen shows, in the games folder's "screenshots"; the path goes to `out`.
    keyboard.setScreenshotAction([&] {
        Picture shown;
        renderScreen(screen, display->shownBlinkPhase(), shown);
        try {
            const std::filesystem::path file = saveScreenshot(
                screenshotImage(shown), files.folder() / "screenshots", std::time(nullptr));
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
            out << (ec ? file : absolute).lexically_normal().string() << std::endl;
        } catch (const std::exception& e) {
            // A screenshot is the user's extra: failing one never stops the program.
            err << "kifuban: no screenshot: " << e.what() << "\n";
        }
    });
    // The volume keys act at once, on the tones sounding too, and are kept for the next start.
    Settings current = settings.settings;
    tones.setVolume(current.volume, current.muted);
    keyboard.setVolumeAction([&](VolumeKey key) {
        Settings next = current;
        switch (key) {
            case VolumeKey::Mute:
                next.muted = !next.muted;
                break;
            case VolumeKey::Down:
                next.volume = std::max(0, next.volume - VolumeStep);
                break;
            case VolumeKey::Up:
                next.volume = std::min(MaxVolume, next.volume + VolumeStep);
                break;
        }
        if (next == current)
            return;
        current = next;
        tones.setVolume(current.volume, current.muted);
        if (settings.changed)
            settings.changed(current);
    });
    Services services{screen, keyboard, tones, files};
    const StartDisplay found = startDisplay(screen);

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
        reportFailure(err, std::string("kifuban: ") + e.what());
        return 1;
    }
    files.closeAllFiles();
    if (display->lost()) {
        // Nothing is left to show or wait for: the program ends at once.
        tones.cutShort();
        return 0;
    }
    // The queued tones sound to their end while the window is still open; then the display
    // goes back to the text mode found at start, as the window closes.
    tones.playOut();
    restoreStartDisplay(screen, found);
    return 0;
}

}  // namespace kifuban::sdl
