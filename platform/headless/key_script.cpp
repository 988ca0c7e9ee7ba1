// Key script parsing.
#include "platform/headless/key_script.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/cp437.h"

namespace kifuban::headless {

namespace {

// The table is built on the first call and shared by later ones. A key with a character carries it
// in the first field, and a key without one has 0 there and its scan code in the second. LT is
// needed because a bare '<' opens a token.
const std::map<std::string, Key, std::less<>>& namedKeys() {
    static const std::map<std::string, Key, std::less<>> keys = [] {
        std::map<std::string, Key, std::less<>> k{
            {"ESC", {27, 0}},          {"ENTER", {13, 0}},          {"BS", {8, 0}},
            {"TAB", {9, 0}},           {"UP", {0, scan::Up}},       {"DOWN", {0, scan::Down}},
            {"LEFT", {0, scan::Left}}, {"RIGHT", {0, scan::Right}}, {"HOME", {0, scan::Home}},
            {"END", {0, scan::End}},   {"PGUP", {0, scan::PgUp}},   {"PGDN", {0, scan::PgDn}},
            {"INS", {0, scan::Ins}},   {"DEL", {0, scan::Del}},     {"LT", {'<', 0}},
        };
        for (int f = 1; f <= 10; ++f) {
            // Counts on the scan codes of F1 to F10 being consecutive: F10 is scan::F1 + 9.
            k["F" + std::to_string(f)] = Key{0, static_cast<std::uint8_t>(scan::F1 + f - 1)};
        }
        // The keypad's digits as they type with Num Lock on.
        for (int d = 0; d <= 9; ++d) {
            // KP5 carries the same character as a typed 5; the last field is what tells the two
            // apart.
            k["KP" + std::to_string(d)] = Key{static_cast<std::uint8_t>('0' + d), 0, false, true};
        }
        return k;
    }();
    return keys;
}

}  // namespace

// Works on decoded characters, so one step of i is one character however many UTF-8 bytes it took.
// The items keep the script's order, which HeadlessKeyboard relies on to type ahead and to stop at
// barriers. A bad token throws, so a script is taken whole or not at all.
std::vector<ScriptItem> parseKeyScript(std::string_view text) {
    std::vector<ScriptItem> items;
    const std::u32string chars = decodeUtf8(text);
    std::size_t i = 0;
    while (i < chars.size()) {
        const char32_t c = chars[i];
        if (c == U'<') {
            // The first '>' ends the token, so neither a dropped path nor a repeated key can be
            // '>' or contain it.
            const std::size_t close = chars.find(U'>', i);
            if (close == std::u32string::npos)
                throw std::invalid_argument("unclosed '<' in key script");
            std::string token;
            for (std::size_t k = i + 1; k < close; ++k) {
                // Tokens are plain ASCII, which makes the narrowing to char below lossless; a
                // <DROP:> path with an accented letter is refused.
                if (chars[k] > 0x7F)
                    throw std::invalid_argument("bad token in key script");
                token.push_back(static_cast<char>(chars[k]));
            }
            i = close + 1;
            if (token.rfind("SNAP:", 0) == 0) {
                const std::string name = token.substr(5);
                // The name goes to writeSnapshot together with the output folder, so it may hold
                // no slash and not begin with a dot: "board-1.a" passes, "../x" does not.
                const bool safe =
                    !name.empty() &&
                    name.find_first_not_of(
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.") ==
                        std::string::npos &&
                    name[0] != '.';
                if (!safe)
                    throw std::invalid_argument("bad snapshot name <" + token + ">");
                items.emplace_back(Snapshot{name});
            } else if (token.rfind("DROP:", 0) == 0) {
                if (token.size() == 5)
                    throw std::invalid_argument("no file in <DROP:>");
                items.emplace_back(Drop{token.substr(5)});
            } else if (token.rfind("PAUSE:", 0) == 0) {
                const std::string number = token.substr(6);
                double ms = 0;
                // The whole text must be a number: "250" passes, while "250ms" stops at the 'm'
                // and is refused. from_chars also accepts "inf" and "nan", hence the isfinite
                // test, and it ignores the locale, so the decimal sign is always a point.
                const auto result =
                    std::from_chars(number.data(), number.data() + number.size(), ms);
                if (result.ec != std::errc{} || result.ptr != number.data() + number.size() ||
                    !std::isfinite(ms) || ms < 0) {
                    throw std::invalid_argument("bad pause <" + token + ">");
                }
                items.emplace_back(Pause{ms});
            } else if (token.rfind("REPEAT:", 0) == 0) {
                // The keyboard's repeat of a held key: a named key or one character.
                const std::string name = token.substr(7);
                Key key;
                // Names are tried first, then a single printable ASCII character: <REPEAT:UP>
                // finds the arrow, <REPEAT:a> falls through to the letter.
                if (const auto it = namedKeys().find(name); it != namedKeys().end()) {
                    key = it->second;
                } else if (name.size() == 1 && name[0] >= 32 && name[0] < 127) {
                    key = Key{static_cast<std::uint8_t>(name[0]), 0};
                } else {
                    throw std::invalid_argument("bad key in <" + token + ">");
                }
                // key is a copy, so the flag doesn't reach the shared table and a later <UP> is
                // still a plain press.
                key.repeat = true;
                items.emplace_back(key);
            } else {
                const auto it = namedKeys().find(token);
                if (it == namedKeys().end())
                    throw std::invalid_argument("unknown key <" + token + ">");
                items.emplace_back(it->second);
            }
            continue;
        }
        // Stepping on before the tests below lets each of them continue without reading the same
        // character again.
        ++i;
        // Line ends only lay a script out; Enter is <ENTER>.
        if (c == U'\n' || c == U'\r')
            continue;
        if (c == U'\t') {
            items.emplace_back(Key{9, 0});
            continue;
        }
        // A character the code page lacks stops the parse instead of being dropped, since a
        // missing key would shift the meaning of those after it.
        const auto code = unicodeToCp437(c);
        if (!code)
            throw std::invalid_argument("character not in code page 437 in key script");
        items.emplace_back(Key{*code, 0});
    }
    return items;
}

}  // namespace kifuban::headless
