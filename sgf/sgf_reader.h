// Reading SGF, in layers: tokens, then nodes and properties in game trees, then the main
// line of the first game. The input is UTF-8 text (see sgf_text.h for getting there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

class SgfCollection;

namespace sgf_detail {

// Where a name or a value is: in the text itself, or (with InBuffer set in length) in the
// collection's buffer of texts that differ from theirs (escapes resolved, long names cut).
struct TextRef {
    static constexpr std::uint32_t InBuffer = std::uint32_t{1} << 31;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};
struct NodeRecord {
    std::uint32_t offset;         // of its ";" in the text
    std::uint32_t firstProperty;  // its properties run up to the next node's first
    std::uint32_t end;            // one past its last descendant: its subtree is [node, end)
};
struct PropertyRecord {
    TextRef name;
    std::uint32_t firstValue;  // its values run up to the next property's first
    SgfPosition where;
};
struct ValueRecord {
    TextRef text;
    SgfPosition where;
};

// An iterator over a container that hands out its elements by index (its operator[]).
template <typename Container>
class IndexIterator {
  public:
    using value_type = decltype(std::declval<const Container&>()[0]);
    using difference_type = std::ptrdiff_t;
    IndexIterator() = default;
    IndexIterator(const Container* container, std::size_t k) : container_(container), k_(k) {}
    value_type operator*() const { return (*container_)[k_]; }
    IndexIterator& operator++() {
        ++k_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator was = *this;
        ++k_;
        return was;
    }
    bool operator==(const IndexIterator& other) const { return k_ == other.k_; }

  private:
    const Container* container_ = nullptr;
    std::size_t k_ = 0;
};

}  // namespace sgf_detail

// The values of one property in the order of the text, escapes resolved: views into the
// collection, valid while it lives.
class SgfValues {
  public:
    using iterator = sgf_detail::IndexIterator<SgfValues>;

    SgfValues(const SgfCollection& collection, std::uint32_t first, std::uint32_t end)
        : collection_(&collection), first_(first), end_(end) {}
    std::size_t size() const { return end_ - first_; }
    bool empty() const { return first_ == end_; }
    std::string_view operator[](std::size_t k) const;
    std::string_view front() const { return (*this)[0]; }
    // Where value k starts (its "[").
    SgfPosition place(std::size_t k) const;
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

  private:
    const SgfCollection* collection_;
    std::uint32_t first_;
    std::uint32_t end_;
};

// One property of a node: a handle into its collection, valid while the collection lives.
class SgfProperty {
  public:
    SgfProperty(const SgfCollection& collection, std::uint32_t index)
        : collection_(&collection), index_(index) {}
    // The name, capitals only.
    std::string_view name() const;
    SgfValues values() const;
    // Where the name starts.
    SgfPosition where() const;

  private:
    const SgfCollection* collection_;
    std::uint32_t index_;
};

// The properties of one node, in the order of the text.
class SgfProperties {
  public:
    using iterator = sgf_detail::IndexIterator<SgfProperties>;

    SgfProperties(const SgfCollection& collection, std::uint32_t first, std::uint32_t end)
        : collection_(&collection), first_(first), end_(end) {}
    std::size_t size() const { return end_ - first_; }
    bool empty() const { return first_ == end_; }
    SgfProperty operator[](std::size_t k) const {
        return {*collection_, first_ + static_cast<std::uint32_t>(k)};
    }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

  private:
    const SgfCollection* collection_;
    std::uint32_t first_;
    std::uint32_t end_;
};

// One node: a handle into its collection, valid while the collection lives.
class SgfNode {
  public:
    SgfNode(const SgfCollection& collection, int index) : collection_(&collection), index_(index) {}
    int index() const { return index_; }
    SgfProperties properties() const;
    // The property of that name, if the node has it.
    std::optional<SgfProperty> find(std::string_view name) const;
    // The first child (the main line goes on there), or -1.
    int firstChild() const;
    // More than one child: variations start here.
    bool branches() const;
    // Every child, first child first.
    std::vector<int> children() const;
    // Where its ";" is. Worked out from the start of the text: meant for messages.
    SgfPosition where() const;

  private:
    const SgfCollection* collection_;
    int index_;
};

// All games of a file, in a few flat tables of small records: nodes in the order of the text
// (a node's subtree is the nodes from it up to its end), properties by node, values by
// property, names and values as places in the text wherever they are the same as there. Deep
// variations neither recurse while reading nor while being destroyed. The collection keeps
// the text; the handles above point into it, so moving it leaves them dangling.
class SgfCollection {
  public:
    std::vector<int> roots;  // the root node of each game
    std::vector<SgfWarning> warnings;

    std::size_t nodeCount() const { return nodes_.size(); }
    SgfNode node(int index) const { return {*this, index}; }
    // The line and column of a byte of the text, counted from its start.
    SgfPosition positionAt(std::size_t offset) const;
    const std::string& text() const { return text_; }

  private:
    friend class SgfTreeBuilder;
    friend class SgfValues;
    friend class SgfProperty;
    friend class SgfNode;

    std::string_view view(sgf_detail::TextRef ref) const {
        const std::string& from =
            (ref.length & sgf_detail::TextRef::InBuffer) != 0 ? buffer_ : text_;
        return std::string_view(from).substr(ref.start,
                                             ref.length & ~sgf_detail::TextRef::InBuffer);
    }
    std::uint32_t propertiesEnd(std::size_t node) const {
        return node + 1 < nodes_.size() ? nodes_[node + 1].firstProperty
                                        : static_cast<std::uint32_t>(properties_.size());
    }
    std::uint32_t valuesEnd(std::size_t property) const {
        return property + 1 < properties_.size() ? properties_[property + 1].firstValue
                                                 : static_cast<std::uint32_t>(values_.size());
    }

    std::string text_;
    std::string buffer_;
    std::vector<sgf_detail::NodeRecord> nodes_;
    std::vector<sgf_detail::PropertyRecord> properties_;
    std::vector<sgf_detail::ValueRecord> values_;
};

// Reads all games of the text. Text before the first "(" and between games, a stray ")"
// included, is skipped. Lower-case letters inside property names (the long names of old
// formats, "AddBlack") are dropped, leaving the capitals ("AB"). In values, "\" makes the next
// character literal and "\" before a line break removes the break. Tolerates a ";" with no
// properties before ")" and a last game tree that the file ends before closing (with a
// warning). Throws SgfError when there is no game at all, and for an unclosed value, a
// character that belongs to no token, a property outside a node or one without a value.
// Time and memory grow in proportion to the text, whatever it holds: a few times its size.
// The collection keeps its own copy of the text; pass a string by move to spare the copy.
SgfCollection parseSgf(std::string_view text);
SgfCollection parseSgf(std::string&& text);
SgfCollection parseSgf(const char* text);

// False for a file that is plainly something else (a picture, an archive): binary bytes
// (control codes other than blanks and line ends) before its first game tree, "(" and ";",
// or anywhere when it has none. Such a file is refused as "not an SGF file" rather than
// with a parse error at some byte deep inside it.
bool looksLikeSgf(std::string_view bytes);

// The same, keeping only the root node of each game (its game information: players, date,
// result...): the rest of every game tree is read for its form only and kept nowhere, so
// that a collection of thousands of games costs little more than its text. The roots have
// no children.
SgfCollection parseSgfRoots(std::string_view text);
SgfCollection parseSgfRoots(std::string&& text);
SgfCollection parseSgfRoots(const char* text);

// The main line of game `game`: its root and then the first child at every node, as node
// indices. Sets `hadVariations` when some node on the way has more than one child.
std::vector<int> mainLine(const SgfCollection& collection, std::size_t game, bool& hadVariations);

}  // namespace kifuban
