// The SGF reader's first two layers. Positions count characters, not bytes, so that a
// message points at the right place in a file with Chinese or Japanese names.
#include "sgf/sgf_reader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
    std::size_t offset() const { return at_; }
    std::string_view since(std::size_t from) const { return text_.substr(from, at_ - from); }
    SgfPosition where() const { return where_; }

    // Moves past one byte, keeping line and column: CR LF, LF and a lone CR each end a line.
    void advance() {
        const char c = text_[at_++];
        if (c == '\n' || (c == '\r' && (done() || text_[at_] != '\n'))) {
            ++where_.line;
            where_.column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++where_.column;
        }
    }

    bool atLineBreak() const { return peek() == '\n' || peek() == '\r'; }
    // Moves past one line break (CR LF counts as one).
    void skipLineBreak() {
        const bool cr = peek() == '\r';
        advance();
        if (cr && !done() && peek() == '\n')
            advance();
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    SgfPosition where_;
};

// White space and letters as the C locale has them, tested here rather than through the C
// library: the reader stays the same whatever locale a host program sets, and these run for
// every byte of the text.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLetter(char c) {
    return isCapital(c) || (c >= 'a' && c <= 'z');
}

enum class SgfTokenKind { Open, Close, Semicolon, Name, Value };

struct SgfToken {
    SgfTokenKind kind = SgfTokenKind::Open;
    // The property name (capitals only), or the value with escapes resolved: a view into the
    // text itself where that is the same, else into the tokenizer's buffer, valid until the
    // next token.
    std::string_view text;
    SgfPosition where;
};

// Hands out one token at a time, so that reading a game keeps no list of its tokens. Most
// names and values are their text as it stands, and are handed out without a copy.
class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : scan_(text) {}

    // The next token into `token`; false at the end of the text.
    bool next(SgfToken& token) {
        while (!scan_.done()) {
            const char c = scan_.peek();
            const SgfPosition where = scan_.where();
            if (depth_ == 0 && c != '(') {
                scan_.advance();  // text outside the games: headers, mail, stray characters
                continue;
            }
            token.where = where;
            token.text = {};
            if (isSpace(c)) {
                scan_.advance();
                continue;
            }
            if (c == '(' || c == ')' || c == ';') {
                depth_ += c == '(' ? 1 : c == ')' ? -1 : 0;
                token.kind = c == '('   ? SgfTokenKind::Open
                             : c == ')' ? SgfTokenKind::Close
                                        : SgfTokenKind::Semicolon;
                scan_.advance();
                return true;
            }
            if (isLetter(c)) {
                token.kind = SgfTokenKind::Name;
                readName(token);
                return true;
            }
            if (c == '[') {
                token.kind = SgfTokenKind::Value;
                readValue(token);
                return true;
            }
            throw SgfError(where, "unexpected " + describeByte(c));
        }
        return false;
    }

  private:
    // Names are letters only, so no byte of one ends a line or continues a character.
    void readName(SgfToken& token) {
        const std::size_t start = scan_.offset();
        while (!scan_.done() && isCapital(scan_.peek()))
            scan_.advance();
        if (scan_.done() || !isLetter(scan_.peek())) {
            token.text = scan_.since(start);
            return;
        }
        // A long name of an old format ("AddBlack"): its capitals only.
        buffer_.assign(scan_.since(start));
        while (!scan_.done() && isLetter(scan_.peek())) {
            if (isCapital(scan_.peek()))
                buffer_.push_back(scan_.peek());
            scan_.advance();
        }
        if (buffer_.empty())
            throw SgfError(token.where, "property name without capital letters");
        token.text = buffer_;
    }

    void readValue(SgfToken& token) {
        scan_.advance();
        const std::size_t start = scan_.offset();
        while (!scan_.done() && scan_.peek() != '\\') {
            if (scan_.peek() == ']') {
                token.text = scan_.since(start);
                scan_.advance();
                return;
            }
            scan_.advance();
        }
        // An escape: from here on the value is gathered in the buffer.
        buffer_.assign(scan_.since(start));
        while (!scan_.done()) {
            const char v = scan_.peek();
            if (v == ']') {
                token.text = buffer_;
                scan_.advance();
                return;
            }
            if (v == '\\') {
                scan_.advance();
                if (scan_.done())
                    break;
                if (scan_.atLineBreak()) {
                    scan_.skipLineBreak();  // a soft line break is no text
                    continue;
                }
            }
            buffer_.push_back(scan_.peek());
            scan_.advance();
        }
        throw SgfError(token.where, "property value not closed: \"[\" without \"]\"");
    }

    Scanner scan_;
    std::string buffer_;  // a name or value that differs from its text
    int depth_ = 0;
};

}  // namespace

namespace {

// Names are a letter or two: compared here byte by byte, not through a call to memcmp.
bool sameName(const std::string& a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < b.size(); ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

}  // namespace

const SgfProperty* SgfNode::find(std::string_view name) const {
    for (const SgfProperty& property : properties) {
        if (sameName(property.name, name))
            return &property;
    }
    return nullptr;
}

namespace {

// The game information and set-up of a root node, a guess at most files' count.
constexpr std::size_t RootProperties = 16;
// A node with more properties than this finds them by name through a hash table rather than
// by walking its list; a real node has a handful.
constexpr int ListedProperties = 8;

// Items (values, properties, child links) gathered into one table by their owners (property,
// node, parent), for the owners' spans to point into; `firsts` gets where each owner's items
// begin, and one more entry for the end. Each owner's items keep the order of the text.
template <typename Item>
std::vector<Item> groupedByOwner(std::vector<Item>& items, const std::vector<int>& owners,
                                 std::size_t ownerCount, std::vector<std::size_t>& firsts) {
    firsts.assign(ownerCount + 1, 0);
    for (int owner : owners)
        ++firsts[static_cast<std::size_t>(owner) + 1];
    for (std::size_t k = 1; k <= ownerCount; ++k)
        firsts[k] += firsts[k - 1];
    // Mostly they are in order already: a node gains properties after its children only
    // where a variation closes before them, and a game without variations is one chain.
    if (std::is_sorted(owners.begin(), owners.end()))
        return std::move(items);
    std::vector<std::size_t> next(firsts.begin(), firsts.end() - 1);
    std::vector<Item> grouped(items.size());
    for (std::size_t k = 0; k < items.size(); ++k)
        grouped[next[static_cast<std::size_t>(owners[k])]++] = std::move(items[k]);
    return grouped;
}

// The span of owner k's items in a table grouped by groupedByOwner.
template <typename Item>
std::span<const Item> itemsOf(const std::vector<Item>& table,
                              const std::vector<std::size_t>& firsts, std::size_t k) {
    return std::span<const Item>(table).subspan(firsts[k], firsts[k + 1] - firsts[k]);
}

// A property by its node and name, for nodes with many properties.
struct PropertyKey {
    int node;
    std::string name;
    bool operator==(const PropertyKey&) const = default;
};
struct PropertyKeyHash {
    std::size_t operator()(const PropertyKey& key) const {
        const std::size_t h = std::hash<std::string>{}(key.name);
        return h ^ (static_cast<std::size_t>(key.node) + 0x9E3779B9U + (h << 6) + (h >> 2));
    }
};

// Builds a collection from the tokens as they come. While reading, properties and child
// links go into flat lists with their owner node, since a node can still gain properties after
// a variation below it has closed; finish() groups them by owner into the collection's tables.
class TreeBuilder {
  public:
    explicit TreeBuilder(std::string_view text) { reserveFor(text); }

    void add(const SgfToken& token) {
        switch (token.kind) {
            case SgfTokenKind::Open:
                openTree(token.where);
                break;
            case SgfTokenKind::Close:
                closeTree();
                break;
            case SgfTokenKind::Semicolon:
                startNode(token.where);
                break;
            case SgfTokenKind::Name:
                nameProperty(token.text, token.where);
                break;
            case SgfTokenKind::Value:
                addValue(token.text, token.where);
                break;
        }
    }

    SgfCollection finish() {
        groupTables();
        for (const SgfProperty& p : collection_.propertyTable) {
            if (p.values.empty())
                throw SgfError(p.where, "property " + shortened(p.name) + " without a value");
        }
        if (!open_.empty()) {
            collection_.warnings.push_back(
                {lastOpen_, "the file ends before this game tree is closed with \")\""});
        }
        if (collection_.roots.empty())
            throw SgfError({1, 1}, "no game in the file: no \"(;\" found");
        return std::move(collection_);
    }

  private:
    // Room for every node from the start (each starts with a ";"), and for as many properties
    // and values as there are "[": reading a game grows no table, and text without values
    // reserves nothing for them.
    void reserveFor(std::string_view text) {
        std::size_t semicolons = 0;
        std::size_t brackets = 0;
        for (char c : text) {
            semicolons += c == ';';
            brackets += c == '[';
        }
        const std::size_t properties = std::min(semicolons + RootProperties, brackets);
        collection_.nodes.reserve(semicolons);
        nodeState_.reserve(semicolons);
        childLinks_.reserve(semicolons);
        childParents_.reserve(semicolons);
        properties_.reserve(properties);
        propertyNode_.reserve(properties);
        previousInNode_.reserve(properties);
        values_.reserve(brackets);
        valuePlaces_.reserve(brackets);
        valueProperty_.reserve(brackets);
    }

    void openTree(SgfPosition where) {
        if (open_.empty()) {
            current_ = -1;
            lastOpen_ = where;
        }
        open_.push_back(current_);
        property_ = -1;
    }

    void closeTree() {
        current_ = open_.back();
        open_.pop_back();
        property_ = -1;
    }

    void startNode(SgfPosition where) {
        const int parent = current_;
        current_ = static_cast<int>(collection_.nodes.size());
        SgfNode node;
        node.where = where;
        node.parent = parent;
        collection_.nodes.push_back(node);
        nodeState_.push_back({});
        if (parent < 0) {
            collection_.roots.push_back(current_);
        } else {
            childLinks_.push_back(current_);
            childParents_.push_back(parent);
        }
        property_ = -1;
    }

    // A name starts a property of the current node, or goes on with the one of that name
    // that the node already has ("B[aa]C[x]B[bb]" gives B two values).
    void nameProperty(std::string_view name, SgfPosition where) {
        if (current_ < 0) {
            throw SgfError(where,
                           "property " + shortened(name) + " outside a node (no \";\" before it)");
        }
        property_ = findProperty(name);
        if (property_ >= 0)
            return;
        NodeState& node = nodeState_[static_cast<std::size_t>(current_)];
        property_ = static_cast<int>(properties_.size());
        SgfProperty& added = properties_.emplace_back();
        added.name.assign(name);
        added.where = where;
        propertyNode_.push_back(current_);
        previousInNode_.push_back(node.lastProperty);
        node.lastProperty = property_;
        if (++node.propertyCount == ListedProperties + 1) {
            for (int p = property_; p >= 0; p = previousInNode_[static_cast<std::size_t>(p)]) {
                const std::string& listed = properties_[static_cast<std::size_t>(p)].name;
                byName_.emplace(PropertyKey{current_, listed}, p);
            }
        } else if (node.propertyCount > ListedProperties + 1) {
            byName_.emplace(PropertyKey{current_, std::string(name)}, property_);
        }
    }

    // The current node's property of that name, or -1.
    int findProperty(std::string_view name) {
        const NodeState& node = nodeState_[static_cast<std::size_t>(current_)];
        if (node.propertyCount > ListedProperties) {
            const auto found = byName_.find(PropertyKey{current_, std::string(name)});
            return found == byName_.end() ? -1 : found->second;
        }
        int p = node.lastProperty;
        while (p >= 0 && !sameName(properties_[static_cast<std::size_t>(p)].name, name))
            p = previousInNode_[static_cast<std::size_t>(p)];
        return p;
    }

    void addValue(std::string_view value, SgfPosition where) {
        if (property_ < 0)
            throw SgfError(where, "property value without a property name");
        values_.emplace_back(value);
        valuePlaces_.push_back(where);
        valueProperty_.push_back(property_);
    }

    // The values first, while the properties still have the numbers that the values name.
    void groupTables() {
        SgfCollection& c = collection_;
        std::vector<std::size_t> firsts;
        c.valueTable = groupedByOwner(values_, valueProperty_, properties_.size(), firsts);
        c.valuePlaceTable =
            groupedByOwner(valuePlaces_, valueProperty_, properties_.size(), firsts);
        for (std::size_t p = 0; p < properties_.size(); ++p) {
            properties_[p].values = itemsOf(c.valueTable, firsts, p);
            properties_[p].valuePlaces = itemsOf(c.valuePlaceTable, firsts, p);
        }
        c.propertyTable = groupedByOwner(properties_, propertyNode_, c.nodes.size(), firsts);
        for (std::size_t n = 0; n < c.nodes.size(); ++n)
            c.nodes[n].properties = itemsOf(c.propertyTable, firsts, n);
        c.childTable = groupedByOwner(childLinks_, childParents_, c.nodes.size(), firsts);
        for (std::size_t n = 0; n < c.nodes.size(); ++n)
            c.nodes[n].children = itemsOf(c.childTable, firsts, n);
    }

    struct NodeState {
        int lastProperty = -1;  // the node's latest property, or -1
        int propertyCount = 0;
    };

    SgfCollection collection_;
    std::vector<NodeState> nodeState_;  // by node
    std::vector<SgfProperty> properties_;
    std::vector<int> propertyNode_;    // the owner of each property
    std::vector<int> previousInNode_;  // the owner's property before it, or -1
    std::unordered_map<PropertyKey, int, PropertyKeyHash> byName_;
    std::vector<int> childLinks_;      // the nodes that have a parent, in order
    std::vector<int> childParents_;    // their parents
    std::vector<std::string> values_;  // every value, with its place and its property
    std::vector<SgfPosition> valuePlaces_;
    std::vector<int> valueProperty_;
    std::vector<int> open_;  // for each "(" not yet closed: the node its tree hangs from
    int current_ = -1;       // the node that properties go to; -1 before a tree's first node
    int property_ = -1;      // the property that values go to
    SgfPosition lastOpen_;
};

}  // namespace

bool looksLikeSgf(std::string_view bytes) {
    std::size_t start = std::string_view::npos;
    for (std::size_t open = bytes.find('('); open != std::string_view::npos;
         open = bytes.find('(', open + 1)) {
        const std::size_t next = bytes.find_first_not_of(" \t\r\n\v\f", open + 1);
        if (next != std::string_view::npos && bytes[next] == ';') {
            start = open;
            break;
        }
    }
    const std::string_view before = bytes.substr(0, start);
    for (const char c : before) {
        const auto u = static_cast<unsigned char>(c);
        const bool blankOrLineEnd = u >= 0x09 && u <= 0x0D;
        if (u < 0x20 && !blankOrLineEnd)
            return false;
    }
    return true;
}

SgfCollection parseSgf(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw SgfError({1, 1}, "empty file: no game");
    TreeBuilder builder(text);
    Tokenizer tokenizer(text);
    SgfToken token;
    while (tokenizer.next(token))
        builder.add(token);
    return builder.finish();
}

std::vector<const SgfNode*> mainLine(const SgfCollection& collection, std::size_t game,
                                     bool& hadVariations) {
    hadVariations = false;
    std::vector<const SgfNode*> line;
    int at = collection.roots.at(game);
    line.reserve(collection.nodes.size() - static_cast<std::size_t>(at));
    while (at >= 0) {
        const SgfNode& node = collection.nodes[static_cast<std::size_t>(at)];
        line.push_back(&node);
        if (node.children.size() > 1)
            hadVariations = true;
        at = node.children.empty() ? -1 : node.children.front();
    }
    return line;
}

}  // namespace kifuban
