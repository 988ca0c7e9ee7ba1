// Escaping outside bytes for messages.
#include "platform/outside_text.h"

#include <cstdint>

namespace kifuban {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char Hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
}

// The length of the valid UTF-8 sequence at text[i] (2 to 4), or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    const auto continuation = [](unsigned byte) { return (byte & 0xC0u) == 0x80u; };
    const unsigned lead = at(0);
    // The second byte's range keeps out overlong forms, surrogates and code points beyond
    // U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!continuation(at(k)))
            return 0;
    }
    return length;
}

}  // namespace

std::string escapeOutsideBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? sequenceLength(text, i) : 0;
        // U+0080 to U+009F are C2 80 to C2 9F: controls, for a terminal as much as ESC.
        const bool c1Control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1Control) {
            const std::size_t escaped = c1Control ? 2 : 1;
            for (std::size_t k = 0; k < escaped; ++k)
                appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += escaped;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

EscapingLines::~EscapingLines() {
    if (!line_.empty())
        send(false);
    target_->pubsync();
}

void EscapingLines::send(bool lineEnd) {
    std::string escaped = escapeOutsideBytes(line_);
    if (lineEnd)
        escaped += '\n';
    target_->sputn(escaped.data(), static_cast<std::streamsize>(escaped.size()));
    line_.clear();
}

EscapingLines::int_type EscapingLines::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    if (c == '\n') {
        send(true);
    } else {
        line_ += c;
    }
    return ch;
}

std::streamsize EscapingLines::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize k = 0; k < n; ++k) {
        if (s[k] == '\n') {
            send(true);
        } else {
            line_ += s[k];
        }
    }
    return n;
}

int EscapingLines::sync() {
    // A message is whole only at its line end; what is held waits for it, so that a
    // multi-byte character is never cut in two by an early flush.
    return target_->pubsync();
}

}  // namespace kifuban
