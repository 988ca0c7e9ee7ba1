// The library's reading of collections and folders (every game once, in order, a file that
// cannot be read as an entry of its own), the search form of names, and `kifuban-sgf list`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "records/game_file.h"
#include "sgf/sgf_library.h"
#include "sgf/sgf_tasks.h"
#include "support/headless_run.h"
#include "support/public_records.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Follows SGF text from raw bytes to listed games. findSgfGames cuts a text into one extent per
// game; SgfLibrary finds its files when constructed, then readMore splits them and adds entries in
// steps until it returns true. An entry at first rests on the game's header alone, so a fault in
// the moves shows only when convert is called, and markUnreadable then records it. The Library
// tests write their own small files, except one that needs a folder of public records and is
// skipped without it.
TEST(FindSgfGames, FollowsValuesEscapesAndTheTextBetweenGames) {
    struct Case {
        const char* text;
        std::vector<std::string> games;
    };
    // Parentheses inside a value do not open or close a game, and an escaped "]" does not end the
    // value. Nested variations stay within their game, and a last game that is never closed,
    // "(;W[cc]", runs to the end of the text.
    const Case cases[] = {
        {"(;B[aa])(;W[bb])", {"(;B[aa])", "(;W[bb])"}},
        {"junk\n(;C[a ) ( b])\n  text ) (;C[x\\]y)])", {"(;C[a ) ( b])", "(;C[x\\]y)])"}},
        {"(;GM[1](;B[aa])(;B[bb]))(;W[cc]", {"(;GM[1](;B[aa])(;B[bb]))", "(;W[cc]"}},
        {"no game here", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        // An extent is a pair of byte offsets with the end exclusive, so end - begin is the
        // length.
        for (const SgfGameExtent& g : findSgfGames(c.text))
            found.emplace_back(std::string_view(c.text).substr(g.begin, g.end - g.begin));
        EXPECT_EQ(found, c.games) << c.text;
    }
    const auto games = findSgfGames("(;)\n  \xC3\xA9 (;)");
    ASSERT_EQ(games.size(), 2U);
    EXPECT_EQ(games[1].where, (SgfPosition{2, 5}));  // "é" is one character
}

TEST(SearchForm, LatinLettersLoseTheirAccentsAndCase) {
    struct Case {
        const char* name;
        const char* form;
    };
    // Some plain letters are written as escapes because a hex escape takes in every hex digit
    // after it: an "e" straight after \x9F would become part of it. The form can have more letters
    // than the name (ß gives ss, Æ gives ae), and Chinese characters pass through unchanged.
    const Case cases[] = {
        {"\xC5\x8Cta Y\xC5\xAB\x7A\xC5\x8D", "ota yuzo"},       // Ōta Yūzō
        {"O\xCC\x84ta", "ota"},                                 // O and a combining macron
        {"M\xC3\x9CLLER Stra\xC3\x9F\x65", "muller strasse"},   // MÜLLER Straße
        {"\xC5\x81ukasz \xC5\xBB\x61\x62\x61", "lukasz zaba"},  // Łukasz Żaba
        {"\xC3\x86thelred \xC5\x92uvre", "aethelred oeuvre"},   // Æthelred Œuvre
        {"Cho Chikun \xE8\xB6\x99\xE6\xB2\xBB\xE5\x8B\xB2",
         "cho chikun \xE8\xB6\x99\xE6\xB2\xBB\xE5\x8B\xB2"},
        {"2 \xC3\x97 3", "2 \xC3\x97 3"},  // × is no letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchForm(c.name), c.form) << c.name;
}

// Puts each game on one line, so game k is on line k, which the test of fault positions relies on.
// The number is also the day in January, so counts above 31 would give dates that do not exist.
std::string collectionOf(int games) {
    std::string text;
    for (int k = 1; k <= games; ++k) {
        text += "(;GM[1]FF[4]PB[Black " + std::to_string(k) + "]PW[White " + std::to_string(k) +
                "]DT[2024-01-" + (k < 10 ? "0" : "") + std::to_string(k) +
                "]RE[B+R];B[pd];W[dp])\n";
    }
    return text;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder.
class Library : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(Library, AFolderListsEveryGameOnceInTheOrderOfItsFilesAndTheirGames) {
    dir.write("b-collection.sgf", collectionOf(3));
    dir.write("a-single.SGF", "(;PB[Solo]PW[Other];B[aa])");
    dir.write("c-broken.sgf", "(;PB[x]SZ[13];B[aa])");
    dir.write("d-empty.sgf", "");
    dir.write("notes.txt", "(;PB[not listed])");
    fs::create_directory(dir.path() / "e-folder.sgf");
    SgfLibrary library(dir.path());
    // The files are known before any game is read. The upper-case .SGF counts; notes.txt and the
    // folder named e-folder.sgf do not.
    EXPECT_EQ(library.fileCount(), 4U);
    EXPECT_FALSE(library.complete());
    EXPECT_TRUE(library.readMore(100));
    const auto& entries = library.entries();
    ASSERT_EQ(entries.size(), 6U);
    EXPECT_EQ(library.readableGames(), 4U);
    std::vector<std::string> firsts;
    // Only a readable entry is asked for its header, and only an unreadable one for its reason.
    for (const LibraryEntry& e : entries)
        firsts.push_back(library.fileName(e.file) + "#" + std::to_string(e.game) + ":" +
                         (e.readable ? e.header().player1 : e.reason()));
    // Player names are padded with spaces to 11 characters, as the header's fields have fixed
    // widths.
    EXPECT_EQ(firsts, (std::vector<std::string>{
                          "a-single.SGF#0:Solo       ",
                          "b-collection.sgf#0:Black 1    ",
                          "b-collection.sgf#1:Black 2    ",
                          "b-collection.sgf#2:Black 3    ",
                          "c-broken.sgf#0:board size SZ[13]: only 19 x 19 games can be stored",
                          "d-empty.sgf#0:no game in the file: no \"(;\" found",
                      }));
    // The texts are those of the replay's header: the index record's fields.
    EXPECT_EQ(entries[2].header().date, "Jan 2, 2024  ");
    EXPECT_EQ(entries[2].header().winner, "White Resigns ");
    // The search text is built from the names without that padding, in search form, Black first.
    EXPECT_EQ(entries[2].searchText(), "black 2\nwhite 2");
    // Entry 2 is the second game of its file: game is 1, counted from 0, while the name shown to
    // people counts from 1.
    EXPECT_EQ(libraryGameName(library, entries[2]),
              (dir.path() / "b-collection.sgf").string() + ", game 2");
}

TEST_F(Library, ReadsABudgetAtATime) {
    dir.write("big.sgf", collectionOf(25));
    SgfLibrary library(dir.path() / "big.sgf");
    EXPECT_FALSE(library.readMore(1));  // the file split, no game read yet
    EXPECT_EQ(library.entries().size(), 0U);
    // Ten more units of budget read exactly ten games; the remaining 15 fit easily into the next
    // call.
    EXPECT_FALSE(library.readMore(10));
    EXPECT_EQ(library.entries().size(), 10U);
    EXPECT_TRUE(library.readMore(1000));
    EXPECT_EQ(library.readableGames(), 25U);
    EXPECT_EQ(library.entries().back().header().player1, "Black 25   ");
}

// A game of a collection converts to the records and texts of the same game in a file of its
// own, and the messages name places in the whole collection.
TEST_F(Library, AGameOfACollectionConvertsAsTheSameGameOnItsOwn) {
    const fs::path records = test_support::publicRecordFolder();
    if (!fs::is_directory(records))
        GTEST_SKIP() << "no public records in " << records;
    // Singles and collection are filled in the same order, so index k means the same game in both;
    // the counts of 18 below guard this.
    std::string collection;
    std::vector<fs::path> singles;
    for (const std::string& name : sgfFilesInFolder(records)) {
        singles.push_back(records / name);
        collection += readWholeFile(singles.back().string(), SgfFileLimit, "an SGF file") + "\n";
    }
    ASSERT_EQ(singles.size(), 18U);
    const fs::path file = dir.write("all.sgf", collection);
    SgfLibrary library(file);
    library.readMore(1000);
    ASSERT_EQ(library.readableGames(), 18U);
    for (std::size_t k = 0; k < singles.size(); ++k) {
        const ConvertedGame alone = convertSgfFile(singles[k].string());
        const ConvertedGame inCollection = library.convert(k);
        EXPECT_EQ(inCollection.records, alone.records) << singles[k];
        EXPECT_EQ(inCollection.game.playerBlack, alone.game.playerBlack) << singles[k];
        EXPECT_EQ(inCollection.game.result, alone.game.result) << singles[k];
    }
    // A fault in the fifth game is named at its line in the whole file.
    const fs::path broken = dir.write("broken.sgf", collectionOf(4) + "(;PB[x]\n;B[zz])\n");
    SgfLibrary faulty(broken);
    faulty.readMore(100);
    ASSERT_EQ(faulty.readableGames(), 5U);  // the root is fine; the moves are not read yet
    try {
        faulty.convert(4);
        ADD_FAILURE() << "converted";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), broken.string() + ":6:3: bad coordinate \"zz\"");
        faulty.markUnreadable(4, e.what());
    }
    // The entry stays at index 4 and only stops counting as readable. Its reason is the message
    // without the file name and position in front.
    EXPECT_EQ(faulty.readableGames(), 4U);
    EXPECT_EQ(faulty.entries()[4].reason(), "bad coordinate \"zz\"");
}

TEST_F(Library, ListPrintsEveryGameAndNamesTheFilesItCannotRead) {
    dir.write("a.sgf", collectionOf(2));
    dir.write("b.sgf", "(;PB[Ann]PW[Bob]DT[1999-12-31]RE[W+0.5];B[aa];W[bb];B[cc])");
    dir.write("c.sgf", "(;B[aa];B[aa])");
    const std::string d = dir.path().string();
    const auto plain = test_support::runSgf({"list", d});
    // One bad file makes the status 1, yet the games of the others are still printed.
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, d + "/a.sgf 1: Black 1 vs White 1, 2024-01-01, B+R, 2 moves\n" + d +
                             "/a.sgf 2: Black 2 vs White 2, 2024-01-02, B+R, 2 moves\n" + d +
                             "/b.sgf 1: Ann vs Bob, 1999-12-31, W+0.5, 3 moves\n");
    // This header is fine and the fault is in the second move, so list must play through the
    // moves, which it also needs for their number.
    EXPECT_EQ(plain.err, d + "/c.sgf:1:10: move 2 (Black at aa) is on an occupied point\n");
    // Files named one by one keep the order given, b before a, and are not sorted.
    const auto tsv = test_support::runSgf({"list", "--tsv", d + "/b.sgf", d + "/a.sgf"});
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.out, "file\tgame\tblack\twhite\tdate\tresult\tmoves\n" + d +
                           "/b.sgf\t1\tAnn\tBob\t1999-12-31\tW+0.5\t3\n" + d +
                           "/a.sgf\t1\tBlack 1\tWhite 1\t2024-01-01\tB+R\t2\n" + d +
                           "/a.sgf\t2\tBlack 2\tWhite 2\t2024-01-02\tB+R\t2\n");
    // Status 2 marks a wrong command line, here one without a path, as distinct from 1 for a file
    // that cannot be read.
    EXPECT_EQ(test_support::runSgf({"list"}).status, 2);
}

}  // namespace
}  // namespace kifuban
