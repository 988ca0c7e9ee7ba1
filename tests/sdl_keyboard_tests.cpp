// The SDL keyboard's event loop, fed through SDL's own event queue (no window needed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_x11.h"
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
    pushText("xy");

    const Key expected[] = {{0, 72}, {130, 0}, {'a', 0}, {13, 0}, {'x', 0}, {'y', 0}};
    for (const Key& key : expected) {
        EXPECT_EQ(keyboard.waitKey(), key);
    }
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
}

// A file dropped on the window comes in among the keys, in order, and names its file only
// while it is the key just taken.
TEST_F(SdlKeyboardTest, VolumeKeysActAtOnceAndNeitherTheyNorTheirCharactersReachTheProgram) {
    std::vector<VolumeKey> acted;
    keyboard.setVolumeAction([&acted](VolumeKey key) { acted.push_back(key); });
    pushKeyDown(SDLK_MINUS, KMOD_LCTRL);
    pushText("-");                    // X types the character of Ctrl+minus
    pushKeyDown(SDLK_u, KMOD_LCTRL);  // no text: a control character
    pushKeyDown(SDLK_MINUS);          // the program's own "-"
    pushText("-");
    pushKeyDown(SDLK_EQUALS, KMOD_LCTRL, true);  // a held volume key repeats
    pushText("=");
    pushKeyDown(SDLK_u, KMOD_LCTRL, true);  // a held mute key does not
    pushKeyDown(SDLK_x);
    pushText("x");

    EXPECT_EQ(keyboard.waitKey(), (Key{'-', 0}));
    EXPECT_EQ(keyboard.waitKey(), (Key{'x', 0}));
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
    const std::vector<VolumeKey> expected{VolumeKey::Down, VolumeKey::Mute, VolumeKey::Up};
    EXPECT_EQ(acted, expected);
}

TEST_F(SdlKeyboardTest, ADroppedFileArrivesAmongTheKeysWithItsPath) {
    pushText("a");
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    const char path[] = "/home/user/game one.sgf";
    drop.drop.file = static_cast<char*>(SDL_malloc(sizeof path));
    std::memcpy(drop.drop.file, path, sizeof path);
    ASSERT_EQ(SDL_PushEvent(&drop), 1);
    pushText("b");

    EXPECT_EQ(keyboard.waitKey(), (Key{'a', 0}));
    EXPECT_EQ(keyboard.droppedFile(), std::nullopt);
    EXPECT_EQ(keyboard.waitKey(), (Key{0, scan::FileDropped}));
    EXPECT_EQ(keyboard.droppedFile(), std::optional<std::string>(path));
    EXPECT_EQ(keyboard.waitKey(), (Key{'b', 0}));
    EXPECT_EQ(keyboard.droppedFile(), std::nullopt);
}

// A printable key as SDL reports it: its key-down (the repeat flag set after the first,
// while it is held) followed by its text.
std::vector<SDL_Event> printable(SDL_Keycode keycode, const char* text, bool repeat) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.repeat = repeat ? 1 : 0;
    down.key.keysym.sym = keycode;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    return {down, typed};
}

// Puts the events into SDL's queue all at once, as one burst from the desktop.
void pushBurst(std::vector<SDL_Event> events) {
    ASSERT_EQ(SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_ADDEVENT, 0, 0),
              static_cast<int>(events.size()));
}

std::vector<SDL_Event> operator+(std::vector<SDL_Event> a, const std::vector<SDL_Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<SDL_Event> times(int n, const std::vector<SDL_Event>& events) {
    std::vector<SDL_Event> all;
    for (int i = 0; i < n; ++i)
        all = all + events;
    return all;
}

TEST_F(SdlKeyboardTest, AnAutoRepeatIsTakenOnlyWhileTheProgramWaitsForAKeyAndNoneWaits) {
    const Key plus{'+', 0};
    const auto held = printable(SDLK_PLUS, "+", true);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.repeat = 1;
    down.key.keysym.sym = SDLK_DOWN;

    // "+" pressed and held while the program was busy: the press is kept; its repeats, and
    // a repeat of another key, came while nobody read keys and are dropped.
    pushBurst(printable(SDLK_PLUS, "+", false) + times(5, held) + std::vector{down});
    EXPECT_EQ(keyboard.waitKey(), plus);
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);

    // While the program waits for a key, the first repeat is taken, marked as a repeat, and
    // the ones that come with it are not.
    std::thread desktop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pushBurst(times(3, held) + std::vector{down});
    });
    EXPECT_EQ(keyboard.waitKey(), (Key{'+', 0, true, false}));
    desktop.join();
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);

    // While the program is busy elsewhere (a cue's wait serves the window) a repeat is
    // dropped even when nothing waits, but a press is kept.
    pushBurst(held + std::vector{down});
    keyboard.serviceNow();
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
    pushBurst(printable(SDLK_PLUS, "+", false));
    keyboard.serviceNow();
    EXPECT_EQ(keyboard.pollKey(), plus);

    // A press after a dropped repeat is kept, as is every press of a fast typist.
    pushBurst(printable(SDLK_a, "a", false) + printable(SDLK_a, "a", true) +
              printable(SDLK_b, "b", false) + times(20, printable(SDLK_c, "c", false)));
    pushKeyDown(SDLK_ESCAPE);
    EXPECT_EQ(keyboard.waitKey(), (Key{'a', 0}));
    EXPECT_EQ(keyboard.waitKey(), (Key{'b', 0}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(keyboard.waitKey(), (Key{'c', 0})) << i;
    EXPECT_EQ(keyboard.waitKey(), (Key{27, 0}));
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

// Work that falls due once, at a set time.
class OneJob : public TimedWork {
  public:
    explicit OneJob(Clock::time_point due) : due_(due) {}
    Clock::time_point dueTime() const override { return done ? Clock::time_point::max() : due_; }
    void runDue() override {
        ranAt = Clock::now();
        done = true;
    }
    bool done = false;
    Clock::time_point ranAt;

  private:
    Clock::time_point due_;
};

TEST_F(SdlKeyboardTest, TimedWorkIsDoneWhenItFallsDueWhileTheProgramWaits) {
    const auto due = Clock::now() + std::chrono::milliseconds(30);
    OneJob job(due);
    keyboard.setTimedWork(&job);
    // The wait for events ends for the work, and not before it is due.
    EXPECT_EQ(keyboard.nextServiceTime(), due);
    keyboard.serviceNow();
    EXPECT_FALSE(job.done);
    std::thread desktop([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushKeyDown(SDLK_ESCAPE);
    });
    EXPECT_EQ(keyboard.waitKey(), (Key{27, 0}));
    desktop.join();
    ASSERT_TRUE(job.done);
    EXPECT_GE(job.ranAt, due);
    EXPECT_LT(job.ranAt, due + std::chrono::milliseconds(250)) << "done only at the key";
    EXPECT_EQ(keyboard.nextServiceTime(), Clock::time_point::max());
}

// The repeat flag reaches the program on keys without a character and on text alike; the
// keypad's characters say where they were typed.
TEST_F(SdlKeyboardTest, RepeatsAndKeypadCharactersAreMarked) {
    std::thread desktop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pushKeyDown(SDLK_RETURN, KMOD_NONE, true);
    });
    EXPECT_EQ(keyboard.waitKey(), (Key{13, 0, true, false}));
    desktop.join();

    pushKeyDown(SDLK_KP_8, KMOD_NUM);  // Num Lock on: the digit follows as text
    pushText("8");
    pushKeyDown(SDLK_8);
    pushText("8");
    pushKeyDown(SDLK_KP_9, KMOD_NONE);    // Num Lock off: PgUp
    pushKeyDown(SDLK_KP_6, KMOD_LSHIFT);  // Num Lock off, Shift: the arrow, not its digit too
    pushText("6");
    pushKeyDown(SDLK_KP_MINUS, KMOD_NUM);
    pushText("-");
    EXPECT_EQ(keyboard.waitKey(), (Key{'8', 0, false, true}));
    EXPECT_EQ(keyboard.waitKey(), (Key{'8', 0, false, false}));
    EXPECT_EQ(keyboard.waitKey(), (Key{0, scan::PgUp}));
    EXPECT_EQ(keyboard.waitKey(), (Key{0, scan::Right}));
    EXPECT_EQ(keyboard.waitKey(), (Key{'-', 0, false, true}));
    EXPECT_EQ(keyboard.pollKey(), std::nullopt);
}

// The X server's own key events decide between a press and a held key, whatever the time
// between them: with detectable auto-repeat a held key presses again with no release.
TEST(KeyPresses, AFreshPressIsOneAfterARelease) {
    KeyPresses keys;
    EXPECT_EQ(keys.takeLastPress(), std::nullopt);
    keys.press(38);
    EXPECT_EQ(keys.takeLastPress(), std::optional<bool>(true));
    EXPECT_EQ(keys.takeLastPress(), std::nullopt);  // once per press
    keys.press(38);                                 // held: the server repeats it
    EXPECT_EQ(keys.takeLastPress(), std::optional<bool>(false));
    keys.press(40);  // another key meanwhile is fresh
    EXPECT_EQ(keys.takeLastPress(), std::optional<bool>(true));
    keys.release(38);
    keys.press(38);  // let go and pressed again, however soon
    EXPECT_EQ(keys.takeLastPress(), std::optional<bool>(true));
    keys.press(40);  // 40 was never let go
    EXPECT_EQ(keys.takeLastPress(), std::optional<bool>(false));
}

}  // namespace
}  // namespace kifuban::sdl
