// The glyph table, rasterised at build time by tools/fontgen.cpp.
#include "platform/font.h"

namespace kifuban {

const std::array<Glyph, 256>& cp437Glyphs() {
    static constexpr std::array<Glyph, 256> glyphs{{
#include "cp437_glyphs.inc"
    }};
    return glyphs;
}

}  // namespace kifuban
