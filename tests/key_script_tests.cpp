// The headless key script: parsing, and the keyboard that plays it with its barriers.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_names.h"

namespace kifuban::headless {
namespace {

namespace fs = std::filesystem;

// Unwraps the items in script order. A Snapshot or Pause among them marks the test as failed but
// is otherwise skipped, so the caller then gets a list shorter than the script.
std::vector<Key> keysOf(const std::vector<ScriptItem>& items) {
    std::vector<Key> keys;
    for (const ScriptItem& item : items) {
        const Key* key = std::get_if<Key>(&item);
        if (key == nullptr)
            ADD_FAILURE() << "not a key";
        // ADD_FAILURE records the failure without leaving the function, so the null pointer has to
        // be kept from the dereference here.
        if (key != nullptr)
            keys.push_back(*key);
    }
    return keys;
}

// The expected key is written as character, scan code, repeat flag, keypad flag; flags left out
// are false. A key without a character has 0 there and is told apart by its scan code: <UP> is {0,
// 72}.
struct NamedKeyCase {
    const char* script;
    Key key;
};

class NamedKeys : public ::testing::TestWithParam<NamedKeyCase> {};

TEST_P(NamedKeys, ParseToThePcCharacterOrScanCode) {
    // The size is asserted before keys[0] is read, since indexing an empty vector is undefined.
    const std::vector<Key> keys = keysOf(parseKeyScript(GetParam().script));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], GetParam().key);
}

// The function keys run on from scan code 59: F1 is 59, F5 is 63, F10 is 68. A UTF-8 sequence
// becomes one code page character, so the two bytes of é give the single key 130. A bare ">" is a
// key of its own, but "<" opens a token and must be written <LT>, except inside REPEAT, where
// <REPEAT:<> takes it as it stands.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedKeys,
    ::testing::Values(NamedKeyCase{"<ESC>", {27, 0}}, NamedKeyCase{"<ENTER>", {13, 0}},
                      NamedKeyCase{"<BS>", {8, 0}}, NamedKeyCase{"<TAB>", {9, 0}},
                      NamedKeyCase{"<UP>", {0, 72}}, NamedKeyCase{"<DOWN>", {0, 80}},
                      NamedKeyCase{"<LEFT>", {0, 75}}, NamedKeyCase{"<RIGHT>", {0, 77}},
                      NamedKeyCase{"<HOME>", {0, 71}}, NamedKeyCase{"<END>", {0, 79}},
                      NamedKeyCase{"<PGUP>", {0, 73}}, NamedKeyCase{"<PGDN>", {0, 81}},
                      NamedKeyCase{"<INS>", {0, 82}}, NamedKeyCase{"<DEL>", {0, 83}},
                      NamedKeyCase{"<F1>", {0, 59}}, NamedKeyCase{"<F5>", {0, 63}},
                      NamedKeyCase{"<F10>", {0, 68}}, NamedKeyCase{"<LT>", {'<', 0}},
                      NamedKeyCase{"a", {'a', 0}}, NamedKeyCase{">", {'>', 0}},
                      NamedKeyCase{" ", {' ', 0}}, NamedKeyCase{"\t", {9, 0}},
                      NamedKeyCase{"\xC3\xA9", {130, 0}},      // é
                      NamedKeyCase{"\xE2\x96\x88", {219, 0}},  // █
                      NamedKeyCase{"<KP8>", {'8', 0, false, true}},
                      NamedKeyCase{"<KP0>", {'0', 0, false, true}},
                      NamedKeyCase{"<KP9>", {'9', 0, false, true}},
                      NamedKeyCase{"<REPEAT:ENTER>", {13, 0, true, false}},
                      NamedKeyCase{"<REPEAT:E>", {'E', 0, true, false}},
                      NamedKeyCase{"<REPEAT:UP>", {0, 72, true, false}},
                      NamedKeyCase{"<REPEAT:KP4>", {'4', 0, true, true}},
                      NamedKeyCase{"<REPEAT:<>", {'<', 0, true, false}}),
    [](const ::testing::TestParamInfo<NamedKeyCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // scripts such as "<ESC>" cannot serve as names directly.
        return test_support::nameOfText(param.param.script);
    });

// Five items come out because both the "\n" after the snapshot and the closing "\r\n" vanish. A
// tab, by contrast, is a key, as the table above shows.
TEST(KeyScript, CharactersAndTokensKeepTheirOrderAndLineEndsAreLayout) {
    const std::vector<ScriptItem> items = parseKeyScript("a<SNAP:one>\nb<PAUSE:12.5><F2>\r\n");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(std::get<Key>(items[0]), (Key{'a', 0}));
    EXPECT_EQ(std::get<Snapshot>(items[1]).name, "one");
    EXPECT_EQ(std::get<Key>(items[2]), (Key{'b', 0}));
    EXPECT_DOUBLE_EQ(std::get<Pause>(items[3]).ms, 12.5);
    EXPECT_EQ(std::get<Key>(items[4]), (Key{0, 60}));
}

// The name becomes part of the test's name, so it must be unique in the table and free of blanks
// and punctuation.
struct BadScript {
    const char* name;
    const char* script;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in BadScript's namespace.
// Without it a failing case would be shown as raw bytes of the struct.
void PrintTo(const BadScript& bad, std::ostream* os) {
    *os << '"' << bad.script << '"';
}
class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRejected) {
    EXPECT_THROW(parseKeyScript(GetParam().script), std::invalid_argument) << GetParam().script;
}

// "inf" and "nan" have their own cases because common number parsers accept both, so a check for
// malformed text alone would let them through.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    ::testing::Values(
        BadScript{"KeyNameInLowerCase", "<esc>"}, BadScript{"FunctionKeyZero", "<F0>"},
        BadScript{"FunctionKeyEleven", "<F11>"}, BadScript{"EmptyToken", "<>"},
        BadScript{"UnclosedToken", "<ESC"}, BadScript{"LoneLessThan", "a<b"},
        BadScript{"SnapWithoutName", "<SNAP:>"}, BadScript{"SnapNameWithSlash", "<SNAP:a/b>"},
        BadScript{"SnapNameWithLeadingDot", "<SNAP:.hidden>"},
        BadScript{"SnapNameWithBlank", "<SNAP:a b>"}, BadScript{"PauseWithoutTime", "<PAUSE:>"},
        BadScript{"PauseNegative", "<PAUSE:-5>"}, BadScript{"PauseWithUnit", "<PAUSE:1s>"},
        BadScript{"PauseNotANumber", "<PAUSE:x>"}, BadScript{"PauseInfinite", "<PAUSE:inf>"},
        BadScript{"PauseNaN", "<PAUSE:nan>"}, BadScript{"DropWithoutFile", "<DROP:>"},
        BadScript{"CharacterOutsideTheCodePage", "\xE4\xB8\xAD"},
        BadScript{"TokenOfAccentedLetter", "<\xC3\xA9>"}, BadScript{"RepeatOfNothing", "<REPEAT:>"},
        BadScript{"RepeatOfTwoCharacters", "<REPEAT:ab>"}, BadScript{"KeypadTen", "<KP10>"}),
    [](const ::testing::TestParamInfo<BadScript>& param) { return std::string(param.param.name); });

// The keyboard playing a script, with its snapshots going to a temporary folder.
class HeadlessKeyboardTest : public ::testing::Test {
  protected:
    // The keyboard works on the fixture's own screen and clock: what a test prints shows up in the
    // snapshots, and pauses show in tones.now_ms().
    HeadlessKeyboard keyboardFor(std::string_view script) {
        return HeadlessKeyboard(parseKeyScript(script), screen, tones, out.path());
    }
    bool snapped(const char* name) const {
        return fs::exists(out.path() / (std::string(name) + ".json"));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with no snapshots and
    // its clock at 0.
    test_support::TempDir out;
    Screen screen;
    HeadlessTones tones{nullptr};
};

TEST_F(HeadlessKeyboardTest, KeysBeforeABarrierAreTypedAheadAtOnce) {
    HeadlessKeyboard keyboard = keyboardFor("ab<SNAP:s>c");
    // Both keys are in the buffer before the program asks: polls find them without waiting.
    EXPECT_EQ(keyboard.pollKey(), (Key{'a', 0}));
    EXPECT_EQ(keyboard.pollKey(), (Key{'b', 0}));
    // Reading the last key before the barrier does not cross it; only a further request for a key
    // would.
    EXPECT_FALSE(snapped("s"));
}

TEST_F(HeadlessKeyboardTest, SnapshotWaitsUntilEveryKeyBeforeItIsRead) {
    HeadlessKeyboard keyboard = keyboardFor("ab<SNAP:s>c");
    EXPECT_EQ(keyboard.waitKey().ch, 'a');
    screen.printText("A");
    EXPECT_EQ(keyboard.waitKey().ch, 'b');
    // Printed after b was read and before c is asked for. A snapshot taken as soon as b was read
    // would miss this B.
    screen.printText("B");
    EXPECT_FALSE(snapped("s"));
    EXPECT_EQ(keyboard.waitKey().ch, 'c');  // the wait for c writes the snapshot first
    // Asserted, since the lines below need the file to read.
    ASSERT_TRUE(snapped("s"));
    const test_support::Snapshot snap =
        test_support::parseSnapshotJson(test_support::readFile(out.path() / "s.json"));
    EXPECT_EQ(snap.cell(1, 1).code, 'A');
    EXPECT_EQ(snap.cell(1, 2).code, 'B');
    EXPECT_THROW(keyboard.waitKey(), InputExhausted);
}

TEST_F(HeadlessKeyboardTest, PauseMovesVirtualTimeOnlyWhenCrossed) {
    HeadlessKeyboard keyboard = keyboardFor("a<PAUSE:250><PAUSE:0.5>b");
    EXPECT_EQ(keyboard.waitKey().ch, 'a');
    EXPECT_DOUBLE_EQ(tones.now_ms(), 0.0);
    EXPECT_EQ(keyboard.waitKey().ch, 'b');
    // Both pauses are crossed in the one wait for b, and their times add up: 250 + 0.5.
    EXPECT_DOUBLE_EQ(tones.now_ms(), 250.5);
}

TEST_F(HeadlessKeyboardTest, AnEmptyPollCrossesABarrierAndEndsTheRunWhenNothingIsLeft) {
    // A program that polls in a loop must neither spin for ever at a barrier nor after the
    // last key.
    HeadlessKeyboard keyboard = keyboardFor("a<PAUSE:100>b");
    EXPECT_EQ(keyboard.pollKey(), (Key{'a', 0}));
    // This poll finds no key ready, crosses the pause and returns b in the same call, not an empty
    // result.
    EXPECT_EQ(keyboard.pollKey(), (Key{'b', 0}));
    EXPECT_DOUBLE_EQ(tones.now_ms(), 100.0);
    EXPECT_THROW(keyboard.pollKey(), InputExhausted);
}

TEST_F(HeadlessKeyboardTest, ScriptEndingInABarrierStillTakesIt) {
    HeadlessKeyboard keyboard = keyboardFor("<SNAP:last>");
    // The wait takes the snapshot first and throws only then, so a script can end with a picture
    // of the final screen.
    EXPECT_THROW(keyboard.waitKey(), InputExhausted);
    EXPECT_TRUE(snapped("last"));
}

}  // namespace
}  // namespace kifuban::headless
