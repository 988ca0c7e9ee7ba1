// The event loop.
#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "platform/sdl/sdl_keymap.h"
#include "platform/stop.h"

namespace kifuban::sdl {

SdlKeyboard::SdlKeyboard(const Screen& screen, SdlDisplay* display)
    : screen_(screen), display_(display) {
    if (display_ != nullptr)
        SDL_StartTextInput();
}

void SdlKeyboard::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode keycode = event.key.keysym.sym;
            const std::uint16_t modifiers = event.key.keysym.mod;
            // SDL's repeat flag, unless the window system's own events show a fresh press
            // (SDL may take two quick presses for one held key).
            const std::optional<bool> fresh =
                display_ != nullptr ? display_->takeLastKeyPress() : std::nullopt;
            const bool repeat = event.key.repeat != 0 && fresh != true;
            // The character of a printable key follows as text input, repeat or not, and
            // from the keypad or not.
            textIsRepeat_ = repeat;
            textIsKeypad_ = isKeypadKey(keycode);
            textIsTaken_ = false;
            textIsWindows_ = false;
            if (const auto volume = volumeKeyOf(keycode, modifiers)) {
                textIsWindows_ = true;
                if (volume_ && (!repeat || *volume != VolumeKey::Mute))
                    volume_(*volume);
            } else if (isFullscreenToggle(keycode, modifiers)) {
                if (display_ != nullptr && !repeat)
                    display_->toggleFullscreen();
            } else if (isScreenshotKey(keycode, modifiers)) {
                if (screenshot_ && !repeat)
                    screenshot_();
            } else if (auto key = mapKeyDown(keycode, modifiers)) {
                key->repeat = repeat;
                offer(*key);
                // A keypad key taken as an arrow (Num Lock off) is that key alone, even
                // when the desktop also types its digit (Shift held, say).
                textIsTaken_ = textIsKeypad_;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!textIsWindows_ && !textIsTaken_) {
                for (Key key : mapTextInput(event.text.text)) {
                    key.repeat = textIsRepeat_;
                    key.keypad = textIsKeypad_;
                    offer(key);
                }
            }
            textIsRepeat_ = false;
            textIsKeypad_ = false;
            textIsTaken_ = false;
            textIsWindows_ = false;
            break;
        case SDL_DROPFILE:
            // A file dropped on the window comes in among the keys, in the order it came.
            if (event.drop.file != nullptr) {
                keys_.pushDroppedFile(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                closed_ = true;
            if (display_ != nullptr)
                display_->handleWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            if (display_ != nullptr && event.syswm.msg != nullptr)
                display_->handleSystemEvent(*event.syswm.msg);
            break;
        default:
            break;
    }
}

void SdlKeyboard::offer(const Key& key) {
    // A held key repeats at the desktop's rate, faster than a cue or a replay step: were
    // every repeat kept, the program would go on acting long after the key was let go. A
    // repeat is taken only while the program is reading keys and none is waiting, so that
    // the program stops within one step of the release; keys actually pressed are always
    // kept, in order, however fast they come.
    if (key.repeat && (!reading_ || !keys_.empty()))
        return;
    keys_.push(key);
}

Clock::time_point SdlKeyboard::nextServiceTime() {
    Clock::time_point next = display_ != nullptr ? display_->nextBlinkFlip(screen_, Clock::now())
                                                 : Clock::time_point::max();
    if (work_ != nullptr)
        next = std::min(next, work_->dueTime());
    return next;
}

void SdlKeyboard::runDueWork() {
    if (work_ != nullptr && Clock::now() >= work_->dueTime())
        work_->runDue();
}

void SdlKeyboard::serviceNow() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
    if (display_ != nullptr)
        display_->refresh(screen_, Clock::now());
    runDueWork();
}

void SdlKeyboard::serviceUntil(Clock::time_point deadline) {
    const Clock::time_point now = Clock::now();
    if (display_ != nullptr)
        display_->refresh(screen_, now);
    const Clock::time_point wake = std::min(deadline, nextServiceTime());
    int timeout_ms = -1;  // wait for an event however long it takes
    if (wake != Clock::time_point::max()) {
        // Rounded up, so that the wait never ends just short of the deadline and spins.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        timeout_ms = static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
    }
    SDL_Event event;
    const std::optional<bool> ready =
        display_ != nullptr ? display_->waitForEvents(timeout_ms) : std::nullopt;
    if (!ready) {
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            handleEvent(event);
            while (SDL_PollEvent(&event) != 0)
                handleEvent(event);
        }
    } else if (*ready) {
        while (SDL_PollEvent(&event) != 0)
            handleEvent(event);
    }
    if (display_ != nullptr)
        display_->refresh(screen_, Clock::now());
    runDueWork();
}

bool SdlKeyboard::closed() const {
    // A window destroyed from outside is closed too.
    return closed_ || (display_ != nullptr && display_->lost());
}

Key SdlKeyboard::waitKey() {
    // What came while the program was busy is taken first: the repeats among it are stale,
    // from a key that may have been let go since.
    serviceNow();
    for (;;) {
        if (closed())
            throw ProgramEnd{};
        if (!keys_.empty())
            break;
        reading_ = true;
        serviceUntil(Clock::time_point::max());
        reading_ = false;
    }
    return keys_.take();
}

std::optional<Key> SdlKeyboard::pollKey() {
    reading_ = true;
    serviceNow();
    reading_ = false;
    if (closed())
        throw ProgramEnd{};
    if (keys_.empty())
        return std::nullopt;
    return keys_.take();
}

}  // namespace kifuban::sdl
