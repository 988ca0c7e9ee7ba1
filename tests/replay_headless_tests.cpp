// The replay road end to end in the headless program: main menu, catalogue, a game with a
// capture, the result panel, and back out; and the user game menu after a failed open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colours.h"
#include "replay/game_menus.h"
#include "tests/replay_fixtures.h"

namespace kifuban {
namespace {

using namespace replay_test;
using test_support::keysToMainMenu;
using test_support::runHeadless;
using Cues = std::vector<std::string>;

// The key script drives the whole program, and each SNAP keeps the screen under a name for the
// checks below. The records put down B0505, W0506 and B0606, then E0506 clears the point W0506
// filled, and "9    " ends the game.
TEST(ReplayHeadless, StoredGameFromTheMainMenuToTheResultAndBack) {
    TempDir games;
    games.write("PGAME5.GAM", gameBytes({"B0505", "W0506", "B0606", "E0506", "9    "}));
    const auto run = runHeadless(keysToMainMenu() +
                                     "1<SNAP:menu>5<SNAP:first>s+++<SNAP:result>"
                                     "<ESC><SNAP:again><ESC><SNAP:main>",
                                 games.path());
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;

    EXPECT_NE(run.text("menu").find(" 5. Shusaku (W) vs Sekiyama   "), std::string::npos);
    // The first move is on the board before any "+" is pressed, so the counter already stands at
    // 2.
    const auto first = run.snapshot("first");
    EXPECT_EQ(first.mode, "graphics");
    const Picture board = run.picture("first");
    EXPECT_EQ(pointShows(board, 5, 5), PointShows::BlackStone);
    EXPECT_NE(run.text("first").find("Next Move = 2"), std::string::npos);
    EXPECT_NE(run.text("first").find("  Sekiyama"), std::string::npos);

    const Picture result = run.picture("result");
    // pointShows answers Empty only when all sampled pixels have the board colour, so no part of
    // the captured stone may remain.
    EXPECT_EQ(pointShows(result, 5, 6), PointShows::Empty);
    EXPECT_EQ(pointShows(result, 6, 6), PointShows::BlackStone);
    EXPECT_NE(run.text("result").find("-- Result --"), std::string::npos);
    // The game file holds no result text, so this wording has to come from the program's own data.
    EXPECT_NE(run.text("result").find(" White Resigns"), std::string::npos);

    EXPECT_EQ(run.snapshot("again").mode, "text80");
    EXPECT_EQ(run.snapshot("again").cells, run.snapshot("menu").cells);
    EXPECT_NE(run.text("main").find(" FUNCTION Number"), std::string::npos);

    // Leading cues belong to the opening screens; the replay's start after the menu's own.
    Cues cues = cueNames(run.tones());
    // The two Leave cues answer the two ESC keys, from the result to the catalogue and from there
    // to the main menu.
    const Cues tail{"Accept", "Accept", "Stone", "Clack", "Leave", "Leave"};
    // Stops the test when fewer than six cues were heard, since the subtraction below would then
    // point before the first one.
    ASSERT_GE(cues.size(), tail.size());
    EXPECT_EQ(Cues(cues.end() - static_cast<long>(tail.size()), cues.end()), tail);
}

// The games folder stays empty, so choosing "c" fails to open UGAMEC.GAM, and the next key has to
// bring back the same menu, cell for cell.
TEST(ReplayHeadless, UserGameMenuComesBackAfterAMissingFile) {
    TempDir games;
    const auto run =
        runHeadless(keysToMainMenu() + "2<SNAP:menu>c<SNAP:missing>x<SNAP:again>", games.path());
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    EXPECT_NE(run.text("missing").find("(UGAMEC.GAM), was not available for opening."),
              std::string::npos);
    const auto missing = run.snapshot("missing");
    EXPECT_EQ(missing.cell(6, 16).fg, Magenta);
    EXPECT_EQ(run.snapshot("again").cells, run.snapshot("menu").cells);
}

}  // namespace
}  // namespace kifuban
