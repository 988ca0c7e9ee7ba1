// A user game exported to SGF and imported again keeps its index record byte for byte, even
// where SGF's own properties cannot hold its texts; and what other programs write wins over
// the texts kept for kifuban.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/user_index.h"
#include "support/headless_run.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

using test_support::runSgf;
using test_support::TempDir;

// The four texts go through indexRecordBytes to make the record a case starts from. The flag is
// compared with the exported text in both directions, so a case fails when KIFUBAN is missing
// where it is needed and also when it appears where it is not.
struct IndexCase {
    const char* name;
    const char* player1;
    const char* player2;
    const char* date;
    const char* winner;
    bool standardFormsHoldIt;  // no KIFUBAN property needed
};

class ExportThenImport : public ::testing::TestWithParam<IndexCase> {};

// Each record is five characters and a CR LF, so "99" is padded with three blanks. The imported
// file is compared with this whole string, and a lost blank or line end fails the test.
constexpr char Moves[] = "B1604\r\nW0416\r\n99   \r\n";

// The SGF is the only thing passed between the two folders, so whatever import writes into the
// second one must have come out of that file.
TEST_P(ExportThenImport, GivesBackTheSameIndexRecord) {
    const IndexCase& c = GetParam();
    const TempDir from;
    const TempDir to;
    const std::string record = indexRecordBytes(c.player1, c.player2, c.date, c.winner);
    // The players, date and winner stand only in the index record, not among the moves, so it has
    // to be in the folder before export runs.
    from.write(IndexFileName, record);
    from.write("UGAME1.GAM", Moves);
    const std::string sgf = (from.path() / "g.sgf").string();
    const auto exported = runSgf({"export", (from.path() / "UGAME1.GAM").string(), "-o", sgf});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string text = test_support::readFile(sgf);
    EXPECT_EQ(text.find("KIFUBAN[") == std::string::npos, c.standardFormsHoldIt) << text;

    const auto imported = runSgf({"import", sgf, "--dir", to.path().string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(to.read(IndexFileName), record) << text;
    EXPECT_EQ(to.read("UGAME1.GAM"), Moves);

    // The exported file draws the same screen as the user game it came from, header texts
    // and all, at its first move and at its last.
    for (const char* move : {"1", "2"}) {
        SCOPED_TRACE(move);
        const std::string fromGame = (from.path() / "game.png").string();
        const std::string fromSgf = (from.path() / "sgf.png").string();
        const auto game = runSgf({"render", (from.path() / "UGAME1.GAM").string(), "--move", move,
                                  "--native", "-o", fromGame});
        ASSERT_EQ(game.status, 0) << game.err;
        const auto drawn = runSgf({"render", sgf, "--move", move, "--native", "-o", fromSgf});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        // Comparing inside EXPECT_TRUE keeps the bytes of two PNG files out of the failure
        // message, which EXPECT_EQ would print.
        EXPECT_TRUE(test_support::readFile(fromGame) == test_support::readFile(fromSgf))
            << "the SGF's screen differs from the user game's";
    }
}

// The values follow the field order of IndexCase. The first also becomes the test's name, so it
// must be unique and hold only letters and digits. A \x escape takes in every hex digit after it:
// "M\x81ller" works because l is not one, while a following a to f or digit would join the code.
INSTANTIATE_TEST_SUITE_P(
    UserGames, ExportThenImport,
    ::testing::Values(IndexCase{"Plain", "Ann", "Bob", "Mar 5, 2024", "White Resigns", true},
                      IndexCase{"ShortMonthAndHalfPoint", "Honinbo", "Shusaku", "Jun 29, 1844",
                                "White, +0.5", false},
                      IndexCase{"GlyphsBelow32", "\x01Smile", "Arrow\x1B", "\x10 1900 \x11",
                                "Black \x03\x03", false},
                      IndexCase{"Defaults", "", "", "", "", true},
                      IndexCase{"LatinLettersOfThePcSet", "M\x81ller", "Se\xA4or", "1999",
                                "Black, +3 pts", true},
                      IndexCase{"LongTextsCutToTheirFields", "Maximilian Longname", "Bartholomew Q",
                                "Sept 11, 1987 (round 2)", "White, +11.5 points", true},
                      IndexCase{"EscapedCharacters", "A]b\\c", "[x]", "1 ] 2", "W+]", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The winner "\x01" is there to show that the edit replaces one field only: the date must change
// while this text comes back as it was.
TEST(ExportedTexts, AStandardPropertyEditedElsewhereWinsOverTheKeptText) {
    const TempDir from;
    const TempDir to;
    from.write(IndexFileName, indexRecordBytes("Honinbo", "Shusaku", "Jun 29, 1844", "\x01"));
    from.write("UGAME1.GAM", Moves);
    auto exported = runSgf({"export", (from.path() / "UGAME1.GAM").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Without -o the SGF arrives on standard output, and the reference lets the edit below change
    // that text in place.
    std::string& sgf = exported.out;
    const auto dt = sgf.find("DT[1844-06-29]");
    ASSERT_NE(dt, std::string::npos) << sgf;
    // 14 is the length of "DT[1844-06-29]": three characters, ten for the date and the closing
    // bracket.
    sgf.replace(dt, 14, "DT[1845-01-02]");
    const auto file = to.write("edited.sgf", sgf);
    ASSERT_EQ(runSgf({"import", file.string(), "--dir", to.path().string()}).status, 0);
    // The day loses its leading zero on the way back, 1845-01-02 becoming "Jan 2, 1845".
    EXPECT_EQ(to.read(IndexFileName),
              indexRecordBytes("Honinbo", "Shusaku", "Jan 2, 1845", "\x01"));
}

// A tree that opens straight into another holds no node of its own: refused in one line,
// never an empty game.
TEST(CollectionWithoutANode, IsRefusedInOneLineAndNothingIsWritten) {
    // A node after the inner tree, as in "(();)", or a real move inside it, as in "( (;B[pd]))",
    // does not make the outer tree a game.
    for (const char* text : {"((;))", "(();)", "( (;B[pd]))", "(()(;))"}) {
        const TempDir dir;
        const auto sgf = dir.write("c.sgf", text);
        const auto converted =
            runSgf({"convert", sgf.string(), "-o", (dir.path() / "C.GAM").string()});
        EXPECT_EQ(converted.status, 1) << text;
        // The whole error output is compared, so a second line would fail. The position is 1:1,
        // the outer bracket, even where a blank precedes the inner one.
        EXPECT_EQ(converted.err, sgf.string() +
                                     ":1:1: a game tree with no node of its own (\"((...))\"): "
                                     "not a game\n")
            << text;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "C.GAM")) << text;
        const auto imported = runSgf({"import", sgf.string(), "--dir", dir.path().string()});
        EXPECT_EQ(imported.status, 1) << text;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / IndexFileName)) << text;
    }
}

}  // namespace
}  // namespace kifuban
