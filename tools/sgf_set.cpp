// The set is written from the parsed tree rather than edited as text, so that escapes,
// long property names and odd spacing in the records come out as plain FF[4].
#include "tools/sgf_set.h"

#include <algorithm>
#include <utility>

#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_reader.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

constexpr int Symmetries = 8;
// A side variation of this many moves hangs from every this many moves of the main line.
constexpr std::size_t VariationEvery = 40;
constexpr std::size_t VariationLength = 3;

// Properties whose values are points (or rectangles of points, "aa:cd").
bool holdsPoints(const std::string& name) {
    static constexpr const char* Names[] = {"B",  "W",  "AB", "AW", "AE", "TR",
                                            "SQ", "CR", "MA", "TB", "TW", "DD"};
    return std::any_of(std::begin(Names), std::end(Names),
                       [&name](const char* n) { return name == n; });
}

// A point value under the symmetry; a pass ("", "tt") and anything else that is no point
// stays as it is.
std::string pointValue(const std::string& value, int symmetry) {
    const auto colon = value.find(':');
    if (colon != std::string::npos) {
        return pointValue(value.substr(0, colon), symmetry) + ":" +
               pointValue(value.substr(colon + 1), symmetry);
    }
    const auto point = sgfPoint(value);
    return point ? sgfCoordinate(symmetricPoint(*point, symmetry)) : value;
}

struct Writer {
    int symmetry = 0;
    std::string charset;  // the CA[] of the root

    std::string node(const SgfNode& n, bool root) const {
        std::string out = ";";
        if (root)
            out += "CA[" + charset + "]";
        for (const SgfProperty p : n.properties()) {
            const std::string name(p.name());
            // The charset the set's file is written in stands instead.
            if (root && name == "CA")
                continue;
            out += name;
            for (const std::string_view value : p.values()) {
                const std::string v(value);
                out += "[" + sgfEscaped(holdsPoints(name) ? pointValue(v, symmetry) : v) + "]";
            }
        }
        return out;
    }

    // The main line from node `from` on (an index into `line`, up to `end`), with a side
    // variation at every VariationEvery-th node when `variations` is set: the main line goes
    // on as the first child, so that every reader follows it.
    std::string moves(const std::vector<SgfNode>& line, std::size_t from, std::size_t end,
                      bool variations) const {
        std::string out;
        for (std::size_t k = from; k < end; ++k) {
            if (variations && k > from && k % VariationEvery == 0 && k + 1 < end) {
                Writer other = *this;
                other.symmetry = symmetry ^ 1;  // the next few moves, mirrored
                const std::size_t last = std::min(end, k + VariationLength);
                return out + "(" + moves(line, k, end, variations) + ")(" +
                       other.moves(line, k, last, false) + ")";
            }
            out += node(line[k], false);
        }
        return out;
    }

    std::string game(const std::vector<SgfNode>& line, std::size_t end, bool variations) const {
        return "(" + node(line.front(), true) + moves(line, 1, end, variations) + ")\n";
    }
};

bool allAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

BoardPoint symmetricPoint(BoardPoint point, int symmetry) {
    int column = point.column;
    int row = point.row;
    if ((symmetry & 1) != 0)
        column = 20 - column;
    if ((symmetry & 2) != 0)
        row = 20 - row;
    if ((symmetry & 4) != 0)
        std::swap(column, row);
    return {column, row};
}

std::vector<SgfSetFile> sgfSetFromRecord(std::string_view stem, std::string_view bytes) {
    std::vector<std::string> notes;
    const DecodedSgfText text = decodeSgfBytes(bytes, notes);
    const SgfCollection collection = parseSgf(text.utf8);
    bool variations = false;
    std::vector<SgfNode> line;
    for (const int at : mainLine(collection, 0, variations))
        line.push_back(collection.node(at));
    std::vector<SgfSetFile> files;
    const std::string base(stem);
    for (int s = 0; s < Symmetries; ++s) {
        const Writer utf8{s, "UTF-8"};
        const std::string name = base + "-r" + std::to_string(s);
        files.push_back({name + "-full.sgf", utf8.game(line, line.size(), false)});
        files.push_back({name + "-half.sgf", utf8.game(line, 1 + (line.size() - 1) / 2, false)});
        files.push_back({name + "-vars.sgf", utf8.game(line, line.size(), true)});
        if (!allAscii(text.utf8)) {
            // As the Chinese servers write them: GB2312 named, GBK and beyond used.
            const Writer gb{s, "GB2312"};
            if (auto encoded =
                    convertCharset(gb.game(line, line.size(), false), "UTF-8", "GB18030")) {
                files.push_back({name + "-gb.sgf", std::move(*encoded)});
            }
        }
    }
    return files;
}

}  // namespace kifuban
