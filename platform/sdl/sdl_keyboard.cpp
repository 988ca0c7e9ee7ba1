// The event loop.
#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>
#include <climits>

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
            if (isFullscreenToggle(keycode, modifiers)) {
                if (display_ != nullptr && event.key.repeat == 0)
                    display_->toggleFullscreen();
            } else if (const auto key = mapKeyDown(keycode, modifiers)) {
                keys_.push_back(*key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (const Key& key : mapTextInput(event.text.text))
                keys_.push_back(key);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                closed_ = true;
            if (display_ != nullptr)
                display_->handleWindowEvent(event.window);
            break;
        default:
            break;
    }
}

Clock::time_point SdlKeyboard::nextServiceTime() {
    return display_ != nullptr ? display_->nextBlinkFlip(screen_, Clock::now())
                               : Clock::time_point::max();
}

void SdlKeyboard::serviceNow() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
    if (display_ != nullptr)
        display_->refresh(screen_, Clock::now());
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
    if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
        handleEvent(event);
        while (SDL_PollEvent(&event) != 0)
            handleEvent(event);
    }
    if (display_ != nullptr)
        display_->refresh(screen_, Clock::now());
}

Key SdlKeyboard::waitKey() {
    for (;;) {
        if (closed_)
            throw ProgramEnd{};
        if (!keys_.empty())
            break;
        serviceUntil(Clock::time_point::max());
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<Key> SdlKeyboard::pollKey() {
    serviceNow();
    if (closed_)
        throw ProgramEnd{};
    if (keys_.empty())
        return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace kifuban::sdl
