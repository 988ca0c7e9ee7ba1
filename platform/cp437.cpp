// Conversions between code page 437 and Unicode.
#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace kifuban {

namespace {

// Sorted (Unicode, code) pairs for the reverse look-up, built once.
struct ReverseTable {
    // Pairs sort by character first and by code second, which the search in unicodeToCp437 counts
    // on.
    std::array<std::pair<char32_t, std::uint8_t>, 256> entries{};
    ReverseTable() {
        for (std::size_t code = 0; code < 256; ++code) {
            entries[code] = {Cp437ToUnicode[code], static_cast<std::uint8_t>(code)};
        }
        std::sort(entries.begin(), entries.end());
    }
};

// Built at the first call; a local static is initialised once even when threads race for it.
const ReverseTable& reverseTable() {
    static const ReverseTable table;
    return table;
}

}  // namespace

std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
    if (c < 0x20 || c == 0x7F)
        return std::nullopt;
    if (c < 0x7F)
        return static_cast<std::uint8_t>(c);
    const auto& entries = reverseTable().entries;
    // Code 0 is the lowest partner c can have, so the search lands on the first pair for c if
    // there is one, else on a higher character or the end.
    auto it =
        std::lower_bound(entries.begin(), entries.end(), std::pair<char32_t, std::uint8_t>{c, 0});
    // A match on a code below 0x80 is refused, so a picture the table gives to a control code has
    // no way back.
    if (it != entries.end() && it->first == c && it->second >= 0x80)
        return it->second;
    return std::nullopt;
}

// The first byte's high bits tell the length, and each later byte carries six bits: U+00E9 gives
// C3 A9, U+2500 gives E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
    const auto v = static_cast<unsigned>(c);
    if (v < 0x80) {
        put(v);
    } else if (v < 0x800) {
        put(0xC0 | (v >> 6));
        put(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        put(0xE0 | (v >> 12));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    } else {
        put(0xF0 | (v >> 18));
        put(0x80 | ((v >> 12) & 0x3F));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    }
}

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        // Code 0 comes out as a blank, whatever the table holds for it.
        appendUtf8(out, code == 0 ? U' ' : Cp437ToUnicode[code]);
    }
    return out;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last byte needed is at i + extra. When the text ends before it, one U+FFFD stands
        // for the rest: 41 E2 94 gives 'A' and U+FFFD.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Only the first byte is given up, so the byte that broke the sequence is read again as a
        // possible start: C3 41 gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace kifuban
