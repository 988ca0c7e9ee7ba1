// Names in words for parameterised tests whose parameter is a key script or a short text, so
// that ctest lists them by what they try rather than by an index or the parameter's bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kifuban::test_support {

// Letters and digits stay; every other byte becomes "_" followed by its two hex digits; the
// index keeps names apart. "<ENTER>" at index 3 gives "_3CENTER_3E_3".
inline std::string nameOfText(std::string_view text, std::size_t index) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string name;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            name += ch;
        } else {
            name += '_';
            name += Hex[byte >> 4];
            name += Hex[byte & 15];
        }
    }
    return name + "_" + std::to_string(index);
}

// For INSTANTIATE_TEST_SUITE_P with a parameter that is a text.
struct TextParamName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return nameOfText(std::string_view(info.param), info.index);
    }
};

}  // namespace kifuban::test_support
