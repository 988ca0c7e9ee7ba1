// Recorded games with the rest of the tools: kifuban-sgf checks and exports a game just as
// the recorder left it, and one with stale records behind the end record, as older sets
// of files may have them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/recorder_fixtures.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

using namespace recorder_test;

using ToolRun = test_support::SgfCommandRun;

ToolRun sgfTool(const std::vector<std::string>& args) {
    return test_support::runSgf(args);
}

TEST(RecordedGamesWithTheTools, CheckAndExportARecordedGameAndStaleRecordsBehindTheEnd) {
    TempDir games;
    // Three handicap stones, White, Black, Black's capture, White, two cancels, the end.
    record(games, detailsKeys("Alice", "Bob", "May 1", "B+R", "3") +
                      "<ENTER><RIGHT><ENTER><LEFT>E<UP><ENTER>--9");
    const std::string file = (games.path() / "UGAME1.GAM").string();
    ASSERT_EQ(fileOf(games, "UGAME1.GAM"),
              gameBytes({"H1604", "H0416", "H1616", "W1009", "B1109", "99   "}));
    // What an older recorder left behind the end record is never read.
    games.write("UGAME2.GAM", fileOf(games, "UGAME1.GAM") + gameBytes({"W1008", "E1009"}));
    const ToolRun stale = sgfTool({"check", (games.path() / "UGAME2.GAM").string()});
    EXPECT_EQ(stale.status, 0) << stale.err;
    EXPECT_NE(stale.out.find("ok, 6 records"), std::string::npos) << stale.out;

    const ToolRun check = sgfTool({"check", file});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("ok"), std::string::npos) << check.out;

    const ToolRun exported = sgfTool({"export", file});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("PB[Alice]PW[Bob]DT[May 1]RE[B+R]"), std::string::npos)
        << exported.out;
    EXPECT_NE(exported.out.find("HA[3]AB[pd][dp][pp]PL[W]"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find(";W[ji];B[ki]\n)"), std::string::npos) << exported.out;
}

}  // namespace
}  // namespace kifuban
