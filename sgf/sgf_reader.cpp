// The SGF reader's first two layers. Positions count characters, not bytes, so that a
// message points at the right place in a file with Chinese or Japanese names.
#include "sgf/sgf_reader.h"

#include <algorithm>

#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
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
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

enum class SgfTokenKind { Open, Close, Semicolon, Name, Value };

struct SgfToken {
    SgfTokenKind kind = SgfTokenKind::Open;
    std::string text;  // the property name (capitals only), or the value with escapes resolved
    SgfPosition where;
};

// Hands out one token at a time, so that reading a game keeps no list of its tokens.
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
            token.text.clear();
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
                while (!scan_.done() && isLetter(scan_.peek())) {
                    if (scan_.peek() >= 'A' && scan_.peek() <= 'Z')
                        token.text.push_back(scan_.peek());
                    scan_.advance();
                }
                if (token.text.empty()) {
                    throw SgfError(where, "property name without capital letters");
                }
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
    void readValue(SgfToken& token) {
        scan_.advance();
        while (!scan_.done()) {
            const char v = scan_.peek();
            if (v == ']') {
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
            token.text.push_back(scan_.peek());
            scan_.advance();
        }
        throw SgfError(token.where, "property value not closed: \"[\" without \"]\"");
    }

    Scanner scan_;
    int depth_ = 0;
};

}  // namespace

const SgfProperty* SgfNode::find(std::string_view name) const {
    for (const SgfProperty& property : properties) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

namespace {

// The game information and set-up of a root node, a guess at most files' count.
constexpr std::size_t RootProperties = 16;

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

}  // namespace

SgfCollection parseSgf(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw SgfError({1, 1}, "empty file: no game");
    }
    SgfCollection collection;
    std::vector<SgfNode>& nodes = collection.nodes;
    // Every node starts with a ";", and most hold one property (a move): room for all of them
    // from the start, so that reading a game grows no table.
    const auto semicolons = static_cast<std::size_t>(std::count(text.begin(), text.end(), ';'));
    nodes.reserve(semicolons);
    // While reading, properties and child links go into flat lists with their owner node,
    // since a node can still gain properties after a variation below it has closed.
    std::vector<SgfProperty> properties;
    std::vector<int> propertyNode;        // the owner of each property
    std::vector<int> previousInNode;      // the owner's property before it, or -1
    std::vector<int> lastPropertyOfNode;  // for each node, or -1
    std::vector<int> childLinks;          // the nodes that have a parent, in order
    std::vector<int> childParents;        // their parents
    std::vector<std::string> values;      // every value, with its place and its property
    std::vector<SgfPosition> valuePlaces;
    std::vector<int> valueProperty;
    properties.reserve(semicolons + RootProperties);
    propertyNode.reserve(semicolons + RootProperties);
    previousInNode.reserve(semicolons + RootProperties);
    lastPropertyOfNode.reserve(semicolons);
    childLinks.reserve(semicolons);
    childParents.reserve(semicolons);
    values.reserve(semicolons + RootProperties);
    valuePlaces.reserve(semicolons + RootProperties);
    valueProperty.reserve(semicolons + RootProperties);
    std::vector<int> open;  // for each "(" not yet closed: the node its tree hangs from
    int current = -1;       // the node that properties go to; -1 before a tree's first node
    int property = -1;      // the property that values go to
    SgfPosition lastOpen;
    Tokenizer tokenizer(text);
    SgfToken token;
    while (tokenizer.next(token)) {
        switch (token.kind) {
            case SgfTokenKind::Open:
                if (open.empty()) {
                    current = -1;
                    lastOpen = token.where;
                }
                open.push_back(current);
                property = -1;
                break;
            case SgfTokenKind::Close:
                current = open.back();
                open.pop_back();
                property = -1;
                break;
            case SgfTokenKind::Semicolon: {
                const int parent = current;
                current = static_cast<int>(nodes.size());
                SgfNode node;
                node.where = token.where;
                node.parent = parent;
                nodes.push_back(node);
                lastPropertyOfNode.push_back(-1);
                if (parent < 0) {
                    collection.roots.push_back(current);
                } else {
                    childLinks.push_back(current);
                    childParents.push_back(parent);
                }
                property = -1;
                break;
            }
            case SgfTokenKind::Name: {
                if (current < 0) {
                    throw SgfError(token.where, "property " + token.text +
                                                    " outside a node (no \";\" before it)");
                }
                int& last = lastPropertyOfNode[static_cast<std::size_t>(current)];
                property = last;
                while (property >= 0 &&
                       properties[static_cast<std::size_t>(property)].name != token.text) {
                    property = previousInNode[static_cast<std::size_t>(property)];
                }
                if (property < 0) {
                    property = static_cast<int>(properties.size());
                    properties.push_back({token.text, {}, {}, token.where});
                    propertyNode.push_back(current);
                    previousInNode.push_back(last);
                    last = property;
                }
                break;
            }
            case SgfTokenKind::Value: {
                if (property < 0) {
                    throw SgfError(token.where, "property value without a property name");
                }
                values.push_back(std::move(token.text));
                valuePlaces.push_back(token.where);
                valueProperty.push_back(property);
                break;
            }
        }
    }

    // The values first, while the properties still have the numbers that the values name.
    std::vector<std::size_t> firsts;
    collection.valueTable = groupedByOwner(values, valueProperty, properties.size(), firsts);
    collection.valuePlaceTable =
        groupedByOwner(valuePlaces, valueProperty, properties.size(), firsts);
    for (std::size_t p = 0; p < properties.size(); ++p) {
        const std::size_t count = firsts[p + 1] - firsts[p];
        properties[p].values =
            std::span<const std::string>(collection.valueTable).subspan(firsts[p], count);
        properties[p].valuePlaces =
            std::span<const SgfPosition>(collection.valuePlaceTable).subspan(firsts[p], count);
    }
    collection.propertyTable = groupedByOwner(properties, propertyNode, nodes.size(), firsts);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        nodes[n].properties = std::span<const SgfProperty>(collection.propertyTable)
                                  .subspan(firsts[n], firsts[n + 1] - firsts[n]);
    }
    collection.childTable = groupedByOwner(childLinks, childParents, nodes.size(), firsts);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        nodes[n].children = std::span<const int>(collection.childTable)
                                .subspan(firsts[n], firsts[n + 1] - firsts[n]);
    }

    for (const SgfProperty& p : collection.propertyTable) {
        if (p.values.empty())
            throw SgfError(p.where, "property " + p.name + " without a value");
    }
    if (!open.empty()) {
        collection.warnings.push_back(
            {lastOpen, "the file ends before this game tree is closed with \")\""});
    }
    if (collection.roots.empty())
        throw SgfError({1, 1}, "no game in the file: no \"(;\" found");
    return collection;
}

std::vector<const SgfNode*> mainLine(const SgfCollection& collection, std::size_t game,
                                     bool& hadVariations) {
    hadVariations = false;
    std::vector<const SgfNode*> line;
    int at = collection.roots.at(game);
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
