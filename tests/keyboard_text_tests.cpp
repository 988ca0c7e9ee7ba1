// Code page 437 conversions, and the key readers readKey and readLine on a scripted keyboard.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tests/support/screen_text.h"

namespace kifuban {
namespace {

// Checks the code page 437 table against its reverse lookup and the UTF-8 conversions, then has
// readKey and readLine work on scripted keys. The table is tested in both directions and against
// fixed pairs, so an error in one direction cannot hide behind the other. For the readers, a
// keyboard object hands out prepared keys and a Screen takes the echo; a test then compares the
// returned line, the cells and the cursor. Scripts for readLine end in Enter, the key on which it
// returns.
TEST(Cp437, EveryPrintableCodeRoundTripsThroughUnicode) {
    for (int code = 32; code < 256; ++code) {
        if (code == 127)
            continue;  // DEL is not typed as a character
        const char32_t c = Cp437ToUnicode[static_cast<std::size_t>(code)];
        const auto back = unicodeToCp437(c);
        // Stops here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code) << code;
    }
}

TEST(Cp437, AccentsAndLineDrawing) {
    struct Case {
        char32_t unicode;
        int code;
    };
    // Fixed pairs are needed besides the round trip: if the table had 129 and 130 swapped and the
    // lookup followed it, the round trip would still pass.
    for (const Case c : {Case{U'é', 130}, Case{U'Ç', 128}, Case{U'ü', 129}, Case{U'ñ', 164},
                         Case{U'█', 219}, Case{U'▀', 223}, Case{U'▄', 220}, Case{U'┌', 218},
                         Case{U'┐', 191}, Case{U'└', 192}, Case{U'┘', 217}, Case{U'│', 179},
                         Case{U'─', 196}, Case{U'ß', 225}, Case{U'\u00A0', 255}}) {
        EXPECT_EQ(unicodeToCp437(c.unicode), std::optional<std::uint8_t>(c.code)) << c.code;
        EXPECT_EQ(Cp437ToUnicode[static_cast<std::size_t>(c.code)], c.unicode) << c.code;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageAndControlsHaveNoCode) {
    // U+263A is the face that the PC font draws for code 1; it has no code here either, so it
    // cannot turn into a control character.
    for (const char32_t c : {U'€', U'中', U'\u0000', U'\n', U'\x1B', U'\u263A', U'\U0001F600'}) {
        EXPECT_FALSE(unicodeToCp437(c).has_value()) << static_cast<unsigned>(c);
    }
}

TEST(Cp437, Utf8BothWays) {
    EXPECT_EQ(cp437ToUtf8("caf\x82"), "café");
    // The length 3 is given because a plain literal would end at the NUL and leave only the a.
    EXPECT_EQ(cp437ToUtf8(std::string("a\0b", 3)), "a b");  // NUL shows as a blank
    EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF"), "┌─┐");
    EXPECT_EQ(decodeUtf8("é█😀"), (std::u32string{U'é', U'█', U'\U0001F600'}));
    // Malformed bytes become the replacement character instead of being misread.
    EXPECT_EQ(decodeUtf8("a\xFF"
                         "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
    // A lead byte with nothing after it still gives one replacement character, not an empty
    // string.
    EXPECT_EQ(decodeUtf8("\xC3"), (std::u32string{0xFFFD}));
    // The ( cannot continue the sequence, so only the C3 byte is replaced and the ( is read again
    // as itself.
    EXPECT_EQ(decodeUtf8("\xC3(x"), (std::u32string{0xFFFD, U'(', U'x'}));
    std::string all;
    for (int code = 1; code < 256; ++code)
        all.push_back(static_cast<char>(code));
    const std::u32string decoded = decodeUtf8(cp437ToUtf8(all));
    ASSERT_EQ(decoded.size(), 255u);
    for (int code = 1; code < 256; ++code) {
        // The string starts at code 1, so index 0 holds code 1 and index 254 holds code 255.
        EXPECT_EQ(decoded[static_cast<std::size_t>(code - 1)],
                  Cp437ToUnicode[static_cast<std::size_t>(code)]);
    }
}

// A keyboard that hands out a fixed list of keys.
class ListKeyboard : public Keyboard {
  public:
    explicit ListKeyboard(std::initializer_list<Key> keys) : keys_(keys) {}
    explicit ListKeyboard(const std::vector<Key>& keys) : keys_(keys.begin(), keys.end()) {}
    // Throws when the list is empty, so a reader that asks for more keys than scripted fails the
    // test instead of waiting forever.
    Key waitKey() override {
        if (keys_.empty())
            throw std::runtime_error("the test ran out of keys");
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    // An empty list means no key is pressed, not an error; the check comes first so that waitKey
    // cannot throw.
    std::optional<Key> pollKey() override {
        if (keys_.empty())
            return std::nullopt;
        return waitKey();
    }
    std::size_t left() const { return keys_.size(); }

  private:
    std::deque<Key> keys_;
};

constexpr Key Enter{13, 0};
constexpr Key Esc{27, 0};
constexpr Key Backspace{8, 0};
// An extended key has character 0 and is told apart by its scan code; the keys above have a
// character and scan code 0.
constexpr Key LeftArrow{0, scan::Left};
// Goes through an unsigned byte so that characters above 127 keep their code: '\x82' becomes 130
// even where char is signed.
constexpr Key ch(char c) {
    return Key{static_cast<std::uint8_t>(c), 0};
}

TEST(ReadKey, GivesTheCharacterOrNulForKeysWithout) {
    // F1 + 9 is F10, as the PC scan codes of F1 to F10 are consecutive.
    ListKeyboard keys{ch('a'), LeftArrow, Key{0, scan::F1 + 9}, Esc};
    EXPECT_EQ(readKey(keys), 'a');
    EXPECT_EQ(readKey(keys), 0);
    EXPECT_EQ(readKey(keys), 0);
    EXPECT_EQ(readKey(keys), 27);
}

std::string rowText(const Screen& screen, int row, int from, int count) {
    return test_support::cellText(screen, row, from, count);
}

// The keys must end in Enter; without it readLine would ask for another key and the keyboard would
// throw.
struct LineCase {
    const char* label;
    std::vector<Key> keys;
    const char* line;
    const char* shown;  // the echo at the start position, 8 cells
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, EditsAndEchoes) {
    const LineCase& c = GetParam();
    ListKeyboard keys(c.keys);
    Screen screen;
    screen.locate(5, 10);
    EXPECT_EQ(readLine(keys, screen), c.line) << c.label;
    EXPECT_EQ(rowText(screen, 5, 10, 8), c.shown) << c.label;
    EXPECT_EQ(keys.left(), 0u) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadLine,
    ::testing::Values(
        LineCase{"Plain", {ch('G'), ch('o'), ch('!'), Enter}, "Go!", "Go!     "},
        LineCase{"EnterAlone", {Enter}, "", "        "},
        LineCase{"BackspaceDeletesLast",
                 {ch('a'), ch('b'), ch('c'), Backspace, Enter},
                 "ab",
                 "ab      "},
        LineCase{"LeftArrowDeletesLast",
                 {ch('a'), ch('b'), LeftArrow, ch('x'), Enter},
                 "ax",
                 "ax      "},
        LineCase{"BackspaceOnEmptyLine", {Backspace, LeftArrow, ch('q'), Enter}, "q", "q       "},
        LineCase{
            "EscDeletesAll", {ch('a'), ch('b'), ch('c'), Esc, ch('d'), Enter}, "d", "d       "},
        LineCase{"OtherExtendedKeysIgnored",
                 {ch('a'), Key{0, scan::Right}, Key{0, scan::F1}, Key{0, scan::Up}, ch('b'), Enter},
                 "ab",
                 "ab      "},
        LineCase{"AccentedCharacterKept", {ch('\x82'), Enter}, "\x82", "\x82       "},
        LineCase{"TabKeptAsTypedAndShownAsABlank",
                 {ch('\t'), ch('a'), ch('\t'), ch('b'), Enter},
                 "\ta\tb",
                 " a b    "},
        LineCase{"TabDeletedLikeAnyCharacter",
                 {ch('a'), ch('\t'), ch('\t'), Backspace, ch('c'), Enter},
                 "a\tc",
                 "a c     "},
        LineCase{"OtherControlCharactersNotTaken",
                 {ch('a'), ch('\x01'), ch('\n'), ch('\x1f'), ch('b'), Enter},
                 "ab",
                 "ab      "}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return param.param.label; });

TEST(ReadLineLimits, AtMost255CharactersAreTaken) {
    // 300 letters, then Enter: the line keeps the first 255.
    class Many : public Keyboard {
      public:
        // Gives x for counts 0 to 299 and Enter from then on, so readLine has to keep reading
        // after the line is full.
        Key waitKey() override { return count_++ < 300 ? ch('x') : Enter; }
        std::optional<Key> pollKey() override { return waitKey(); }

      private:
        int count_ = 0;
    } many;
    Screen screen;
    const std::string line = readLine(many, screen);
    EXPECT_EQ(line, std::string(255, 'x'));
    // The echo shows exactly as many: 3 full rows and 15 cells of row 4.
    EXPECT_EQ(screen.cell(4, 15).code, 'x');
    // A 256th letter would land here, as 3 * 80 + 15 = 255.
    EXPECT_EQ(screen.cell(4, 16).code, ' ');
}

TEST(ReadLineLimits, ALongLineIsErasedWhereItWasTyped) {
    // Typed from column 70 the echo runs on over the row end; deleting must redraw it in the
    // same place, not move it to the next row.
    ListKeyboard keys{ch('a'), ch('b'), ch('c'), ch('d'), ch('e'), ch('f'),   ch('g'), ch('h'),
                      ch('i'), ch('j'), ch('k'), ch('l'), ch('m'), Backspace, Enter};
    Screen screen;
    screen.locate(3, 70);
    EXPECT_EQ(readLine(keys, screen), "abcdefghijkl");
    // Columns 70 to 80 hold 11 cells, a to k; l is in the first cell of row 4 and the erased m was
    // in the second.
    EXPECT_EQ(rowText(screen, 3, 70, 11), "abcdefghijk");
    EXPECT_EQ(rowText(screen, 4, 1, 3), "l  ");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 2);

    // ESC clears the whole echo, on both rows.
    ListKeyboard more{ch('a'), ch('b'), ch('c'), ch('d'), ch('e'), ch('f'), ch('g'), ch('h'),
                      ch('i'), ch('j'), ch('k'), ch('l'), ch('m'), Esc,     Enter};
    Screen other;
    other.locate(3, 70);
    EXPECT_EQ(readLine(more, other), "");
    EXPECT_EQ(rowText(other, 3, 70, 11), std::string(11, ' '));
    EXPECT_EQ(rowText(other, 4, 1, 2), "  ");
    EXPECT_EQ(other.cursorRow(), 3);
    EXPECT_EQ(other.cursorColumn(), 70);
}

}  // namespace
}  // namespace kifuban
