// The two selection menus: the keys they take and refuse, and what they hand over to the
// replay engine (what the screens show, cell by cell, the session goldens keep).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frame/screens.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "records/game_file.h"
#include "records/pro_catalogue.h"
#include "records/user_index.h"
#include "replay/game_menus.h"
#include "tests/replay_fixtures.h"
#include "tests/support/test_names.h"

namespace kifuban {
namespace {

using namespace replay_test;
using Cues = std::vector<std::string>;

// Plays scripted keys into the two selection menus on a headless screen, then compares the cells
// shown, the cues sounded and the texts left in the session. Two helpers start a menu over a
// temporary folder; an empty script leaves the menu as first drawn, which is the picture other
// runs are compared with. A key that picks a game goes on to its file, so tests without a file
// read the name from the missing-file screen, while tests that write one read the header and
// result of the replay. Files must therefore be written before the run that needs them.
ScreenRun proMenu(const TempDir& games, std::string_view keys) {
    return runScreen(games, keys, [](Program& p) { ProGameMenu(p); });
}

// The user menu as the program reaches it: with the index loaded at start-up.
ScreenRun userMenu(const TempDir& games, std::string_view keys) {
    return runScreen(games, keys, [](Program& p) {
        // Loading is part of the run, so the menu shows what the folder's index holds at that
        // moment; a game must be added before this call.
        loadUserIndex(p.index, p.files);
        closeUserIndex(p.files);
        UserGameMenu(p);
    });
}

// Checks `len` cells to the right from `column`: column 9 with length 2 covers columns 9 and 10.
// The checks are non-fatal, so one call reports each cell that differs.
void expectColours(const Screen& screen, int row, int column, int len, int fg, int bg,
                   bool blink = false) {
    for (int c = column; c < column + len; ++c) {
        const TextCell& cell = screen.cell(row, c);
        EXPECT_EQ(cell.fg, fg) << "row " << row << " column " << c;
        EXPECT_EQ(cell.bg, bg) << "row " << row << " column " << c;
        EXPECT_EQ(cell.blink, blink) << "row " << row << " column " << c;
    }
}

class ProGameMenuRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(ProGameMenuRefuses, KeyWithoutAGame) {
    TempDir games;
    ScreenRun fresh = proMenu(games, "");
    ScreenRun run = proMenu(games, GetParam());
    // A single Reject and no Leave: the menu refused the key and was still waiting when the script
    // ended.
    EXPECT_EQ(run.cues(), (Cues{"Reject"}));
    EXPECT_EQ(allCells(run.screen()), allCells(fresh.screen()));
}

INSTANTIATE_TEST_SUITE_P(Keys, ProGameMenuRefuses,
                         ::testing::Values("I", "i", "J", "Z", " ", "<ENTER>", "!", "<UP>", "<F1>",
                                           "<DEL>"),
                         test_support::TextParamName());

struct ProChoice {
    const char* keys;
    const char* file;
};
// GoogleTest finds this by argument-dependent lookup and prints the keys in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ProChoice& c, std::ostream* os) {
    *os << c.keys;
}

class ProGameMenuChooses : public ::testing::TestWithParam<ProChoice> {};

TEST_P(ProGameMenuChooses, LettersInEitherCase) {
    TempDir games;
    ScreenRun run = proMenu(games, GetParam().keys);
    EXPECT_EQ(cellText(run.screen(), 6, 16, 10), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProGameMenuChooses,
    ::testing::Values(ProChoice{"a", "PGAMEA.GAM"}, ProChoice{"A", "PGAMEA.GAM"},
                      ProChoice{"h", "PGAMEH.GAM"}, ProChoice{"E", "PGAMEE.GAM"},
                      ProChoice{"9", "PGAME9.GAM"}),
    [](const auto& param) { return test_support::nameOfText(param.param.keys); });

TEST(ProGameMenuHandOver, RowTextsReachTheHeaderAndTheResult) {
    TempDir games;
    // The only record is the end record, so the result is on the screen without a further key.
    games.write("PGAMEB.GAM", gameBytes({"9    "}));
    ScreenRun run = storedGame(games, "b");
    const ReplaySession& s = run.session();
    EXPECT_EQ(s.gameFileName, "PGAMEB.GAM");
    EXPECT_EQ(s.colourMarker, "(W)");
    EXPECT_EQ(s.opponentText, "Yasui Sanchi");
    EXPECT_EQ(s.dateText, " Nov 18, 1853");
    EXPECT_EQ(s.resultText, " White, +1 pt ");
    EXPECT_EQ(cellText(run.screen(), 11, 68, 11), "Shusaku (W)");
    EXPECT_EQ(cellText(run.screen(), 12, 72, 2), "vs");
    EXPECT_EQ(cellText(run.screen(), 13, 66, 12), "Yasui Sanchi");
    EXPECT_EQ(cellText(run.screen(), 14, 66, 13), " Nov 18, 1853");
    expectColours(run.screen(), 13, 66, 12, Green, Black);
    // The stored result begins with a blank and is printed from column 65 as it is.
    EXPECT_EQ(cellText(run.screen(), 20, 65, 14), " White, +1 pt ");

    // PGAME0.GAM is not written until later, so the session texts checked here do not depend on
    // the file.
    ScreenRun jigo = storedGame(games, "0");
    EXPECT_EQ(jigo.session().resultText, "     Jigo     ");
    EXPECT_EQ(jigo.session().gameFileName, "PGAME0.GAM");
    // The menu hands over the same row texts.
    games.write("PGAME0.GAM", gameBytes({"9    "}));
    ScreenRun menu = proMenu(games, "0");
    EXPECT_EQ(cellText(menu.screen(), 20, 65, 14), "     Jigo     ");
}

TEST(ProGameMenuHandOver, EscLeavesWithoutAReplay) {
    TempDir games;
    ScreenRun run = proMenu(games, "<ESC>");
    // Tells leaving by ESC apart from a run that stopped because its script was used up.
    EXPECT_FALSE(run.keysRanOut);
    EXPECT_EQ(run.cues(), (Cues{"Leave"}));
}

TEST(UserGameMenuScreen, SlotRecordedWithEmptyEntriesShowsAndHandsOverTheDefaults) {
    TempDir games;
    addUserGame(games, "", "", "", "", {"B0505", "9    "});
    ScreenRun menu = userMenu(games, "");
    EXPECT_EQ(cellText(menu.screen(), 9, 8, 30), " 1. Player #1   vs Player #2  ");
    // The three colour checks cover the 30 cells of the row without a gap: column 8, the "1." in 9
    // and 10, then 11 to 37.
    expectColours(menu.screen(), 9, 8, 1, Black, LightGrey);
    expectColours(menu.screen(), 9, 9, 2, Magenta, LightGrey);
    expectColours(menu.screen(), 9, 11, 27, Black, LightGrey);
    EXPECT_EQ(cellText(menu.screen(), 10, 24, 2), "  ");  // slot 2 is free: no "vs"
    // Foreground and background are the same, so nothing could be seen here whatever the cells
    // held.
    expectColours(menu.screen(), 10, 24, 2, LightGrey, LightGrey);

    // The key 1 opens the game at B0505; the + steps on to the end record, which brings up the
    // result.
    ScreenRun run = userMenu(games, "1+");
    EXPECT_EQ(cellText(run.screen(), 11, 68, 11), "Player #1  ");
    EXPECT_EQ(cellText(run.screen(), 12, 72, 2), "vs");
    EXPECT_EQ(cellText(run.screen(), 13, 68, 11), "Player #2  ");
    EXPECT_EQ(cellText(run.screen(), 14, 67, 13), "Date unknown ");
    EXPECT_EQ(cellText(run.screen(), 20, 65, 14), "Winner unknown");

    ScreenRun back = userMenu(games, "1+<ESC>");
    EXPECT_EQ(allCells(back.screen()), allCells(menu.screen()));
    // Accept comes from opening a game whose file exists, Leave from the ESC that returns to the
    // menu.
    EXPECT_EQ(back.cues(), (Cues{"Accept", "Leave"}));
}

struct SlotChoice {
    const char* key;
    int slot;
    const char* file;
};
void PrintTo(const SlotChoice& c, std::ostream* os) {
    *os << c.key;
}

class UserGameMenuChooses : public ::testing::TestWithParam<SlotChoice> {};

// Free slots are handed over like any other; without their file the missing-file screen
// names it.
TEST_P(UserGameMenuChooses, KeyPicksItsSlotAndFile) {
    TempDir games;
    ScreenRun run = userMenu(games, GetParam().key);
    EXPECT_EQ(cellText(run.screen(), 6, 16, 10), GetParam().file);
    // No Accept here: the slot's file is missing, so no replay begins.
    EXPECT_EQ(run.cues(), (Cues{"Leave"}));

    ScreenRun fresh = userMenu(games, "");
    // The extra key is used up by the missing-file screen, after which the menu must be drawn
    // exactly as before.
    ScreenRun after = userMenu(games, std::string(GetParam().key) + "x");
    EXPECT_EQ(allCells(after.screen()), allCells(fresh.screen()));
}

// Digits 1 to 9 pick the slots of that number, 0 picks slot 10 and A to D pick 11 to 14. The file
// name carries the same character in upper case, so B gives slot 12 and UGAMEB.GAM.
INSTANTIATE_TEST_SUITE_P(
    Keys, UserGameMenuChooses,
    ::testing::Values(SlotChoice{"1", 1, "UGAME1.GAM"}, SlotChoice{"9", 9, "UGAME9.GAM"},
                      SlotChoice{"0", 10, "UGAME0.GAM"}, SlotChoice{"a", 11, "UGAMEA.GAM"},
                      SlotChoice{"B", 12, "UGAMEB.GAM"}, SlotChoice{"d", 14, "UGAMED.GAM"}),
    [](const auto& param) { return test_support::nameOfText(param.param.key); });

class UserGameMenuRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(UserGameMenuRefuses, KeyWithoutASlot) {
    TempDir games;
    ScreenRun fresh = userMenu(games, "");
    ScreenRun run = userMenu(games, GetParam());
    EXPECT_EQ(run.cues(), (Cues{"Reject"}));
    EXPECT_EQ(allCells(run.screen()), allCells(fresh.screen()));
}

// D picks the last slot, 14, so E is the first letter to be refused.
INSTANTIATE_TEST_SUITE_P(Keys, UserGameMenuRefuses,
                         ::testing::Values("E", "e", "H", "Z", " ", "<ENTER>", "<UP>", "<F1>"),
                         test_support::TextParamName());

TEST(UserGameMenuHandOver, FreeSlotWithAGameFileIsReplayed) {
    TempDir games;
    games.write("UGAME3.GAM", gameBytes({"B0505", "W0606", "9    "}));
    ScreenRun run = userMenu(games, "3");
    // Graphics mode shows that the board came up rather than the text screen for a missing file.
    EXPECT_EQ(run.screen().mode(), VideoMode::Graphics);
    EXPECT_EQ(pointShows(run.screen().picture(), 5, 5), PointShows::BlackStone);
    // The slot's never-written texts show blank in the header.
    EXPECT_EQ(cellText(run.screen(), 11, 68, 11), std::string(11, '\0'));
    // The header prints "vs" even for a free slot, where the menu row leaves it out.
    EXPECT_EQ(cellText(run.screen(), 12, 72, 2), "vs");

    // The first ESC leaves the game for the menu and the second leaves the menu, hence two Leave
    // cues and no shortage of keys.
    ScreenRun left = userMenu(games, "3<ESC><ESC>");
    EXPECT_FALSE(left.keysRanOut);
    EXPECT_EQ(left.cues(), (Cues{"Accept", "Leave", "Leave"}));
}

}  // namespace
}  // namespace kifuban
