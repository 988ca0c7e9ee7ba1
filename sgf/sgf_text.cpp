// Character sets through the C library's iconv: no hand-made tables, so every encoding that
// glibc knows can be read.
#include "sgf/sgf_text.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "platform/outside_text.h"

namespace kifuban {

namespace {

// An iconv descriptor that closes itself.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (ok())
            ::iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Strict conversion of the whole input; nullopt on any invalid or incomplete sequence.
    std::optional<std::string> run(std::string_view bytes) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        std::string input(bytes);
        std::string out;
        std::array<char, 4096> buffer{};
        char* in = input.data();
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* put = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t result = ::iconv(cd_, &in, &inLeft, &put, &outLeft);
            const int error = errno;
            out.append(buffer.data(), static_cast<std::size_t>(put - buffer.data()));
            if (result == static_cast<std::size_t>(-1) && error != E2BIG)
                return std::nullopt;
        }
        // A last call without input writes out any pending shift state.
        char* put = buffer.data();
        std::size_t outLeft = buffer.size();
        if (::iconv(cd_, nullptr, nullptr, &put, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        out.append(buffer.data(), static_cast<std::size_t>(put - buffer.data()));
        return out;
    }

  private:
    iconv_t cd_;
};

// Transliteration in glibc follows the thread's LC_CTYPE; the "C" locale has almost no
// transliterations, so the conversion runs under C.UTF-8 without touching the process locale.
class ScopedTransliterationLocale {
  public:
    ScopedTransliterationLocale() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (locale_ != nullptr)
            previous_ = ::uselocale(locale_);
    }
    ScopedTransliterationLocale(const ScopedTransliterationLocale&) = delete;
    ScopedTransliterationLocale& operator=(const ScopedTransliterationLocale&) = delete;
    ~ScopedTransliterationLocale() {
        if (locale_ != nullptr) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }

  private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        // Most of a file is ASCII: eight bytes at a time while no high bit is set.
        while (i + 8 <= n) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, bytes.data() + i, 8);
            if ((eight & 0x8080808080808080ULL) != 0)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned lowest = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            lowest = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        unsigned value = b & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char c = at(i + k);
            if ((c & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (c & 0x3Fu);
        }
        if (extra >= 2 && value < lowest)
            return false;
        if (value >= 0xD800 && value <= 0xDFFF)
            return false;
        if (value > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string lowerAlnum(std::string_view name) {
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out.push_back(static_cast<char>(std::tolower(u)));
    }
    return out;
}

bool implausible(char32_t c) {
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;  // control characters
    if (c == 0xFFFD)
        return true;
    if (c >= 0xE000 && c <= 0xF8FF)
        return true;  // private use: user-defined code areas
    if (c >= 0xFF61 && c <= 0xFF9F)
        return true;  // half-width katakana: single high bytes
    return false;
}

struct Candidate {
    const char* name;
    const char* core;  // the base set a plausible text keeps to, or nullptr
};

// In order of preference when two readings are equally plausible.
constexpr std::array<Candidate, 5> GuessOrder{{
    {"GB18030", "GB2312"},
    {"CP932", nullptr},
    {"CP949", "EUC-KR"},
    {"BIG5", nullptr},
    {"ISO-8859-1", nullptr},
}};

// Characters that a text in this encoding would be unlikely to hold: those outside its core
// set (GBK extensions read from Shift_JIS bytes, for example) and the implausible ones.
std::size_t penalty(const std::string& utf8, const char* core) {
    std::size_t count = 0;
    Converter toCore(core != nullptr ? core : "UTF-8", "UTF-8");
    std::string one;
    for (char32_t c : decodeUtf8(utf8)) {
        if (implausible(c)) {
            ++count;
            continue;
        }
        if (core == nullptr || c < 0x80 || !toCore.ok())
            continue;
        one.clear();
        appendUtf8(one, c);
        if (!toCore.run(one))
            ++count;
    }
    return count;
}

}  // namespace

std::optional<std::string> convertCharset(std::string_view bytes, const char* from,
                                          const char* to) {
    Converter converter(to, from);
    if (!converter.ok())
        return std::nullopt;
    return converter.run(bytes);
}

std::string findCharsetProperty(std::string_view raw) {
    std::size_t from = 0;
    while (true) {
        const std::size_t at = raw.find("CA", from);
        if (at == std::string_view::npos)
            return {};
        from = at + 2;
        // A property name of its own: not the tail of a longer upper-case name.
        if (at > 0 && std::isupper(static_cast<unsigned char>(raw[at - 1])))
            continue;
        std::size_t i = at + 2;
        while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i])))
            ++i;
        if (i >= raw.size() || raw[i] != '[')
            continue;
        const std::size_t close = raw.find(']', i + 1);
        if (close == std::string_view::npos)
            return {};
        std::string_view value = raw.substr(i + 1, close - i - 1);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
            value.remove_prefix(1);
        }
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
            value.remove_suffix(1);
        }
        return std::string(value);
    }
}

std::string iconvNameForCharset(std::string_view caValue) {
    const std::string key = lowerAlnum(caValue);
    if (key == "utf8")
        return "UTF-8";
    if (key == "gb2312" || key == "gbk" || key == "gb18030" || key == "euccn" || key == "cp936") {
        return "GB18030";
    }
    if (key == "shiftjis" || key == "sjis" || key == "cp932" || key == "windows31j" ||
        key == "mskanji") {
        return "CP932";
    }
    if (key == "euckr" || key == "cp949" || key == "uhc" || key == "ksc5601")
        return "CP949";
    if (key == "big5" || key == "big5hkscs" || key == "cp950")
        return "BIG5-HKSCS";
    if (key == "latin1" || key == "iso88591" || key == "l1")
        return "ISO-8859-1";
    return std::string(caValue);
}

namespace {

// The decoding of raw, which is *owned's bytes when owned is given: a text that stays as it
// is then takes them over instead of copying them.
DecodedSgfText decode(std::string_view raw, std::string* owned,
                      std::vector<std::string>& warnings) {
    const auto asItIs = [&] { return owned != nullptr ? std::move(*owned) : std::string(raw); };
    const std::string ca = findCharsetProperty(raw);
    if (!ca.empty()) {
        const std::string name = iconvNameForCharset(ca);
        if (name == "UTF-8") {
            if (isValidUtf8(raw))
                return {asItIs(), name, false};
            warnings.push_back("CA[" + shortened(ca) +
                               "] does not fit the file's bytes; guessing the encoding");
        } else {
            Converter converter("UTF-8", name.c_str());
            if (!converter.ok()) {
                warnings.push_back("unknown character set CA[" + shortened(ca) +
                                   "]; guessing the encoding");
            } else if (auto text = converter.run(raw)) {
                return {std::move(*text), name, false};
            } else {
                warnings.push_back("CA[" + shortened(ca) +
                                   "] does not fit the file's bytes; guessing the encoding");
            }
        }
    }
    if (isValidUtf8(raw))  // plain ASCII included
        return {asItIs(), "UTF-8", true};

    std::optional<DecodedSgfText> best;
    std::size_t bestPenalty = 0;
    for (const Candidate& candidate : GuessOrder) {
        auto text = convertCharset(raw, candidate.name, "UTF-8");
        if (!text)
            continue;
        const std::size_t score = penalty(*text, candidate.core);
        if (!best || score < bestPenalty) {
            best = DecodedSgfText{std::move(*text), candidate.name, true};
            bestPenalty = score;
            if (score == 0)
                break;
        }
    }
    // Latin-1 decodes every byte string, so there is always a reading.
    if (ca.empty())
        warnings.push_back("no CA[] property: text read as " + best->encoding);
    return std::move(*best);
}

}  // namespace

DecodedSgfText decodeSgfBytes(std::string_view raw, std::vector<std::string>& warnings) {
    return decode(raw, nullptr, warnings);
}

DecodedSgfText decodeSgfBytes(std::string&& raw, std::vector<std::string>& warnings) {
    const std::string_view bytes = raw;
    return decode(bytes, &raw, warnings);
}

std::string utf8ToCp437(std::string_view utf8) {
    // The locale and the converter only for a text that needs them: opening them costs far
    // more than the texts of a whole game, and most names are in the PC set already.
    std::optional<ScopedTransliterationLocale> locale;
    std::optional<Converter> transliterate;
    std::string out;
    std::string one;
    for (char32_t c : decodeUtf8(utf8)) {
        if (auto code = unicodeToCp437(c)) {
            out.push_back(static_cast<char>(*code));
            continue;
        }
        one.clear();
        if (c >= 0x20 && c != 0xFFFD && !transliterate) {
            locale.emplace();
            transliterate.emplace("CP437//TRANSLIT", "UTF-8");
        }
        if (c >= 0x20 && c != 0xFFFD && transliterate->ok()) {
            appendUtf8(one, c);
            if (auto text = transliterate->run(one); text && !text->empty()) {
                out += *text;
                continue;
            }
        }
        out.push_back('?');
    }
    return out;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string shortened(std::string_view text) {
    constexpr std::size_t Shown = 24;
    if (text.size() <= Shown)
        return escapeOutsideBytes(text);
    std::size_t cut = Shown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return escapeOutsideBytes(text.substr(0, cut)) + "...";
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string describeByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F)
        return std::string("\"") + c + "\"";
    return "byte " + std::to_string(u);
}

}  // namespace kifuban
