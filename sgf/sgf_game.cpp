// From the tree to a game: the root's game information and set-up, then one move per node.
#include "sgf/sgf_game.h"

#include <bitset>
#include <charconv>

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
    const SgfProperty* property = node.find(name);
    return property != nullptr ? simpleText(property->values.front()) : std::string();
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
    const std::string& value = property.values[k];
    const auto colon = value.find(':');
    const std::string_view first = std::string_view(value).substr(0, colon);
    const std::string_view second =
        colon == std::string::npos ? first : std::string_view(value).substr(colon + 1);
    const auto a = sgfPoint(first);
    const auto b = sgfPoint(second);
    if (!a || !b) {
        throw SgfError(property.valuePlaces[k],
                       "bad coordinate \"" + shortened(value) + "\" in " + property.name);
    }
    return {{std::min(a->column, b->column), std::min(a->row, b->row)},
            {std::max(a->column, b->column), std::max(a->row, b->row)}};
}

void readRoot(const SgfNode& root, SgfGame& game) {
    if (const SgfProperty* gm = root.find("GM")) {
        if (trimmed(gm->values.front()) != "1") {
            throw SgfError(gm->valuePlaces.front(),
                           "GM[" + shortened(gm->values.front()) + "] is not a game of Go (GM[1])");
        }
    }
    if (const SgfProperty* ff = root.find("FF")) {
        const auto version = number(ff->values.front());
        if (!version || *version < 1 || *version > 4) {
            game.warnings.push_back(
                {ff->valuePlaces.front(),
                 "unknown file format FF[" + shortened(ff->values.front()) + "]; read as FF[4]"});
        }
    }
    if (const SgfProperty* sz = root.find("SZ")) {
        const std::string size = trimmed(sz->values.front());
        if (size != "19" && size != "19:19") {
            throw SgfError(sz->valuePlaces.front(), "board size SZ[" + shortened(size) +
                                                        "]: only 19 x 19 games can be stored");
        }
    }
    game.playerBlack = textOf(root, "PB");
    game.playerWhite = textOf(root, "PW");
    game.date = textOf(root, "DT");
    game.result = textOf(root, "RE");
    if (const SgfProperty* own = root.find(KifubanProperty);
        own != nullptr && own->values.size() == 4)
        game.kifubanTexts.assign(own->values.begin(), own->values.end());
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
    void add(const SgfProperty* ab, const SgfProperty* ha) {
        if (ha_ == nullptr)
            ha_ = ha;
        if (ab == nullptr)
            return;
        for (std::size_t k = 0; k < ab->values.size(); ++k) {
            const PointRectangle rectangle = rectangleOf(*ab, k);
            if (placed_.all()) {
                // Nothing left to place: a file that repeats a whole-board rectangle costs
                // no time per point.
                noteRepeats(rectangle.area(), ab->valuePlaces[k]);
                continue;
            }
            for (int column = rectangle.from.column; column <= rectangle.to.column; ++column) {
                for (int row = rectangle.from.row; row <= rectangle.to.row; ++row) {
                    const auto at = static_cast<std::size_t>((row - 1) * 19 + column - 1);
                    if (placed_[at]) {
                        noteRepeats(1, ab->valuePlaces[k]);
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
        if (ha_ != nullptr) {
            const auto stones = number(ha_->values.front());
            if (stones && *stones >= 2 && game_.handicap.empty()) {
                game_.warnings.push_back(
                    {ha_->valuePlaces.front(),
                     "HA[" + shortened(ha_->values.front()) +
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
    const SgfProperty* ha_ = nullptr;
};

// The properties of a node that make a game, found in one pass over its list: a node has
// each name once.
struct GameProperties {
    const SgfProperty* black = nullptr;  // B
    const SgfProperty* white = nullptr;  // W
    const SgfProperty* addBlack = nullptr;
    const SgfProperty* addWhite = nullptr;
    const SgfProperty* addEmpty = nullptr;
    const SgfProperty* handicap = nullptr;  // HA

    explicit GameProperties(const SgfNode& node) {
        for (const SgfProperty& p : node.properties) {
            const std::string& name = p.name;
            if (name.size() == 1) {
                if (name[0] == 'B')
                    black = &p;
                else if (name[0] == 'W')
                    white = &p;
            } else if (name.size() == 2 && name[0] == 'A') {
                if (name[1] == 'B')
                    addBlack = &p;
                else if (name[1] == 'W')
                    addWhite = &p;
                else if (name[1] == 'E')
                    addEmpty = &p;
            } else if (name.size() == 2 && name[0] == 'H' && name[1] == 'A') {
                handicap = &p;
            }
        }
    }
};

void refuseSetUp(const GameProperties& node, bool afterAMove) {
    if (node.addWhite != nullptr) {
        throw SgfError(node.addWhite->where,
                       "AW (white points set up) cannot be stored in a game move file");
    }
    if (node.addEmpty != nullptr) {
        throw SgfError(node.addEmpty->where,
                       "AE (empty points set up) cannot be stored in a game move file");
    }
    if (afterAMove && node.addBlack != nullptr) {
        throw SgfError(node.addBlack->where,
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
    const SgfProperty* black = node.black;
    const SgfProperty* white = node.white;
    if (black != nullptr && white != nullptr) {
        throw SgfError(white->where, "a node with both a black and a white move");
    }
    const SgfProperty* move = black != nullptr ? black : white;
    if (move == nullptr)
        return false;
    const char colour = move == black ? 'B' : 'W';
    if (move->values.size() > 1) {
        throw SgfError(move->valuePlaces[1], "a move with more than one point");
    }
    const std::string& value = move->values.front();
    const SgfPosition where = move->valuePlaces.front();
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

void readGameInformation(const SgfNode& root, SgfGame& game) {
    readRoot(root, game);
}

SgfGame readSgfGame(std::string_view bytes) {
    std::vector<std::string> notes;
    DecodedSgfText text = decodeSgfBytes(bytes, notes);
    SgfGame game = readSgfGameText(text.utf8, std::move(text.encoding));
    std::vector<SgfWarning> warnings;
    for (std::string& note : notes)
        warnings.push_back({NoPlace, std::move(note)});
    // The notes about the encoding come first, as they did when the text was read.
    warnings.insert(warnings.end(), game.warnings.begin(), game.warnings.end());
    game.warnings = std::move(warnings);
    return game;
}

SgfGame readSgfGameText(std::string_view utf8, std::string encoding) {
    SgfGame game;
    game.encoding = std::move(encoding);
    SgfCollection collection = parseSgf(utf8);
    refuseTreeWithoutNode(utf8);
    for (SgfWarning& warning : collection.warnings)
        game.warnings.push_back(std::move(warning));
    if (collection.roots.size() > 1) {
        game.warnings.push_back(
            {collection.nodes[static_cast<std::size_t>(collection.roots[1])].where,
             "the file holds " + std::to_string(collection.roots.size()) +
                 " games; only the first is read"});
    }
    bool variations = false;
    const std::vector<const SgfNode*> line = mainLine(collection, 0, variations);
    if (variations) {
        game.warnings.push_back(
            {line.front()->where, "the game has variations; the first is followed at every node"});
    }
    readRoot(*line.front(), game);
    game.moves.reserve(line.size());
    Handicap handicap(game);
    Passes passes;
    bool moveSeen = false;
    for (const SgfNode* node : line) {
        const GameProperties properties(*node);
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

}  // namespace kifuban
