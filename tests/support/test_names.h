// Names in words for parameterised tests whose parameter is a key script or a short text, so
// that ctest lists them by what they try rather than by an index or the parameter's bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kifuban::test_support {

namespace test_names_detail {

inline bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
inline bool isLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// A run of digits or of letters: digits say so ("Digit1", "Digits10"), so that a key is not
// read as an index; one letter says its case ("UpperA", "LowerA"); a word stays as it is.
inline std::string runWord(std::string_view run) {
    if (isDigit(run[0]))
        return (run.size() == 1 ? "Digit" : "Digits") + std::string(run);
    if (run.size() == 1) {
        const char upper = run[0] >= 'a' ? static_cast<char>(run[0] - 'a' + 'A') : run[0];
        return (run[0] >= 'a' ? "Lower" : "Upper") + std::string(1, upper);
    }
    return std::string(run);
}

// The word for a named key of the key script ("ENTER" gives "Enter"), or empty.
inline std::string keyWord(std::string_view token) {
    static constexpr std::pair<std::string_view, std::string_view> Words[] = {
        {"ESC", "Esc"},    {"ENTER", "Enter"}, {"BS", "Backspace"}, {"TAB", "Tab"},
        {"UP", "Up"},      {"DOWN", "Down"},   {"LEFT", "Left"},    {"RIGHT", "Right"},
        {"HOME", "Home"},  {"END", "End"},     {"PGUP", "PageUp"},  {"PGDN", "PageDown"},
        {"INS", "Insert"}, {"DEL", "Delete"},  {"LT", "LessThan"},
    };
    for (const auto& [name, word] : Words) {
        if (token == name)
            return std::string(word);
    }
    if (token.size() >= 2 && token.size() <= 3 && token[0] == 'F' &&
        token.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
        return std::string(token);
    }
    return {};
}

// The word for one character that is not a letter or a digit.
inline std::string charWord(char32_t ch) {
    switch (ch) {
        case ' ':
            return "Space";
        case '\t':
            return "TabCharacter";  // "Tab" is the key <TAB>
        case '\r':
            return "CarriageReturn";
        case '\n':
            return "LineFeed";
        case '!':
            return "Exclamation";
        case '"':
            return "Quote";
        case '#':
            return "Hash";
        case '$':
            return "Dollar";
        case '%':
            return "Percent";
        case '&':
            return "Ampersand";
        case '\'':
            return "Apostrophe";
        case '(':
            return "OpenParen";
        case ')':
            return "CloseParen";
        case '*':
            return "Star";
        case '+':
            return "Plus";
        case ',':
            return "Comma";
        case '-':
            return "Minus";
        case '.':
            return "Dot";
        case '/':
            return "Slash";
        case ':':
            return "Colon";
        case ';':
            return "Semicolon";
        case '<':
            return "LessThan";
        case '=':
            return "Equals";
        case '>':
            return "GreaterThan";
        case '?':
            return "Question";
        case '@':
            return "At";
        case '[':
            return "OpenBracket";
        case '\\':
            return "Backslash";
        case ']':
            return "CloseBracket";
        case '^':
            return "Caret";
        case '_':
            return "Underscore";
        case '`':
            return "Backquote";
        case '{':
            return "OpenBrace";
        case '|':
            return "Bar";
        case '}':
            return "CloseBrace";
        case '~':
            return "Tilde";
        default:
            break;
    }
    // Anything else by its code point in hex: "中" gives "CodePoint4E2D".
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t v = ch; v != 0 || digits.empty(); v >>= 4)
        digits.insert(digits.begin(), Hex[v & 15]);
    return "CodePoint" + digits;
}

// The next code point of UTF-8 text from i on (a stray byte stands for itself).
inline char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) > text.size())
        return lead;
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

}  // namespace test_names_detail

// The text in words: runs of digits and of letters as runWord says, a named key of the key
// script by its name ("<ENTER>" gives "Enter"), any other character by a word for it
// ("7 more" gives "Digit7_Space_more"); the pieces are joined by "_", and the empty text is
// "Empty". Texts of one table must give different names (GoogleTest refuses repeats).
inline std::string nameOfText(std::string_view text) {
    using namespace test_names_detail;
    if (text.empty())
        return "Empty";
    std::string name;
    auto add = [&name](const std::string& piece) {
        if (!name.empty())
            name += '_';
        name += piece;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (isDigit(text[i]) || isLetter(text[i])) {
            const bool digits = isDigit(text[i]);
            std::size_t j = i;
            while (j < text.size() && (digits ? isDigit(text[j]) : isLetter(text[j])))
                ++j;
            add(runWord(text.substr(i, j - i)));
            i = j;
            continue;
        }
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string word = keyWord(text.substr(i + 1, close - i - 1));
                if (!word.empty()) {
                    add(word);
                    i = close + 1;
                    continue;
                }
            }
        }
        add(charWord(nextCodePoint(text, i)));
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P with a parameter that is a text.
struct TextParamName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return nameOfText(std::string_view(info.param));
    }
};

}  // namespace kifuban::test_support
