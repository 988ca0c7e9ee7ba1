// The SDL keyboard's event loop, fed through SDL's own event queue (no window needed).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/screen.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/stop.h"

namespace kifuban::sdl {
namespace {

class SdlKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    static void pushKeyDown(SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE,
                            bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void pushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void pushQuit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    Screen screen;
    SdlKeyboard keyboard{screen, nullptr};
};

TEST_F(SdlKeyboardTest, TypedAheadKeysComeInTheOrderTypedAndWindowKeysAreKeptBack) {
    pushKeyDown(SDLK_UP);
    pushText("\xC3\xA9");
    pushKeyDown(SDLK_RETURN, KMOD_LALT);  // full screen: never the program's
    pushKeyDown(SDLK_a);                  // its character comes as the text below
    pushText("a");
    pushKeyDown(SDLK_F11);  // no PC key: dropped
    pushKeyDown(SDLK_RETURN);
    pushKeyDown(SDLK_RETURN, KMOD_NONE, true);  // a held key repeats
    pushText("xy");

    const Key expected[] = {{0, 72}, {130, 0}, {'a', 0}, {13, 0}, {13, 0}, {'x', 0}, {'y', 0}};
    for (const Key& key : expected) {
        EXPECT_EQ(keyboard.waitKey(), key);
    }
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
}

TEST_F(SdlKeyboardTest, PollKeyTakesWaitingKeysWithoutBlocking) {
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
    pushKeyDown(SDLK_LEFT);
    pushText("1");
    EXPECT_EQ(keyboard.pollKey(), (Key{0, 75}));
    EXPECT_EQ(keyboard.waitKey(), (Key{'1', 0}));
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
}

TEST_F(SdlKeyboardTest, ClosingTheWindowEndsTheProgramAtTheNextKeyWait) {
    pushQuit();
    EXPECT_THROW(keyboard.waitKey(), ProgramEnd);
    EXPECT_TRUE(keyboard.closed());
    EXPECT_THROW(keyboard.pollKey(), ProgramEnd);
}

TEST_F(SdlKeyboardTest, ServiceUntilReturnsAtItsDeadlineWithoutEvents) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(20);
    while (Clock::now() < deadline)
        keyboard.serviceUntil(deadline);
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_EQ(keyboard.nextServiceTime(), Clock::time_point::max());  // no window, no blink
}

}  // namespace
}  // namespace kifuban::sdl
