// Reading SGF, in layers: tokens, then nodes and properties in game trees, then the main
// line of the first game. The input is UTF-8 text (see sgf_text.h for getting there).
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kifuban {

// Line and column (in characters) of a place in the text, both from 1.
struct SgfPosition {
    int line = 1;
    int column = 1;
    bool operator==(const SgfPosition&) const = default;
};

// A fault that makes the text unreadable, with the place where it was found.
class SgfError : public std::runtime_error {
  public:
    SgfError(SgfPosition where, const std::string& message)
        : std::runtime_error(message), where_(where) {}
    SgfPosition where() const { return where_; }

  private:
    SgfPosition where_;
};

// A remark about the text that does not stop the reading.
struct SgfWarning {
    SgfPosition where;
    std::string message;
    bool operator==(const SgfWarning&) const = default;
};

// Its values are views into its collection's tables, like a node's properties.
struct SgfProperty {
    std::string name;
    std::span<const std::string> values;
    std::span<const SgfPosition> valuePlaces;  // one per value
    SgfPosition where;
};

// A node's properties and children are views into its collection's tables.
struct SgfNode {
    std::span<const SgfProperty> properties;
    SgfPosition where;
    int parent = -1;                // index in SgfCollection::nodes; -1 for a game's root
    std::span<const int> children;  // first child first: the main line follows children[0]

    const SgfProperty* find(std::string_view name) const;
};

// All games of a file. Nodes are kept in one flat table, so that deeply nested variations
// neither recurse while reading nor while being destroyed; their properties, children and
// values in more of them, so that a node costs no allocations of its own. It moves but does not
// copy, since the nodes point into its tables.
struct SgfCollection {
    std::vector<SgfNode> nodes;
    std::vector<int> roots;  // the root node of each game
    std::vector<SgfWarning> warnings;
    std::vector<SgfProperty> propertyTable;    // by node, each node's in the order of the text
    std::vector<int> childTable;               // by parent, each node's in the order of the text
    std::vector<std::string> valueTable;       // by property, each one's in the order of the text
    std::vector<SgfPosition> valuePlaceTable;  // beside valueTable

    SgfCollection() = default;
    SgfCollection(SgfCollection&&) = default;
    SgfCollection& operator=(SgfCollection&&) = default;
    SgfCollection(const SgfCollection&) = delete;
    SgfCollection& operator=(const SgfCollection&) = delete;
};

// Reads all games of the text. Text before the first "(" and between games, a stray ")"
// included, is skipped. Lower-case letters inside property names (the long names of old
// formats, "AddBlack") are dropped, leaving the capitals ("AB"). In values, "\" makes the next
// character literal and "\" before a line break removes the break. Tolerates a ";" with no
// properties before ")" and a last game tree that the file ends before closing (with a
// warning). Throws SgfError when there is no game at all, and for an unclosed value, a
// character that belongs to no token, a property outside a node or one without a value.
// Time and memory grow in proportion to the text, whatever it holds.
SgfCollection parseSgf(std::string_view text);

// False for a file that is plainly something else (a picture, an archive): binary bytes
// (control codes other than blanks and line ends) before its first game tree, "(" and ";",
// or anywhere when it has none. Such a file is refused as "not an SGF file" rather than
// with a parse error at some byte deep inside it.
bool looksLikeSgf(std::string_view bytes);

// The main line of game `game`: its root and then the first child at every node. Sets
// `hadVariations` when some node on the way has more than one child.
std::vector<const SgfNode*> mainLine(const SgfCollection& collection, std::size_t game,
                                     bool& hadVariations);

}  // namespace kifuban
