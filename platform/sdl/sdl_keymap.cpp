// The key tables.
#include "platform/sdl/sdl_keymap.h"

#include "platform/cp437.h"

namespace kifuban::sdl {

namespace {

// Turns SDL key codes and typed text into the program's keys, and picks out the key combinations
// that belong to the window. A key press can bring two events, so the work is split: mapKeyDown
// answers for keys without a character, mapTextInput for those that type one. The functions keep
// no state. mapKeyDown ignores Ctrl and Alt, so a caller has to test for the window's keys first:
// Alt+Enter would otherwise come out as a plain Enter, and Ctrl+F5 as F5.
constexpr Key character(std::uint8_t ch) {
    return Key{ch, 0};
}
constexpr Key scanCode(std::uint8_t code) {
    return Key{0, code};
}

// The keypad's digits and point with Num Lock off; with it on they type their characters.
std::optional<Key> keypadNavigation(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_KP_8:
            return scanCode(scan::Up);
        case SDLK_KP_2:
            return scanCode(scan::Down);
        case SDLK_KP_4:
            return scanCode(scan::Left);
        case SDLK_KP_6:
            return scanCode(scan::Right);
        case SDLK_KP_7:
            return scanCode(scan::Home);
        case SDLK_KP_9:
            return scanCode(scan::PgUp);
        case SDLK_KP_1:
            return scanCode(scan::End);
        case SDLK_KP_3:
            return scanCode(scan::PgDn);
        case SDLK_KP_0:
            return scanCode(scan::Ins);
        case SDLK_KP_PERIOD:
            return scanCode(scan::Del);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> mapKeyDown(SDL_Keycode keycode, std::uint16_t modifiers) {
    // Counts on F1 to F10 being consecutive in both numberings: F3 is SDLK_F1 + 2 and so gives
    // scan::F1 + 2. F11 and F12 fall through to nullopt.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
        return scanCode(static_cast<std::uint8_t>(scan::F1 + (keycode - SDLK_F1)));
    }
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return character(static_cast<std::uint8_t>(CrChar));
        case SDLK_ESCAPE:
            return character(static_cast<std::uint8_t>(EscChar));
        case SDLK_BACKSPACE:
        case SDLK_KP_BACKSPACE:
            return character(static_cast<std::uint8_t>(BsChar));
        case SDLK_TAB:
        case SDLK_KP_TAB:
            return character(9);
        case SDLK_UP:
            return scanCode(scan::Up);
        case SDLK_DOWN:
            return scanCode(scan::Down);
        case SDLK_LEFT:
            return scanCode(scan::Left);
        case SDLK_RIGHT:
            return scanCode(scan::Right);
        case SDLK_HOME:
            return scanCode(scan::Home);
        case SDLK_PAGEUP:
            return scanCode(scan::PgUp);
        case SDLK_END:
            return scanCode(scan::End);
        case SDLK_PAGEDOWN:
            return scanCode(scan::PgDn);
        case SDLK_INSERT:
            return scanCode(scan::Ins);
        case SDLK_DELETE:
            return scanCode(scan::Del);
        default:
            break;
    }
    // With Num Lock on, keypad 8 yields nothing here and its "8" comes as text input; mapping it
    // to Up as well would make two keys of one press.
    if ((modifiers & KMOD_NUM) == 0)
        return keypadNavigation(keycode);
    return std::nullopt;
}

std::vector<Key> mapTextInput(std::string_view utf8) {
    std::vector<Key> keys;
    for (const char32_t c : decodeUtf8(utf8)) {
        // A character without a code is skipped and the rest keep their order, so the result may
        // be shorter than the text, or empty.
        if (const auto code = unicodeToCp437(c))
            keys.push_back(character(*code));
    }
    return keys;
}

// Num Lock is not looked at: keypad 8 gives true even when it acts as Up. Keypad Enter is left
// out, since mapKeyDown handles it.
bool isKeypadKey(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_KP_0:
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3:
        case SDLK_KP_4:
        case SDLK_KP_5:
        case SDLK_KP_6:
        case SDLK_KP_7:
        case SDLK_KP_8:
        case SDLK_KP_9:
        case SDLK_KP_PERIOD:
        case SDLK_KP_PLUS:
        case SDLK_KP_MINUS:
        case SDLK_KP_MULTIPLY:
        case SDLK_KP_DIVIDE:
            return true;
        default:
            return false;
    }
}

bool isFullscreenToggle(SDL_Keycode keycode, std::uint16_t modifiers) {
    // KMOD_ALT holds the bits of both Alt keys, so either one will do.
    return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

std::optional<VolumeKey> volumeKeyOf(SDL_Keycode keycode, std::uint16_t modifiers) {
    // Ctrl+Alt+U is no volume key, though Ctrl+Shift+U still is.
    if ((modifiers & KMOD_CTRL) == 0 || (modifiers & KMOD_ALT) != 0)
        return std::nullopt;
    switch (keycode) {
        case SDLK_u:
            return VolumeKey::Mute;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return VolumeKey::Down;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return VolumeKey::Up;
        default:
            return std::nullopt;
    }
}

bool isScreenshotKey(SDL_Keycode keycode, std::uint16_t modifiers) {
    // PrintScreen counts whatever modifiers are held; F5 without Ctrl stays a function key for the
    // program.
    return keycode == SDLK_PRINTSCREEN || (keycode == SDLK_F5 && (modifiers & KMOD_CTRL) != 0);
}

}  // namespace kifuban::sdl
