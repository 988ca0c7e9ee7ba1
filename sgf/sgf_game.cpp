// From the tree to a game: the root's game information and set-up, then one move per node.
#include "sgf/sgf_game.h"

#include <bitset>
#include <charconv>
#include <optional>
#include <utility>

#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

constexpr SgfPosition NoPlace{0, 0};

// SimpleText: every line break and tab becomes one blank.
std::string simpleText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(c == '\r' || c == '\n' || c == '\t' ? ' ' : c);
    }
    return trimmed(out);
}

std::string textOf(const SgfNode& node, std::string_view name) {
    const std::optional<SgfProperty> property = node.find(name);
    return property ? simpleText(property->values().front()) : std::string();
}

std::optional<int> number(std::string_view text) {
    const std::string value = trimmed(text);
    int n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
        return std::nullopt;
    }
    return n;
}

// One value of a point list, a point or "ab:cd", as the rectangle between two corners (a
// point is a rectangle of one).
struct PointRectangle {
    BoardPoint from;  // the upper left corner
    BoardPoint to;    // the lower right corner
    long area() const {
        return static_cast<long>(to.column - from.column + 1) * (to.row - from.row + 1);
    }
};

PointRectangle rectangleOf(const SgfProperty& property, std::size_t k) {
    const std::string_view value = property.values()[k];
    const auto colon = value.find(':');
    const std::string_view first = value.substr(0, colon);
    const std::string_view second =
        colon == std::string_view::npos ? first : value.substr(colon + 1);
    const auto a = sgfPoint(first);
    const auto b = sgfPoint(second);
    if (!a || !b) {
        throw SgfError(property.values().place(k), "bad coordinate \"" + shortened(value) +
                                                       "\" in " + std::string(property.name()));
    }
    return {{std::min(a->column, b->column), std::min(a->row, b->row)},
            {std::max(a->column, b->column), std::max(a->row, b->row)}};
}

void readRoot(const SgfNode& root, SgfGame& game) {
    if (const auto gm = root.find("GM")) {
        if (trimmed(gm->values().front()) != "1") {
            throw SgfError(gm->values().place(0), "GM[" + shortened(gm->values().front()) +
                                                      "] is not a game of Go (GM[1])");
        }
    }
    if (const auto ff = root.find("FF")) {
        const auto version = number(ff->values().front());
        if (!version || *version < 1 || *version > 4) {
            game.warnings.push_back(
                {ff->values().place(0),
                 "unknown file format FF[" + shortened(ff->values().front()) + "]; read as FF[4]"});
        }
    }
    if (const auto sz = root.find("SZ")) {
        const std::string size = trimmed(sz->values().front());
        if (size != "19" && size != "19:19") {
            throw SgfError(sz->values().place(0), "board size SZ[" + shortened(size) +
                                                      "]: only 19 x 19 games can be stored");
        }
    }
    game.playerBlack = textOf(root, "PB");
    game.playerWhite = textOf(root, "PW");
    game.date = textOf(root, "DT");
    game.result = textOf(root, "RE");
    if (const auto ap = root.find("AP"))
        game.writtenByKifuban = ap->values().front().starts_with("kifuban:");
    if (const auto own = root.find(KifubanProperty); own && own->values().size() == 4) {
        for (const std::string_view text : own->values())
            game.kifubanTexts.emplace_back(text);
    }
}

// The place of byte `offset` of the text.
SgfPosition placeOf(std::string_view text, std::size_t offset) {
    SgfPosition where;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++where.line;
            where.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++where.column;
        }
    }
    return where;
}

// A game tree must begin with a node. A tree that opens straight into another one, as in
// "((;B[pd]))", holds no game of its own: the reader would take the inner tree for the
// game, and an empty inner tree for an empty game.
void refuseTreeWithoutNode(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos)
        return;
    const std::size_t next = text.find_first_not_of(" \t\r\n", open + 1);
    if (next != std::string_view::npos && text[next] != ';') {
        throw SgfError(placeOf(text, open),
                       "a game tree with no node of its own (\"((...))\"): not a game");
    }
}

// Black stones set up before the first move are the handicap, in whichever node they stand:
// game servers put them (with HA) in the node after the root. Points named more than once
// are placed once, with one warning for all of them.
class Handicap {
  public:
    explicit Handicap(SgfGame& game) : game_(game) {}

    // The AB stones of a node before the first move, and its HA if it is the first.
    void add(const std::optional<SgfProperty>& ab, const std::optional<SgfProperty>& ha) {
        if (!ha_)
            ha_ = ha;
        if (!ab)
            return;
        const SgfValues values = ab->values();
        for (std::size_t k = 0; k < values.size(); ++k) {
            const PointRectangle rectangle = rectangleOf(*ab, k);
            if (placed_.all()) {
                // Nothing left to place: a file that repeats a whole-board rectangle costs
                // no time per point.
                noteRepeats(rectangle.area(), values.place(k));
                continue;
            }
            for (int column = rectangle.from.column; column <= rectangle.to.column; ++column) {
                for (int row = rectangle.from.row; row <= rectangle.to.row; ++row) {
                    const auto at = static_cast<std::size_t>((row - 1) * 19 + column - 1);
                    if (placed_[at]) {
                        noteRepeats(1, values.place(k));
                        continue;
                    }
                    placed_[at] = true;
                    game_.handicap.push_back({column, row});
                }
            }
        }
    }
    void finish() {
        if (repeats_ > 0) {
            game_.warnings.push_back(
                {firstRepeat_, "AB names " + std::to_string(repeats_) +
                                   (repeats_ == 1 ? " point" : " points") +
                                   " more than once; each stone is placed once"});
        }
        if (ha_) {
            const auto stones = number(ha_->values().front());
            if (stones && *stones >= 2 && game_.handicap.empty()) {
                game_.warnings.push_back(
                    {ha_->values().place(0),
                     "HA[" + shortened(ha_->values().front()) +
                         "] without AB stones: no handicap stones are placed"});
            }
        }
    }

  private:
    void noteRepeats(long count, SgfPosition where) {
        if (repeats_ == 0)
            firstRepeat_ = where;
        repeats_ += count;
    }

    SgfGame& game_;
    std::bitset<19 * 19> placed_;
    long repeats_ = 0;
    SgfPosition firstRepeat_;
    std::optional<SgfProperty> ha_;
};

// The properties of a node that make a game, found in one pass over its list: a node has
// each name once.
struct GameProperties {
    std::optional<SgfProperty> black;  // B
    std::optional<SgfProperty> white;  // W
    std::optional<SgfProperty> addBlack;
    std::optional<SgfProperty> addWhite;
    std::optional<SgfProperty> addEmpty;
    std::optional<SgfProperty> handicap;  // HA

    explicit GameProperties(const SgfNode& node) {
        for (const SgfProperty p : node.properties()) {
            const std::string_view name = p.name();
            if (name.size() == 1) {
                if (name[0] == 'B')
                    black = p;
                else if (name[0] == 'W')
                    white = p;
            } else if (name.size() == 2 && name[0] == 'A') {
                if (name[1] == 'B')
                    addBlack = p;
                else if (name[1] == 'W')
                    addWhite = p;
                else if (name[1] == 'E')
                    addEmpty = p;
            } else if (name.size() == 2 && name[0] == 'H' && name[1] == 'A') {
                handicap = p;
            }
        }
    }
};

void refuseSetUp(const GameProperties& node, bool afterAMove) {
    if (node.addWhite) {
        throw SgfError(node.addWhite->where(),
                       "AW (white points set up) cannot be stored in a game move file");
    }
    if (node.addEmpty) {
        throw SgfError(node.addEmpty->where(),
                       "AE (empty points set up) cannot be stored in a game move file");
    }
    if (afterAMove && node.addBlack) {
        throw SgfError(node.addBlack->where(),
                       "AB (black stones set up) after the first move cannot be stored in a "
                       "game move file");
    }
}

// The text without its leading and trailing blanks, tabs and line breaks, as trimmed() has
// it, without a copy.
std::string_view trimmedView(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Passes cannot be stored: they are skipped, with one warning for all of them at the first.
class Passes {
  public:
    void add(char colour, SgfPosition where) {
        if (count_++ == 0) {
            first_ = where;
            firstColour_ = colour;
        }
    }
    void finish(SgfGame& game) const {
        if (count_ == 0)
            return;
        std::string message = std::string(firstColour_ == 'B' ? "Black" : "White") +
                              " passes: skipped (a game move file has no pass)";
        if (count_ > 1)
            message += ", and " + std::to_string(count_ - 1) + " more passes after it";
        game.warnings.push_back({first_, message});
    }

  private:
    long count_ = 0;
    SgfPosition first_;
    char firstColour_ = 'B';
};

// Whether the node holds a move (a pass included).
bool readMove(const GameProperties& node, SgfGame& game, Passes& passes) {
    if (node.black && node.white) {
        throw SgfError(node.white->where(), "a node with both a black and a white move");
    }
    const std::optional<SgfProperty>& move = node.black ? node.black : node.white;
    if (!move)
        return false;
    const char colour = node.black ? 'B' : 'W';
    const SgfValues values = move->values();
    if (values.size() > 1) {
        throw SgfError(values.place(1), "a move with more than one point");
    }
    const std::string_view value = values.front();
    const SgfPosition where = values.place(0);
    const std::string_view point = trimmedView(value);
    if (point.empty() || point == "tt") {
        passes.add(colour, where);
        return true;
    }
    const auto at = sgfPoint(point);
    if (!at)
        throw SgfError(where, "bad coordinate \"" + shortened(value) + "\"");
    game.moves.push_back({colour, *at, where});
    return true;
}

}  // namespace

std::optional<BoardPoint> sgfPoint(std::string_view value) {
    if (value.size() != 2)
        return std::nullopt;
    auto coordinate = [](char c) { return c >= 'a' && c <= 's' ? c - 'a' + 1 : 0; };
    const int column = coordinate(value[0]);
    const int row = coordinate(value[1]);
    if (column == 0 || row == 0)
        return std::nullopt;
    return BoardPoint{column, row};
}

std::string sgfCoordinate(BoardPoint point) {
    return {static_cast<char>('a' + point.column - 1), static_cast<char>('a' + point.row - 1)};
}

namespace {

// The reading of a text in UTF-8, which the collection takes over.
SgfGame readText(std::string&& utf8, std::string encoding) {
    SgfGame game;
    game.encoding = std::move(encoding);
    const SgfCollection collection = parseSgf(std::move(utf8));
    refuseTreeWithoutNode(collection.text());
    for (const SgfWarning& warning : collection.warnings)
        game.warnings.push_back(warning);
    if (collection.roots.size() > 1) {
        game.warnings.push_back({collection.node(collection.roots[1]).where(),
                                 "the file holds " + std::to_string(collection.roots.size()) +
                                     " games; only the first is read"});
    }
    // The main line is walked without a list of its nodes (a file of empty nodes would need
    // more for the list than for the nodes): once to count its moves, so that the list of
    // moves is made its size at once, then to read them.
    const SgfNode root = collection.node(collection.roots.front());
    bool variations = false;
    std::size_t moves = 0;
    for (int at = root.index(); at >= 0; at = collection.node(at).firstChild()) {
        const SgfNode node = collection.node(at);
        variations = variations || node.branches();
        if (node.find("B") || node.find("W"))
            ++moves;
    }
    if (variations) {
        game.warnings.push_back(
            {root.where(), "the game has variations; the first is followed at every node"});
    }
    game.moves.reserve(moves);
    readRoot(root, game);
    Handicap handicap(game);
    Passes passes;
    bool moveSeen = false;
    for (int at = root.index(); at >= 0; at = collection.node(at).firstChild()) {
        const GameProperties properties(collection.node(at));
        refuseSetUp(properties, moveSeen);
        if (!moveSeen) {
            // Set-up in the node of the first move comes before it.
            handicap.add(properties.addBlack, properties.handicap);
        }
        moveSeen = readMove(properties, game, passes) || moveSeen;
    }
    handicap.finish();
    passes.finish(game);
    return game;
}

// The reading of a decoded file: the notes about its encoding come first, as they did when
// the text was read.
SgfGame readDecoded(DecodedSgfText text, std::vector<std::string>& notes) {
    SgfGame game = readText(std::move(text.utf8), std::move(text.encoding));
    std::vector<SgfWarning> warnings;
    for (std::string& note : notes)
        warnings.push_back({NoPlace, std::move(note)});
    warnings.insert(warnings.end(), game.warnings.begin(), game.warnings.end());
    game.warnings = std::move(warnings);
    return game;
}

}  // namespace

void readGameInformation(const SgfNode& root, SgfGame& game) {
    readRoot(root, game);
}

SgfGame readSgfGame(std::string_view bytes) {
    if (!looksLikeSgf(bytes))
        throw SgfError(NoPlace, "not an SGF file");
    std::vector<std::string> notes;
    return readDecoded(decodeSgfBytes(bytes, notes), notes);
}

SgfGame readSgfGame(std::string&& bytes) {
    if (!looksLikeSgf(bytes))
        throw SgfError(NoPlace, "not an SGF file");
    std::vector<std::string> notes;
    return readDecoded(decodeSgfBytes(std::move(bytes), notes), notes);
}

SgfGame readSgfGameText(std::string_view utf8, std::string encoding) {
    return readText(std::string(utf8), std::move(encoding));
}

SgfGame readSgfGame(const char* bytes) {
    return readSgfGame(std::string_view(bytes));
}

}  // namespace kifuban
