// Reading SGF: the tolerance that real game records need, the refusals of what a game move
// file cannot hold, and the text encodings of names.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sgf/sgf_game.h"
#include "sgf/sgf_reader.h"
#include "sgf/sgf_text.h"

namespace kifuban {
namespace {

// "Bpd Wdp ..." for the moves, "pd dp" for the handicap stones.
std::string movesOf(const SgfGame& game) {
    // Moves appear in the order of `game.moves`. A skipped pass leaves no mark here: the row
    // "(;B[pd];W[];B[dd])" yields "Bpd Bdd", so a test that cares about the pass has to look at
    // the warnings as well.
    std::string out;
    for (const SgfMove& m : game.moves) {
        // The blank goes in before each entry but the first, so the text has no leading or
        // trailing blank and can be compared with the table's strings as it is.
        if (!out.empty())
            out += ' ';
        out += m.colour + sgfCoordinate(m.point);
    }
    return out;
}

std::string stonesOf(const SgfGame& game) {
    // Stones keep the order of `game.handicap` and are not sorted, so the tables below fix the
    // order of the record too: AB[pd][dp] must come out as "pd dp", not "dp pd".
    std::string out;
    for (BoardPoint p : game.handicap) {
        if (!out.empty())
            out += ' ';
        out += sgfCoordinate(p);
    }
    return out;
}

// Looks for `part` in each warning's message, case and all, and one match is enough. Other
// warnings beside it go unnoticed, so a true result does not mean that it was the only one.
bool warned(const SgfGame& game, std::string_view part) {
    for (const SgfWarning& w : game.warnings) {
        if (w.message.find(part) != std::string::npos)
            return true;
    }
    return false;
}

struct Tolerated {
    const char* label;
    // A std::string, unlike the expected values, which are literals compared by their content once
    // the game has been read.
    std::string sgf;
    const char* moves;
    const char* handicap;
    const char* playerBlack;
    const char* warning;  // part of a warning the reading must give, or "" for none at all
};

// ctest lists each case by its label.
void PrintTo(const Tolerated& c, std::ostream* os) {
    *os << c.label;
}

class SgfTolerance : public ::testing::TestWithParam<Tolerated> {};

// Each row is read once through readSgfGame, and moves, stones and Black's name are all checked,
// even where the row is about only one of them. A tolerance that disturbed another part of the
// game would therefore show up here.
TEST_P(SgfTolerance, ReadsTheMainLine) {
    const Tolerated& c = GetParam();
    const SgfGame game = readSgfGame(c.sgf);
    EXPECT_EQ(movesOf(game), c.moves);
    EXPECT_EQ(stonesOf(game), c.handicap);
    EXPECT_EQ(game.playerBlack, c.playerBlack);
    if (std::string_view(c.warning).empty()) {
        // front() is evaluated only when the expectation fails, which means that there is a
        // warning to show. On an empty list the streamed part is skipped.
        EXPECT_TRUE(game.warnings.empty()) << game.warnings.front().message;
    } else {
        EXPECT_TRUE(warned(game, c.warning)) << "expected a warning about: " << c.warning;
    }
}

// Where a game branches, the first child is followed each time:
// "(;B[pd](;W[dp];B[qp](;W[dd])(;W[cc]))(;W[dd]))" gives Bpd, then Wdp rather than the later Wdd,
// then Bqp, then Wdd rather than Wcc. In "CompressedHandicap" the value aa:ab is a rectangle one
// column wide, so it stands for the two stones aa and ab.
INSTANTIATE_TEST_SUITE_P(
    Cases, SgfTolerance,
    ::testing::Values(
        Tolerated{"Ff4", "(;FF[4]GM[1]SZ[19]CA[UTF-8]PB[Ann];B[pd];W[dp])", "Bpd Wdp", "", "Ann",
                  ""},
        Tolerated{"Ff1WithoutHeader", "(;FF[1];B[pd];W[dp])", "Bpd Wdp", "", "", ""},
        Tolerated{"NoGmFfSz", "(;PB[Ann];B[pd];W[dp])", "Bpd Wdp", "", "Ann", ""},
        Tolerated{"Ff3LongNames", "(;FF[3]GaMe[1]SiZe[19]PlayerBlack[Ann];Black[pd];White[dp])",
                  "Bpd Wdp", "", "Ann", ""},
        Tolerated{"TextBeforeTheGame", "From: a mail header\nSubject: our game\n\n(;B[pd];W[dp])",
                  "Bpd Wdp", "", "", ""},
        Tolerated{"StraySemicolonBeforeClose", "(;B[pd];W[dp];)", "Bpd Wdp", "", "", ""},
        Tolerated{"CrLfAndAnEmptyFirstLine", "\r\n(;FF[4]\r\nPB[Ann]\r\n\r\n;B[pd];W[dp]\r\n)",
                  "Bpd Wdp", "", "Ann", ""},
        Tolerated{"BlanksBetweenTokens", "( ; B [pd] ;\n\tW\n[dp] )", "Bpd Wdp", "", "", ""},
        Tolerated{"Escapes", "(;PB[Ann \\] Lee \\\\ x\\:y]C[a soft\\\nbreak];B[pd])", "Bpd", "",
                  "Ann ] Lee \\ x:y", ""},
        Tolerated{"LineBreakInSimpleText", "(;PB[Ann\r\nLee];B[pd])", "Bpd", "", "Ann Lee", ""},
        Tolerated{"Collection", "(;PB[First];B[pd])\n(;PB[Second];B[dd])", "Bpd", "", "First",
                  "2 games"},
        Tolerated{"Variations", "(;B[pd](;W[dp];B[qp](;W[dd])(;W[cc]))(;W[dd]))", "Bpd Wdp Bqp Wdd",
                  "", "", "variations"},
        Tolerated{"PassAsEmptyValue", "(;B[pd];W[];B[dd])", "Bpd Bdd", "", "", "passes"},
        Tolerated{"PassAsTt", "(;FF[3];B[pd];W[tt];B[dd])", "Bpd Bdd", "", "", "passes"},
        Tolerated{"RootHandicap", "(;HA[2]AB[pd][dp]PL[W];W[pp];B[dd])", "Wpp Bdd", "pd dp", "",
                  ""},
        Tolerated{"CompressedHandicap", "(;AB[aa:ab];W[pp])", "Wpp", "aa ab", "", ""},
        Tolerated{"UnclosedLastTree", "(;B[pd];W[dp]", "Bpd Wdp", "", "",
                  "before this game tree is closed"},
        Tolerated{"UnknownFileFormat", "(;FF[7];B[pd])", "Bpd", "", "", "FF[7]"},
        Tolerated{"HandicapCountWithoutStones", "(;HA[3];B[pd])", "Bpd", "", "",
                  "without AB stones"}),
    [](const ::testing::TestParamInfo<Tolerated>& param) { return param.param.label; });

// Black stones set up before the first move are the handicap wherever they stand; set-up
// after a move, and any White or emptied point, cannot be stored.
struct SetUpCase {
    const char* label;
    const char* sgf;
    const char* handicap;  // the stones, or nullptr when the record is refused
    const char* moves;     // the moves, or the part of the refusal's message
};

class HandicapSetUp : public ::testing::TestWithParam<SetUpCase> {};

// A null `handicap` turns the row into an expected refusal, and `moves` then holds part of the
// error message instead of moves. Both kinds share one table so that accepted and refused set-ups
// can be read side by side.
TEST_P(HandicapSetUp, BeforeTheFirstMoveOnly) {
    const SetUpCase& c = GetParam();
    if (c.handicap == nullptr) {
        try {
            (void)readSgfGame(c.sgf);
            // FAIL() returns from the test without throwing, so the handler below does not swallow
            // it. Another exception type would pass the handler by and be reported by gtest.
            FAIL() << "accepted";
        } catch (const SgfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.moves), std::string::npos) << e.what();
        }
        // The checks below are for accepted records only: here `handicap` is null and `moves` is a
        // piece of a message, so neither may be compared with a game.
        return;
    }
    const SgfGame game = readSgfGame(c.sgf);
    EXPECT_EQ(stonesOf(game), c.handicap);
    EXPECT_EQ(movesOf(game), c.moves);
    // Only warnings about the set-up itself are ruled out. A row with two branches may still warn
    // of its variations, so asking for an empty list would be too strict.
    EXPECT_FALSE(warned(game, "AB") || warned(game, "HA") || warned(game, "handicap"));
}

void PrintTo(const SetUpCase& c, std::ostream* os) {
    *os << c.label;
}

// "InTheNodeOfTheFirstMove" marks the last node where stones may still be set up: AB and W share
// it, and pd counts as handicap. "AfterAPass" shows that a pass ends the set-up just as a move
// does, although it is not kept in `moves`. In "OnlyInTheVariationFollowed" the stone dd belongs
// to the second branch and must not appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandicapSetUp,
    ::testing::Values(
        SetUpCase{"InTheRoot", "(;HA[2]AB[pd][dp];W[pp])", "pd dp", "Wpp"},
        SetUpCase{"InTheNodeAfterTheRoot", "(;PB[Ann]PW[Bob];HA[2]AB[pd][dp];W[pp];B[dd])", "pd dp",
                  "Wpp Bdd"},
        SetUpCase{"HaInTheRootStonesLater", "(;HA[2];AB[pd][dp];W[pp])", "pd dp", "Wpp"},
        SetUpCase{"SpreadOverNodes", "(;AB[pd];C[more];AB[dp]AB[pp];W[dd])", "pd dp pp", "Wdd"},
        SetUpCase{"InTheNodeOfTheFirstMove", "(;;AB[pd]W[dp])", "pd", "Wdp"},
        SetUpCase{"OnlyInTheVariationFollowed", "(;(;AB[pd];W[dp])(;AB[dd];W[pp]))", "pd", "Wdp"},
        SetUpCase{"AfterTheFirstMove", "(;B[pd];AB[dp];W[pp])", nullptr, "AB"},
        SetUpCase{"AfterAPass", "(;B[];AB[dp];W[pp])", nullptr, "AB"},
        SetUpCase{"WhiteInTheNodeAfterTheRoot", "(;;AB[pd]AW[dp];W[pp])", nullptr, "AW"},
        SetUpCase{"EmptiedBeforeTheFirstMove", "(;AB[pd];AE[pd];W[pp])", nullptr, "AE"}),
    [](const ::testing::TestParamInfo<SetUpCase>& param) { return param.param.label; });

struct Refused {
    const char* label;
    std::string sgf;
    // Line and column both count from 1; an empty or blank file is reported at 1:1.
    int line;
    int column;
    const char* message;  // part of the error message
};

// ctest lists each case by its label.
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.label;
}

class SgfRefusal : public ::testing::TestWithParam<Refused> {};

// The place is compared exactly but the message only in part, so the wording around the key words
// may change while a shift of one column fails.
TEST_P(SgfRefusal, ThrowsWithThePlace) {
    const Refused& c = GetParam();
    try {
        (void)readSgfGame(c.sgf);
        FAIL() << "accepted";
    } catch (const SgfError& e) {
        EXPECT_EQ(e.where(), (SgfPosition{c.line, c.column})) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// The place depends on what is wrong. A bad value is reported at its opening bracket: in
// "(;B[pd];W[dp)" that is column 10. A property that may not stand there is reported at its name:
// AW in "(;AB[dd]AW[pp];B[pd])" is column 9. Columns count characters, not bytes: the three
// characters in PB[本因坊] fill columns 6 to 8, which puts the bracket of W[xx] at 12, where bytes
// would give 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, SgfRefusal,
    ::testing::Values(
        Refused{"EmptyFile", "", 1, 1, "empty"}, Refused{"BlankFile", " \r\n\n", 1, 1, "empty"},
        Refused{"NoGame", "just some words", 1, 1, "no game"},
        Refused{"UnclosedBracket", "(;B[pd];W[dp)", 1, 10, "not closed"},
        Refused{"UnclosedBracketOnALaterLine", "(;FF[4]\n;B[pd]\n;W[dp];B[q", 3, 9, "not closed"},
        Refused{"BadCoordinate", "(;FF[4]\n;B[pd]\n;W[zz])", 3, 3, "bad coordinate"},
        Refused{"OneLetterCoordinate", "(;B[p])", 1, 4, "bad coordinate"},
        Refused{"BadHandicapCoordinate", "(;AB[pd][z])", 1, 9, "bad coordinate"},
        Refused{"ColumnsCountCharacters", "(;PB[本因坊];W[xx])", 1, 12, "bad coordinate"},
        Refused{"BoardSize13", "(;GM[1]SZ[13];B[dd])", 1, 10, "only 19 x 19"},
        Refused{"RectangularBoard", "(;SZ[19:13];B[dd])", 1, 5, "only 19 x 19"},
        Refused{"NotGo", "(;GM[2];B[dd])", 1, 5, "not a game of Go"},
        Refused{"WhiteSetUpAtTheRoot", "(;AB[dd]AW[pp];B[pd])", 1, 9, "AW"},
        Refused{"EmptyingLater", "(;B[pd];W[dp];AE[pd])", 1, 15, "AE"},
        Refused{"BlackSetUpLater", "(;B[pd];AB[dp];W[pp])", 1, 9, "AB"},
        Refused{"PropertyOutsideANode", "(B[pd])", 1, 2, "outside a node"},
        Refused{"NameWithoutCapitals", "(;b[pd])", 1, 3, "capital"},
        Refused{"StrayCharacter", "(;B[pd]!)", 1, 8, "\"!\""},
        Refused{"BothColoursInOneNode", "(;B[pd]W[dp])", 1, 8, "both"}),
    [](const ::testing::TestParamInfo<Refused>& param) { return param.param.label; });

// Nodes are reached by index through `c.node()`, and `roots` holds the index of each game's first
// node. The text has a root with two variations, the second of them two nodes long, followed by
// another game.
TEST(SgfTree, FlatTableKeepsEveryGameAndVariation) {
    const SgfCollection c = parseSgf("(;A[1](;B[2])(;C[3];D[4]))(;E[5])");
    ASSERT_EQ(c.roots.size(), 2U);
    const SgfNode root = c.node(c.roots[0]);
    EXPECT_TRUE(root.branches());
    const std::vector<int> children = root.children();
    ASSERT_EQ(children.size(), 2U);
    EXPECT_EQ(root.firstChild(), children[0]);
    EXPECT_TRUE(c.node(children[0]).find("B"));
    const SgfNode second = c.node(children[1]);
    ASSERT_TRUE(second.find("C"));
    // C has one child, D, which merely continues the line. It takes two or more children for a
    // node to branch.
    EXPECT_FALSE(second.branches());
    ASSERT_EQ(second.children().size(), 1U);
    const SgfNode last = c.node(second.children()[0]);
    EXPECT_TRUE(last.find("D"));
    // -1 means that there is no child, and it must agree with the empty children() list checked
    // next.
    EXPECT_EQ(last.firstChild(), -1);
    EXPECT_TRUE(last.children().empty());
    EXPECT_TRUE(c.node(c.roots[1]).find("E"));
    // A node's place is its semicolon: the second game opens with "(" at column 27 and its node
    // starts at 28.
    EXPECT_EQ(c.node(c.roots[1]).where(), (SgfPosition{1, 28}));
    EXPECT_EQ(c.node(c.roots[1]).children().size(), 0U);
}

TEST(SgfTree, PropertiesAfterAVariationAndValuesAfterAnotherPropertyKeepTheirOwners) {
    // C comes to the root after its first variation has closed; B gets a value back after C,
    // and the variation's node gets one after its own child.
    const SgfCollection c = parseSgf("(;B[aa]C[x]B[bb](;W[cc](;B[dd])W[ee])C[y]D[z][w];B[ff])");
    const SgfNode root = c.node(c.roots[0]);
    std::vector<std::string> names;
    for (const SgfProperty p : root.properties()) {
        std::string values;
        // Brackets are put back around each value so that the comparison sees where one ends: two
        // values aa and bb cannot be mistaken for a single "aabb".
        for (const std::string_view v : p.values())
            values += "[" + std::string(v) + "]";
        names.push_back(std::string(p.name()) + values);
    }
    // Properties come in the order in which their names first appeared, and a later value joins
    // the earlier ones: C keeps its place before D although its second value is read after the
    // variation.
    EXPECT_EQ(names, (std::vector<std::string>{"B[aa][bb]", "C[x][y]", "D[z][w]"}));
    // place(1) is the opening bracket of C's second value, "[y]", at column 39, while a property's
    // own where() is the first letter of its name, as for D at 42.
    EXPECT_EQ(root.find("C")->values().place(1), (SgfPosition{1, 39}));
    EXPECT_EQ(root.find("D")->where(), (SgfPosition{1, 42}));
    // The root's children: the variation, then the node after "D[z][w]".
    const std::vector<int> children = root.children();
    ASSERT_EQ(children.size(), 2U);
    const SgfNode variation = c.node(children[0]);
    EXPECT_EQ(variation.find("W")->values().size(), 2U);
    EXPECT_EQ(variation.find("W")->values()[1], "ee");
    EXPECT_EQ(c.node(children[1]).find("B")->values().front(), "ff");
    // The child dd was read between the two values of W, and must still hang from the variation's
    // node after the second value has been added to it.
    EXPECT_EQ(c.node(variation.firstChild()).find("B")->values().front(), "dd");
}

TEST(SgfTree, RootsOnlyKeepsEachGamesRootAndReadsTheRestForItsForm) {
    const std::string sgf =
        "(;GM[1]PB[Honinbo \\] Shusaku]PW[Ota];B[pd](;W[dp])(;W[dd]))"
        "junk (;PB[Second];B[aa]";
    const SgfCollection c = parseSgfRoots(sgf);
    ASSERT_EQ(c.roots.size(), 2U);
    // The text has six nodes, four in the first game and two in the second; only the two roots are
    // kept. The moves and variations are read past, which is why find("B") and firstChild() come
    // back with nothing below.
    EXPECT_EQ(c.nodeCount(), 2U);
    EXPECT_EQ(c.node(c.roots[0]).find("PB")->values().front(), "Honinbo ] Shusaku");
    EXPECT_EQ(c.node(c.roots[0]).find("PW")->values().front(), "Ota");
    EXPECT_FALSE(c.node(c.roots[0]).find("B"));
    EXPECT_EQ(c.node(c.roots[0]).firstChild(), -1);
    EXPECT_EQ(c.node(c.roots[1]).find("PB")->values().front(), "Second");
    // Both literals form one line. The first is 59 characters long, with the backslash of the
    // escape counted, and "junk (" takes 60 to 65, so the semicolon is at 66.
    EXPECT_EQ(c.node(c.roots[1]).where(), (SgfPosition{1, 66}));
    ASSERT_EQ(c.warnings.size(), 1U);  // the second game is not closed
    // What the full reading refuses in a game's form, so does this one.
    EXPECT_THROW(parseSgfRoots("(;PB[x];B[aa]!)"), SgfError);
    // A bracket left open is an error, even in a node that is not kept, whereas a tree left open
    // only gave the warning counted above.
    EXPECT_THROW(parseSgfRoots("(;PB[x];B[aa"), SgfError);
}

TEST(SgfTree, DeeplyNestedVariationsNeitherRecurseNorOverflow) {
    std::string sgf = "(;FF[4]";
    // Each level is a tree of its own inside the one before, so code that called itself per level
    // would need 100000 nested calls.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        sgf += i % 2 == 0 ? "(;B[aa]" : "(;W[bb]";
    // One more than `depth`, for the outer tree that holds FF[4].
    sgf += std::string(static_cast<std::size_t>(depth) + 1, ')');
    const SgfCollection c = parseSgf(sgf);
    // Starts as true so that the false expected below proves that mainLine() sets it. Each level
    // has a single child, so despite all the parentheses there is no variation. The second call
    // must turn it back to true.
    bool variations = true;
    EXPECT_EQ(mainLine(c, 0, variations).size(), static_cast<std::size_t>(depth) + 1);
    EXPECT_FALSE(variations);
    const SgfCollection branching = parseSgf("(;A[1];B[2](;C[3])(;D[4]))");
    const std::vector<int> line = mainLine(branching, 0, variations);
    // Indexes follow the order of the text: A is 0, B is 1, C is 2 and D is 3. The line takes C,
    // the first child of B, and leaves D out.
    EXPECT_EQ(line, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(variations);
}

TEST(SgfTokens, RepeatedPropertiesInANodeJoinTheirValues) {
    // A node of a few properties, and one crowded with them, where the names are found by
    // another way: AB comes back before the crowd, within it and after it.
    std::string crowd;
    // Gives XA to XT, twenty distinct names, with AB[dd] put in after XJ, the tenth.
    for (char c = 'A'; c <= 'T'; ++c)
        crowd += std::string("X") + c + "[1]" + (c == 'J' ? "AB[dd]" : "");
    for (const std::string& between : {std::string("C[x]"), crowd}) {
        const SgfCollection c = parseSgf("(;AB[aa]" + between + "AB[bb][cc];AB[ee])");
        const std::optional<SgfProperty> ab = c.node(0).find("AB");
        ASSERT_TRUE(ab);
        std::vector<std::string> values;
        for (const std::string_view v : ab->values())
            values.emplace_back(v);
        // Values stay in the order of the text whichever way the name was found: aa before the
        // crowd, dd within it, bb and cc after it.
        EXPECT_EQ(values, between == crowd ? (std::vector<std::string>{"aa", "dd", "bb", "cc"})
                                           : (std::vector<std::string>{"aa", "bb", "cc"}));
        // AB counts once however often it comes back: twenty X names and AB make 21, and C and AB
        // make 2.
        EXPECT_EQ(c.node(0).properties().size(), between == crowd ? 21U : 2U);
        ASSERT_TRUE(c.node(1).find("AB"));
        EXPECT_EQ(c.node(1).find("AB")->values().size(), 1U);  // the next node's own
    }
}

// --- encodings ---------------------------------------------------------------------------

struct Encoded {
    const char* label;
    // Raw bytes in the encoding under test. The \x escapes keep them independent of the encoding
    // of this source file.
    std::string sgf;
    const char* playerBlack;  // in UTF-8
    // The name the reader reports, which need not be the one in CA[]: GB2312 is reported as
    // GB18030, both Shift_JIS and SJIS as CP932, and EUC-KR as CP949.
    const char* encoding;
    bool warning;  // a reading that had to guess past a CA[] or without one says so
};

// ctest lists each case by its label.
void PrintTo(const Encoded& c, std::ostream* os) {
    *os << c.label;
}

class SgfEncoding : public ::testing::TestWithParam<Encoded> {};

TEST_P(SgfEncoding, NamesArriveInUtf8) {
    const Encoded& c = GetParam();
    const SgfGame game = readSgfGame(c.sgf);
    EXPECT_EQ(game.playerBlack, c.playerBlack);
    EXPECT_EQ(game.encoding, c.encoding);
    // Any warning counts, not only one about the encoding, so the rows must hold nothing else that
    // the reader would warn of.
    EXPECT_EQ(!game.warnings.empty(), c.warning);
    // The move after the name shows that the value ended where it should. Were \x83\x5C split as
    // raw bytes, the 5C would escape the closing bracket and the name would run on into ";B[pd".
    EXPECT_EQ(movesOf(game), "Bpd");
}

// In "WrongCaIsOverruled" the lone byte FC is not valid UTF-8, so the declared charset cannot hold
// and the name is read as ISO-8859-1, with a warning. "UnknownCaIsOverruled" has plain ASCII,
// which reads as UTF-8, but the unusable CA[] is still worth a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, SgfEncoding,
    ::testing::Values(
        Encoded{"Utf8WithoutCa", "(;FF[3]PB[本因坊秀策];B[pd])", "本因坊秀策", "UTF-8", false},
        Encoded{"Latin1WithCa", "(;CA[ISO-8859-1]PB[Jos\xE9 M\xFCller];B[pd])", "José Müller",
                "ISO-8859-1", false},
        Encoded{"Latin1WithoutCa", "(;PB[Jos\xE9 M\xFCller];B[pd])", "José Müller", "ISO-8859-1",
                true},
        Encoded{"GbWithCa", "(;CA[GB2312]PB[\xB1\xBE\xD2\xF2\xB7\xBB\xD0\xE3\xB2\xDF];B[pd])",
                "本因坊秀策", "GB18030", false},
        Encoded{"GbWithoutCa", "(;PB[\xCC\xAB\xCC\xEF\xD0\xDB\xB2\xD8];B[pd])", "太田雄藏",
                "GB18030", true},
        Encoded{"ShiftJisWithCa",
                "(;CA[Shift_JIS]PB[\x96\x7B\x88\xF6\x96\x56\x8F\x47\x8D\xF4];B[pd])", "本因坊秀策",
                "CP932", false},
        Encoded{"ShiftJisWithoutCa", "(;PB[\x96\x7B\x88\xF6\x96\x56\x8F\x47\x8D\xF4];B[pd])",
                "本因坊秀策", "CP932", true},
        Encoded{"ShiftJisKanaWithoutCa",
                "(;PB[\x82\xD9\x82\xF1\x82\xA2\x82\xF1\x82\xDA\x82\xA4];B[pd])", "ほんいんぼう",
                "CP932", true},
        // The second byte of "ソ" is a backslash: the text must be decoded before it is split.
        Encoded{"ShiftJisTrailByteIsABackslash",
                "(;CA[SJIS]PB[\x83\x5C"
                "];B[pd])",
                "ソ", "CP932", false},
        Encoded{"EucKrWithCa", "(;CA[EUC-KR]PB[\xC0\xCC\xC3\xA2\xC8\xA3];B[pd])", "이창호", "CP949",
                false},
        Encoded{"WrongCaIsOverruled", "(;CA[UTF-8]PB[M\xFCller];B[pd])", "Müller", "ISO-8859-1",
                true},
        Encoded{"UnknownCaIsOverruled", "(;CA[klingon]PB[Ann];B[pd])", "Ann", "UTF-8", true}),
    [](const ::testing::TestParamInfo<Encoded>& param) { return param.param.label; });

// The replacement goes by character, not by byte: the five characters of 本因坊秀策 are fifteen bytes
// in UTF-8 and become five question marks.
TEST(NamesInCodePage437, TransliteratedWhereTheyDoNotFitAndQuestionMarksWhereNothingDoes) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    // "L\xA2" and "dz" are separate literals because d is a hexadecimal digit and would otherwise
    // be taken into the escape. In that row Ł and ź lose their marks, while ó has a code of its
    // own, A2.
    const Case cases[] = {
        {"Ota Yuzo", "Ota Yuzo"},
        {"Ōta Yūzō", "Ota Yuzo"},              // no macrons in the PC set
        {"José Müller", "Jos\x82 M\x81ller"},  // both letters are in the PC set
        {"Łódź",
         "L\xA2"
         "dz"},
        {"本因坊秀策", "?????"},
        {"Lee “Sedol”", "Lee \"Sedol\""},
        {"tab\there", "tab?here"},  // control characters have no place in a name
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(CharsetProperty, FoundBeforeTheTextIsDecodedAndNotInsideLongerNames) {
    // Blanks around the value are dropped. The next line has CAB, which only begins with the same
    // letters and must be passed over, and a line break between CA and its bracket, which is
    // allowed.
    EXPECT_EQ(findCharsetProperty("(;FF[4]CA[ Shift_JIS ]PB[x])"), "Shift_JIS");
    EXPECT_EQ(findCharsetProperty("(;FF[4]CAB[x]CA\n[GB2312])"), "GB2312");
    EXPECT_EQ(findCharsetProperty("(;FF[4]PB[x])"), "");
}

// A file that is plainly something else is "not an SGF file", not a parse error deep in it;
// a game after text (a mail, a header) or before binary trailing bytes is still a game.
TEST(NotAnSgfFile, BinaryBeforeTheFirstGameOrWithoutAnyIsRefusedAsSuch) {
    struct Case {
        std::string bytes;
        bool sgf;
    };
    // The rows with NUL bytes give their length, since a string built from the bare literal would
    // stop at the first NUL. The picture contains "(;" and is refused all the same, because binary
    // bytes come before it; the same kind of bytes after a game do no harm. Tab, form feed and
    // vertical tab count as text, the escape character does not.
    const Case cases[] = {
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR(;x", 20), false},  // a picture
        {std::string("PK\x03\x04\x14\0\0\0", 8), false},               // an archive
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0",
                     8),
         false},
        {"\x1B[2J(;GM[1];B[aa])", false},  // escapes before the game
        {"(;GM[1];B[aa])", true},
        {"From: a@b\r\nSubject: game\r\n\f\t\v(;GM[1];B[aa])", true},
        {std::string("(;GM[1];B[aa])\x1A\0\0", 17), true},  // binary after the game
        {"( \r\n ;B[aa])", true},
        {"just some text", true},  // text: told "no game in the file" by the reader
        {"", true},
    };
    // PrintToString shows control bytes as escapes, so a failing row can be read in the log.
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeSgf(c.bytes), c.sgf) << testing::PrintToString(c.bytes);
    // The same refusal must come from the full reader, with exactly this message and not the "no
    // game" that plain text gets.
    try {
        readSgfGame(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xC3\x28", 18));
        ADD_FAILURE() << "a picture was read as a game";
    } catch (const SgfError& e) {
        EXPECT_STREQ(e.what(), "not an SGF file");
        EXPECT_EQ(e.where().line, 0);
    }
}

}  // namespace
}  // namespace kifuban
