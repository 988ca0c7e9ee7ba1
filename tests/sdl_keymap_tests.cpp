// SDL keys and typed text to the PC's characters and scan codes.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_keymap.h"

namespace kifuban::sdl {
namespace {

// A key that has a character leaves the scan half 0, so Enter is {13, 0}.
constexpr Key ch(std::uint8_t c) {
    return Key{c, 0};
}
// A key without a character has character 0 and its scan code in the other half, so Up is {0, 72}.
// The two helpers keep the halves from being swapped in the tables below.
constexpr Key sc(std::uint8_t s) {
    return Key{0, s};
}

// One key press and what mapKeyDown must make of it. An empty expected means that the press yields
// no key here, whether its character comes as text input or the key is dropped.
struct KeyCase {
    const char* name;
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    std::optional<Key> expected;
};

TEST(SdlKeyMap, KeysWithoutCharactersGiveThePcCodes) {
    // Num Lock decides the keypad's digit and point rows, so those rows come in both states:
    // keypad 8 is Up (72) without it and nothing with it. Returning a key in the second state as
    // well would enter the press twice, once here and once as text.
    const KeyCase cases[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, ch(13)},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, ch(13)},
        {"ESC", SDLK_ESCAPE, KMOD_NONE, ch(27)},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, ch(8)},
        {"Tab", SDLK_TAB, KMOD_NONE, ch(9)},
        {"Up", SDLK_UP, KMOD_NONE, sc(72)},
        {"Down", SDLK_DOWN, KMOD_NONE, sc(80)},
        {"Left", SDLK_LEFT, KMOD_NONE, sc(75)},
        {"Right", SDLK_RIGHT, KMOD_NONE, sc(77)},
        {"Shift+Up", SDLK_UP, KMOD_LSHIFT, sc(72)},
        {"Home", SDLK_HOME, KMOD_NONE, sc(71)},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, sc(73)},
        {"End", SDLK_END, KMOD_NONE, sc(79)},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, sc(81)},
        {"Ins", SDLK_INSERT, KMOD_NONE, sc(82)},
        {"Del", SDLK_DELETE, KMOD_NONE, sc(83)},
        // Keypad without Num Lock: the twins of the grey keys.
        {"keypad 8", SDLK_KP_8, KMOD_NONE, sc(72)},
        {"keypad 2", SDLK_KP_2, KMOD_NONE, sc(80)},
        {"keypad 4", SDLK_KP_4, KMOD_NONE, sc(75)},
        {"keypad 6", SDLK_KP_6, KMOD_NONE, sc(77)},
        {"keypad 7", SDLK_KP_7, KMOD_NONE, sc(71)},
        {"keypad 9", SDLK_KP_9, KMOD_NONE, sc(73)},
        {"keypad 1", SDLK_KP_1, KMOD_NONE, sc(79)},
        {"keypad 3", SDLK_KP_3, KMOD_NONE, sc(81)},
        {"keypad 0", SDLK_KP_0, KMOD_NONE, sc(82)},
        {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, sc(83)},
        {"keypad 5", SDLK_KP_5, KMOD_NONE, std::nullopt},
        // With Num Lock the keypad types digits, which arrive as text input.
        {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, std::nullopt},
        {"keypad point with Num Lock", SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
        // Printable keys arrive as text input; keys the PC lacks are dropped.
        {"letter a", SDLK_a, KMOD_NONE, std::nullopt},
        {"space", SDLK_SPACE, KMOD_NONE, std::nullopt},
        {"F11", SDLK_F11, KMOD_NONE, std::nullopt},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {"Print Screen", SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(mapKeyDown(c.keycode, c.modifiers), c.expected) << c.name;
    }
}

TEST(SdlKeyMap, FunctionKeysAreNulAndScanCodes59To68) {
    // The order matters: a key's index is added to 59, so F1 is 59 + 0 and F10 is 59 + 9 = 68.
    const SDL_Keycode keys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                                SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10};
    for (std::uint8_t i = 0; i < 10; ++i) {
        // The sum is an int, so the cast brings it back to the byte that sc takes. In the message,
        // i + 1 is an int too and prints as a number, where a bare uint8_t would print as a
        // character.
        EXPECT_EQ(mapKeyDown(keys[i], KMOD_NONE), sc(static_cast<std::uint8_t>(59 + i)))
            << "F" << i + 1;
    }
}

TEST(SdlKeyMap, TextArrivesInCodePage437AndUnknownCharactersAreDropped) {
    struct TextCase {
        const char* utf8;
        std::string expected;  // code page 437 bytes
    };
    // The inputs are UTF-8, so one character may take two or three bytes and must still give one
    // key. The euro case is split into two literals because b is a hex digit and would otherwise
    // be read as part of the \xAC escape.
    const TextCase cases[] = {
        {"a", "a"},
        {"Z 9", "Z 9"},
        {"\xC3\xA9", "\x82"},                      // é is 130
        {"\xC3\xB1\xC3\x9C", "\xA4\x9A"},          // ñ Ü
        {"\xE2\x94\x80\xE2\x96\x88", "\xC4\xDB"},  // box line, full block
        {"a\xE2\x82\xAC"
         "b",
         "ab"},                // the euro sign has no code
        {"\xE6\x97\xA5", ""},  // nor has a CJK character
        {"\x7F", ""},          // control characters are keys, not text
    };
    for (const TextCase& c : cases) {
        // Gathering the characters into a string checks their order, their number and the dropped
        // ones in a single comparison.
        std::string got;
        for (const Key& key : mapTextInput(c.utf8)) {
            // Typed text must have the form that ch() builds, with no scan code.
            EXPECT_EQ(key.scan, 0) << c.utf8;
            got.push_back(static_cast<char>(key.ch));
        }
        EXPECT_EQ(got, c.expected) << c.utf8;
    }
}

TEST(SdlKeyMap, AltEnterIsTheFullScreenToggle) {
    EXPECT_TRUE(isFullscreenToggle(SDLK_RETURN, KMOD_LALT));
    // Modifiers are a set of bits, so a lit Num Lock must not stop Alt+Enter from being
    // recognised.
    EXPECT_TRUE(isFullscreenToggle(SDLK_RETURN, KMOD_RALT | KMOD_NUM));
    EXPECT_TRUE(isFullscreenToggle(SDLK_KP_ENTER, KMOD_LALT));
    // Enter without Alt has to stay free for the program, where mapKeyDown turns it into character
    // 13.
    EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(isFullscreenToggle(SDLK_x, KMOD_LALT));
}

TEST(SdlKeyMap, CtrlUMinusAndPlusAreTheVolumeKeys) {
    struct Case {
        SDL_Keycode keycode;
        std::uint16_t modifiers;
        std::optional<VolumeKey> key;
    };
    // Up accepts the = key without Shift as well as +, since many keyboards have both on one key.
    // Ctrl must be held, on either side, and adding Alt cancels the match.
    const Case cases[] = {
        {SDLK_u, KMOD_LCTRL, VolumeKey::Mute},
        {SDLK_u, KMOD_RCTRL | KMOD_NUM, VolumeKey::Mute},
        {SDLK_MINUS, KMOD_LCTRL, VolumeKey::Down},
        {SDLK_KP_MINUS, KMOD_RCTRL, VolumeKey::Down},
        {SDLK_EQUALS, KMOD_LCTRL, VolumeKey::Up},
        {SDLK_PLUS, KMOD_LCTRL | KMOD_LSHIFT, VolumeKey::Up},
        {SDLK_KP_PLUS, KMOD_LCTRL, VolumeKey::Up},
        {SDLK_u, KMOD_NONE, std::nullopt},        // typed u
        {SDLK_MINUS, KMOD_NONE, std::nullopt},    // the replay's "-"
        {SDLK_KP_PLUS, KMOD_NONE, std::nullopt},  // the replay's "+"
        {SDLK_u, KMOD_LCTRL | KMOD_LALT, std::nullopt},
        {SDLK_v, KMOD_LCTRL, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volumeKeyOf(c.keycode, c.modifiers), c.key) << c.keycode << " " << c.modifiers;
}

}  // namespace
}  // namespace kifuban::sdl
