// How SDL's keyboard events become the PC's keys: characters in code page 437, or NUL and a
// scan code for keys without a character.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace kifuban::sdl {

// The key for a key-down event of a key without a printable character (Enter, ESC,
// Backspace, Tab, arrows, F1-F10, Home/End/PgUp/PgDn/Ins/Del, and their keypad twins), or
// nullopt: printable characters arrive as text input instead, and other keys are dropped.
std::optional<Key> mapKeyDown(SDL_Keycode keycode, std::uint16_t modifiers);

// The keys for a text-input event: each character in code page 437; characters the code
// page lacks are dropped.
std::vector<Key> mapTextInput(std::string_view utf8);

// A key of the numeric keypad that types a character (its digits and point with Num Lock
// on, and its operators).
bool isKeypadKey(SDL_Keycode keycode);

// Alt+Enter, which toggles full screen and is never given to the program.
bool isFullscreenToggle(SDL_Keycode keycode, std::uint16_t modifiers);

// The volume keys, never given to the program: Ctrl+U mutes and unmutes, Ctrl+minus and
// Ctrl+plus (or Ctrl+=, the plus key unshifted; and the keypad's) turn the volume down and up.
enum class VolumeKey { Mute, Down, Up };
std::optional<VolumeKey> volumeKeyOf(SDL_Keycode keycode, std::uint16_t modifiers);

// Ctrl+F5 or PrintScreen, which save a screenshot and are never given to the program.
bool isScreenshotKey(SDL_Keycode keycode, std::uint16_t modifiers);

}  // namespace kifuban::sdl
