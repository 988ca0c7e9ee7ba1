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
    // text itself where that is the same (offset says where), else into the tokenizer's
    // buffer (copied), valid until the next token.
    std::string_view text;
    std::size_t offset = 0;
    bool copied = false;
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
            token.offset = scan_.offset();
            token.copied = false;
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
            token.offset = start;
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
        token.copied = true;
    }

    void readValue(SgfToken& token) {
        scan_.advance();
        const std::size_t start = scan_.offset();
        while (!scan_.done() && scan_.peek() != '\\') {
            if (scan_.peek() == ']') {
                token.text = scan_.since(start);
                token.offset = start;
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
                token.copied = true;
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

  public:
    // Game trees open at the place reached.
    int depth() const { return depth_; }

  private:
    Scanner scan_;
    std::string buffer_;  // a name or value that differs from its text
    int depth_ = 0;
};

}  // namespace

using sgf_detail::NodeRecord;
using sgf_detail::PropertyRecord;
using sgf_detail::TextRef;
using sgf_detail::ValueRecord;

namespace {

// Names are a letter or two: compared here byte by byte, not through a call to memcmp.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < b.size(); ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

// The game information and set-up of a root node, a guess at most files' count.
constexpr std::size_t RootProperties = 16;
// A node with more properties than this finds them by name through a hash table rather than
// by walking its list; a real node has a handful.
constexpr std::uint32_t ListedProperties = 8;
// Properties that a node gains after its first child, and values that a property gains after
// a later property of its node, are kept aside while reading and sorted in at the end; their
// numbers have this bit set.
constexpr std::uint32_t LateBit = std::uint32_t{1} << 31;
// Offsets and lengths are kept in 31 bits.
constexpr std::size_t LargestText = (std::size_t{1} << 31) - 1;

std::uint32_t small(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

std::uint64_t nameKey(std::uint32_t node, std::string_view name) {
    std::uint32_t h = 2166136261U;  // FNV-1a
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
    return (std::uint64_t{node} << 32) | h;
}

// Counts the nodes and values of the text, skipping what the tokenizer skips (text outside
// the games, the insides of values), so that the tables are made their exact size at once.
void countTokens(std::string_view text, std::size_t& nodes, std::size_t& values) {
    nodes = 0;
    values = 0;
    long depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (depth == 0) {
            depth += c == '(';
            continue;
        }
        if (c == '[') {
            ++values;
            for (++i; i < n && text[i] != ']'; ++i)
                i += text[i] == '\\';
        } else {
            nodes += c == ';';
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        }
    }
}

}  // namespace

// Builds a collection from the tokens as they come, straight into its tables. Nodes come in
// the order of the text, which is the order of a walk down the tree: a node's first child is
// the node after it, and its subtree ends where the next node that is not its descendant
// begins. The nodes whose subtree is still open form the path from the root to the current
// node, kept as runs of consecutive nodes, so that a long game costs one run.
class SgfTreeBuilder {
  public:
    // The whole reading: the collection with the text it keeps.
    static SgfCollection read(std::string&& text, bool rootsOnly);

    SgfTreeBuilder(SgfCollection& collection, bool rootsOnly)
        : c_(collection), rootsOnly_(rootsOnly) {
        if (c_.text_.size() > LargestText)
            throw SgfError({1, 1}, "the text is too large to read");
        if (!rootsOnly_) {
            std::size_t nodes = 0;
            std::size_t values = 0;
            countTokens(c_.text_, nodes, values);
            c_.nodes_.reserve(nodes);
            c_.values_.reserve(values);
            c_.properties_.reserve(std::min(nodes + RootProperties, values));
        }
    }

    // Whether the token is kept: in roots-only reading, everything after a game's root node
    // up to the end of its tree is not.
    void add(const SgfToken& token, const Tokenizer& tokenizer) {
        if (skipping_) {
            if (tokenizer.depth() == 0) {
                skipping_ = false;
                open_.clear();
                current_ = -1;
                property_ = None;
            }
            return;
        }
        switch (token.kind) {
            case SgfTokenKind::Open:
                if (rootsOnly_ && current_ >= 0) {
                    skipping_ = true;
                    return;
                }
                openTree(token.where);
                break;
            case SgfTokenKind::Close:
                closeTree();
                break;
            case SgfTokenKind::Semicolon:
                if (rootsOnly_ && current_ >= 0) {
                    skipping_ = tokenizer.depth() > 0;
                    return;
                }
                startNode(token.offset);
                break;
            case SgfTokenKind::Name:
                nameProperty(token);
                break;
            case SgfTokenKind::Value:
                addValue(token);
                break;
        }
    }

    void finish() {
        closePath(-1, c_.nodes_.size());
        if (!late_.empty() || !lateValues_.empty())
            sortInLate();
        for (std::size_t p = 0; p < c_.properties_.size(); ++p) {
            if (c_.valuesEnd(p) == c_.properties_[p].firstValue) {
                throw SgfError(
                    c_.properties_[p].where,
                    "property " + shortened(c_.view(c_.properties_[p].name)) + " without a value");
            }
        }
        if (!open_.empty()) {
            c_.warnings.push_back(
                {lastOpen_, "the file ends before this game tree is closed with \")\""});
        }
        if (c_.roots.empty())
            throw SgfError({1, 1}, "no game in the file: no \"(;\" found");
    }

  private:
    static constexpr std::uint32_t None = ~std::uint32_t{0};

    // A property kept aside: its node and the one before it there.
    struct LateProperty {
        PropertyRecord record;
        std::uint32_t node;
        std::uint32_t previousInNode;  // a late number, or None
    };
    struct LateValue {
        std::uint32_t property;  // in-place number, or late number with LateBit
        ValueRecord value;
    };
    // The late properties of one node.
    struct LateList {
        std::uint32_t last = None;
        std::uint32_t count = 0;
    };
    struct Run {
        std::size_t first;
        std::size_t last;
    };

    void openTree(SgfPosition where) {
        if (open_.empty()) {
            current_ = -1;
            lastOpen_ = where;
        }
        open_.push_back(current_);
        property_ = None;
    }

    void closeTree() {
        current_ = open_.back();
        open_.pop_back();
        property_ = None;
    }

    // Closes the subtrees of the nodes on the path below `parent` (all of them for -1): they
    // end at `end`.
    void closePath(long parent, std::size_t end) {
        while (!path_.empty()) {
            Run& top = path_.back();
            const bool inTop = parent >= 0 && static_cast<std::size_t>(parent) >= top.first &&
                               static_cast<std::size_t>(parent) <= top.last;
            const std::size_t from = inTop ? static_cast<std::size_t>(parent) + 1 : top.first;
            for (std::size_t k = from; k <= top.last; ++k)
                c_.nodes_[k].end = small(end);
            if (inTop) {
                top.last = static_cast<std::size_t>(parent);
                return;
            }
            path_.pop_back();
        }
    }

    void startNode(std::size_t offset) {
        const long parent = current_;
        const std::size_t n = c_.nodes_.size();
        closePath(parent, n);
        if (!path_.empty() && parent >= 0 &&
            path_.back().last == static_cast<std::size_t>(parent) &&
            static_cast<std::size_t>(parent) + 1 == n) {
            path_.back().last = n;
        } else {
            path_.push_back({n, n});
        }
        c_.nodes_.push_back({small(offset), small(c_.properties_.size()), 0});
        if (parent < 0)
            c_.roots.push_back(static_cast<int>(n));
        current_ = static_cast<long>(n);
        property_ = None;
    }

    TextRef keep(const SgfToken& token) {
        if (!token.copied)
            return {small(token.offset), small(token.text.size())};
        const TextRef ref{small(c_.buffer_.size()), small(token.text.size()) | TextRef::InBuffer};
        c_.buffer_.append(token.text);
        return ref;
    }

    const PropertyRecord& record(std::uint32_t property) const {
        return (property & LateBit) != 0 ? late_[property & ~LateBit].record
                                         : c_.properties_[property];
    }

    bool currentIsNewest() const {
        return static_cast<std::size_t>(current_) + 1 == c_.nodes_.size();
    }
    std::uint32_t inPlaceCount() const {
        const auto node = static_cast<std::size_t>(current_);
        const std::uint32_t end =
            currentIsNewest() ? small(c_.properties_.size()) : c_.nodes_[node + 1].firstProperty;
        return end - c_.nodes_[node].firstProperty;
    }
    LateList lateList() const {
        if (lateLists_.empty())
            return {};
        const auto found = lateLists_.find(small(static_cast<std::size_t>(current_)));
        return found == lateLists_.end() ? LateList{} : found->second;
    }

    // The current node's property of that name, or None.
    std::uint32_t findProperty(std::string_view name) const {
        const auto node = small(static_cast<std::size_t>(current_));
        const std::uint32_t inPlace = inPlaceCount();
        const LateList late = lateList();
        if (inPlace + late.count > ListedProperties) {
            const auto [from, to] = byName_.equal_range(nameKey(node, name));
            for (auto it = from; it != to; ++it) {
                if (sameName(c_.view(record(it->second).name), name))
                    return it->second;
            }
            return None;
        }
        const std::uint32_t first = c_.nodes_[node].firstProperty;
        for (std::uint32_t p = first; p < first + inPlace; ++p) {
            if (sameName(c_.view(c_.properties_[p].name), name))
                return p;
        }
        for (std::uint32_t p = late.last; p != None; p = late_[p].previousInNode) {
            if (sameName(c_.view(late_[p].record.name), name))
                return p | LateBit;
        }
        return None;
    }

    // A name starts a property of the current node, or goes on with the one of that name
    // that the node already has ("B[aa]C[x]B[bb]" gives B two values).
    void nameProperty(const SgfToken& token) {
        if (current_ < 0) {
            throw SgfError(token.where, "property " + shortened(token.text) +
                                            " outside a node (no \";\" before it)");
        }
        property_ = findProperty(token.text);
        if (property_ != None)
            return;
        const auto node = small(static_cast<std::size_t>(current_));
        const std::uint32_t countBefore = inPlaceCount() + lateList().count;
        const PropertyRecord added{keep(token), 0, token.where};
        if (currentIsNewest()) {
            property_ = small(c_.properties_.size());
            c_.properties_.push_back(added);
            c_.properties_.back().firstValue = small(c_.values_.size());
        } else {
            // The node has children already: the property is sorted in at the end.
            LateList& list = lateLists_[node];
            property_ = small(late_.size()) | LateBit;
            late_.push_back({added, node, list.last});
            list.last = property_ & ~LateBit;
            ++list.count;
        }
        if (countBefore + 1 == ListedProperties + 1) {
            // From now on by name: every property of the node goes into the table.
            const std::uint32_t first = c_.nodes_[node].firstProperty;
            const std::uint32_t inPlace = inPlaceCount();
            for (std::uint32_t p = first; p < first + inPlace; ++p)
                byName_.emplace(nameKey(node, c_.view(c_.properties_[p].name)), p);
            for (std::uint32_t p = lateList().last; p != None; p = late_[p].previousInNode)
                byName_.emplace(nameKey(node, c_.view(late_[p].record.name)), p | LateBit);
        } else if (countBefore + 1 > ListedProperties + 1) {
            byName_.emplace(nameKey(node, token.text), property_);
        }
    }

    void addValue(const SgfToken& token) {
        if (property_ == None)
            throw SgfError(token.where, "property value without a property name");
        const ValueRecord value{keep(token), token.where};
        if (property_ + 1 == c_.properties_.size()) {
            c_.values_.push_back(value);  // the newest property's: in place
        } else {
            lateValues_.push_back({property_, value});
        }
    }

    // Sorts the properties and values kept aside into the tables: each node's own first,
    // then its late ones; each property's values in place first, then its late ones, all in
    // the order of the text.
    void sortInLate() {
        std::vector<std::uint32_t> lateOrder(late_.size());
        for (std::uint32_t k = 0; k < lateOrder.size(); ++k)
            lateOrder[k] = k;
        std::stable_sort(lateOrder.begin(), lateOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return late_[a].node < late_[b].node;
        });
        std::stable_sort(
            lateValues_.begin(), lateValues_.end(),
            [](const LateValue& a, const LateValue& b) { return a.property < b.property; });
        std::vector<PropertyRecord> properties;
        std::vector<ValueRecord> values;
        properties.reserve(c_.properties_.size() + late_.size());
        values.reserve(c_.values_.size() + lateValues_.size());
        auto lateValueOf = [&](std::uint32_t property) {
            return std::lower_bound(
                lateValues_.begin(), lateValues_.end(), property,
                [](const LateValue& v, std::uint32_t p) { return v.property < p; });
        };
        auto emit = [&](const PropertyRecord& p, std::uint32_t number, std::uint32_t inPlaceEnd) {
            properties.push_back(p);
            properties.back().firstValue = small(values.size());
            if ((number & LateBit) == 0) {
                values.insert(values.end(),
                              c_.values_.begin() + static_cast<std::ptrdiff_t>(p.firstValue),
                              c_.values_.begin() + static_cast<std::ptrdiff_t>(inPlaceEnd));
            }
            for (auto v = lateValueOf(number); v != lateValues_.end() && v->property == number; ++v)
                values.push_back(v->value);
        };
        std::size_t nextLate = 0;
        for (std::size_t n = 0; n < c_.nodes_.size(); ++n) {
            const std::uint32_t first = c_.nodes_[n].firstProperty;
            const std::uint32_t end = c_.propertiesEnd(n);
            c_.nodes_[n].firstProperty = small(properties.size());
            for (std::uint32_t p = first; p < end; ++p)
                emit(c_.properties_[p], p, c_.valuesEnd(p));
            for (; nextLate < lateOrder.size() && late_[lateOrder[nextLate]].node == n; ++nextLate)
                emit(late_[lateOrder[nextLate]].record, lateOrder[nextLate] | LateBit, 0);
        }
        c_.properties_ = std::move(properties);
        c_.values_ = std::move(values);
    }

    SgfCollection& c_;
    bool rootsOnly_;
    bool skipping_ = false;
    std::vector<Run> path_;
    std::vector<long> open_;  // for each "(" not yet closed: the node its tree hangs from
    long current_ = -1;       // the node that properties go to; -1 before a tree's first node
    std::uint32_t property_ = None;  // the property that values go to
    SgfPosition lastOpen_;
    std::vector<LateProperty> late_;
    std::vector<LateValue> lateValues_;
    std::unordered_map<std::uint32_t, LateList> lateLists_;  // by node
    std::unordered_multimap<std::uint64_t, std::uint32_t> byName_;
};

SgfCollection SgfTreeBuilder::read(std::string&& text, bool rootsOnly) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw SgfError({1, 1}, "empty file: no game");
    SgfCollection collection;
    collection.text_ = std::move(text);
    SgfTreeBuilder builder(collection, rootsOnly);
    Tokenizer tokenizer(collection.text_);
    SgfToken token;
    while (tokenizer.next(token))
        builder.add(token, tokenizer);
    builder.finish();
    return collection;
}

namespace {

SgfCollection parse(std::string&& text, bool rootsOnly) {
    return SgfTreeBuilder::read(std::move(text), rootsOnly);
}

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

SgfCollection parseSgf(std::string&& text) {
    return parse(std::move(text), false);
}
SgfCollection parseSgf(std::string_view text) {
    return parse(std::string(text), false);
}
SgfCollection parseSgf(const char* text) {
    return parse(std::string(text), false);
}
SgfCollection parseSgfRoots(std::string&& text) {
    return parse(std::move(text), true);
}
SgfCollection parseSgfRoots(std::string_view text) {
    return parse(std::string(text), true);
}
SgfCollection parseSgfRoots(const char* text) {
    return parse(std::string(text), true);
}

std::string_view SgfValues::operator[](std::size_t k) const {
    return collection_->view(collection_->values_[first_ + k].text);
}

SgfPosition SgfValues::place(std::size_t k) const {
    return collection_->values_[first_ + k].where;
}

std::string_view SgfProperty::name() const {
    return collection_->view(collection_->properties_[index_].name);
}

SgfValues SgfProperty::values() const {
    return {*collection_, collection_->properties_[index_].firstValue,
            collection_->valuesEnd(index_)};
}

SgfPosition SgfProperty::where() const {
    return collection_->properties_[index_].where;
}

SgfProperties SgfNode::properties() const {
    const auto n = static_cast<std::size_t>(index_);
    return {*collection_, collection_->nodes_[n].firstProperty, collection_->propertiesEnd(n)};
}

std::optional<SgfProperty> SgfNode::find(std::string_view name) const {
    for (const SgfProperty property : properties()) {
        if (sameName(property.name(), name))
            return property;
    }
    return std::nullopt;
}

int SgfNode::firstChild() const {
    const auto n = static_cast<std::size_t>(index_);
    return collection_->nodes_[n].end > n + 1 ? index_ + 1 : -1;
}

bool SgfNode::branches() const {
    const auto n = static_cast<std::size_t>(index_);
    const std::uint32_t end = collection_->nodes_[n].end;
    return end > n + 1 && collection_->nodes_[n + 1].end < end;
}

std::vector<int> SgfNode::children() const {
    std::vector<int> children;
    const std::uint32_t end = collection_->nodes_[static_cast<std::size_t>(index_)].end;
    for (auto child = small(static_cast<std::size_t>(index_) + 1); child < end;
         child = collection_->nodes_[child].end)
        children.push_back(static_cast<int>(child));
    return children;
}

SgfPosition SgfNode::where() const {
    return collection_->positionAt(collection_->nodes_[static_cast<std::size_t>(index_)].offset);
}

SgfPosition SgfCollection::positionAt(std::size_t offset) const {
    Scanner scan(text_);
    while (!scan.done() && scan.offset() < offset)
        scan.advance();
    return scan.where();
}

std::vector<int> mainLine(const SgfCollection& collection, std::size_t game, bool& hadVariations) {
    hadVariations = false;
    std::vector<int> line;
    for (int at = collection.roots.at(game); at >= 0;) {
        const SgfNode node = collection.node(at);
        line.push_back(at);
        hadVariations = hadVariations || node.branches();
        at = node.firstChild();
    }
    return line;
}

}  // namespace kifuban
