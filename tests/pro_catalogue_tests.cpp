// The stored-game catalogue: widths and shared opponent texts that the menu and header rely on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "records/pro_catalogue.h"

namespace kifuban {
namespace {

// Walks the stored-game table and pins the layout that lets its texts be placed by column. The
// first test checks entries one at a time, the second compares entries sharing an opponent number,
// and the third looks entries up by key or file name. They share only the constant table, so their
// order is free.
TEST(ProCatalogue, FieldsHaveTheirFixedWidths) {
    std::set<char> keys;
    for (const ProGameEntry& e : ProGameCatalogue) {
        SCOPED_TRACE(std::string(1, e.key));
        keys.insert(e.key);
        EXPECT_EQ(e.resultText.size(), 14u);
        EXPECT_EQ(e.dateText.size(), 13u);
        EXPECT_TRUE(e.colourMarker == "(B)" || e.colourMarker == "(W)");
        EXPECT_LE(e.shortName.size(), 11u);
        EXPECT_FALSE(e.shortName.empty());
        EXPECT_LE(e.opponentText.size(), 13u);
        EXPECT_NE(e.opponentText.back(), ' ');
        const std::size_t lead = e.opponentText.find_first_not_of(' ');
        // An all-blank text fails here too, since the search then returns npos.
        EXPECT_LE(lead, 2u);
        // Roughly centred: the blanks left of the name are never more than those right of it.
        EXPECT_LE(lead, 13 - e.opponentText.size());
        const std::string title = proGameTitle(e);
        // Short names vary but the title does not: 19 columns through " vs " plus 11 for the name.
        EXPECT_EQ(title.size(), 30u);
        EXPECT_EQ(title.substr(4, 7), featuredPlayerName);
        EXPECT_EQ(title.substr(12, 3), e.colourMarker);
        EXPECT_EQ(title.substr(15, 4), " vs ");
    }
    // A repeated key collapses in the set and lowers this count.
    EXPECT_EQ(keys.size(), 18u);
    EXPECT_EQ(featuredPlayerName.size(), 7u);
}

TEST(ProCatalogue, SameOpponentNumberSharesTheTexts) {
    std::map<int, const ProGameEntry*> first;
    std::set<std::string_view> texts;
    for (const ProGameEntry& e : ProGameCatalogue) {
        auto [it, inserted] = first.emplace(e.opponent, &e);
        if (inserted) {
            // Reached only for a new opponent number, so a refused insert means another number
            // already has this text.
            EXPECT_TRUE(texts.insert(e.opponentText).second) << "two opponents share a text";
            continue;
        }
        EXPECT_EQ(e.shortName, it->second->shortName);
        EXPECT_EQ(e.opponentText, it->second->opponentText);
    }
    EXPECT_EQ(first.size(), 11u);
}

TEST(ProCatalogue, LooksUpByKeyAndFile) {
    const ProGameEntry* jigo = findProGame('0');
    ASSERT_NE(jigo, nullptr);
    EXPECT_EQ(jigo->resultText, "     Jigo     ");
    EXPECT_EQ(proGameFile(*jigo), "PGAME0.GAM");
    EXPECT_EQ(jigo->titleRow, 8);
    EXPECT_EQ(jigo->titleColumn, 43);
    // Compares addresses: both lookups must reach the same entry.
    EXPECT_EQ(findProGameByFile("PGAMEH.GAM"), findProGame('H'));
    EXPECT_EQ(findProGame('h'), nullptr);
    EXPECT_EQ(findProGame('I'), nullptr);
    EXPECT_EQ(findProGameByFile("UGAME1.GAM"), nullptr);
}

}  // namespace
}  // namespace kifuban
