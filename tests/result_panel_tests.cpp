// The result panel at the end of a replay: its texts and frame, the keys it refuses, and
// the game file closed before the leaving cue sounds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/game_board.h"
#include "frame/screens.h"
#include "platform/colours.h"
#include "platform/headless/key_script.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "replay/board_panels.h"
#include "replay/game_menus.h"
#include "replay/replay_engine.h"
#include "tests/replay_fixtures.h"

namespace kifuban {
namespace {

using namespace replay_test;
using Cues = std::vector<std::string>;

ScreenRun proMenu(const TempDir& games, std::string_view keys) {
    return runScreen(games, keys, [](Program& p) { ProGameMenu(p); });
}

TEST(ResultPanelScreen, ReplacesTheLegendWithTheResultInItsFrame) {
    TempDir games;
    games.write("PGAME1.GAM", gameBytes({"B0505", "9    "}));
    ScreenRun run = proMenu(games, "1+");
    const Screen& s = run.screen();
    ASSERT_EQ(s.mode(), VideoMode::Graphics);
    struct Text {
        int row, column;
        std::string text;
        int fg;
    };
    for (const Text& t :
         {Text{19, 66, "-- Result --", Magenta}, Text{20, 65, " White, +1 pt ", LightCyan},
          Text{22, 65, "Press ESC key", LightBlue}, Text{23, 65, "to continue....", LightBlue}}) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(cellText(s, t.row, t.column, static_cast<int>(t.text.size())), t.text);
        EXPECT_EQ(s.cell(t.row, t.column + 1).fg, t.fg);
    }
    const Picture& p = s.picture();
    // The legend and the move counter are gone: only black is left outside the new frame.
    for (auto [x, y] : {std::pair{639, 262}, {639, 326}, {505, 300}, {506, 325}}) {
        EXPECT_EQ(p.at(x, y), Black) << x << "," << y;  // the legend's frame
    }
    EXPECT_EQ(p.at(600, 14 * 16 + 7), Black);  // the "Next Move" row
    for (auto [x, y] : {std::pair{505, 247},
                        {630, 284},
                        {506, 248},
                        {629, 283},
                        {560, 247},
                        {560, 284},
                        {505, 265},
                        {630, 265}}) {
        EXPECT_EQ(p.at(x, y), Brown) << x << "," << y;
    }
    EXPECT_EQ(p.at(507, 249), Black);  // a frame two pixels thick, no more
    EXPECT_EQ(p.at(504, 246), Black);
}

TEST(ResultPanelScreen, RefusesEveryKeyButEscAndThenReturnsToTheMenu) {
    TempDir games;
    games.write("PGAME1.GAM", gameBytes({"9    "}));
    ScreenRun waiting = proMenu(games, "1x+-<UP><F1><ENTER>");
    EXPECT_EQ(waiting.cues(),
              (Cues{"Accept", "Reject", "Reject", "Reject", "Reject", "Reject", "Reject"}));
    EXPECT_EQ(waiting.screen().mode(), VideoMode::Graphics);
    EXPECT_TRUE(waiting.program().files.isOpen(file_number::GameReader));

    ScreenRun fresh = proMenu(games, "");
    ScreenRun back = proMenu(games, "1x<ESC>");
    EXPECT_EQ(back.cues(), (Cues{"Accept", "Reject", "Leave"}));
    EXPECT_EQ(allCells(back.screen()), allCells(fresh.screen()));
}

// A user game's result is its winner field, printed whole: the trailing blanks overwrite the
// legend's line under it in the cell grid, in the result's colour.
TEST(ResultPanelScreen, PrintsAUserGamesWinnerWithItsTrailingBlanks) {
    TempDir games;
    addUserGame(games, "Honda", "Ito", "May 1, 1990", "Black", {"B0505", "9    "});
    ScreenRun board = runScreen(games, "1", [](Program& p) {
        loadUserIndex(p.index, p.files);
        closeUserIndex(p.files);
        UserGameMenu(p);
    });
    ASSERT_EQ(board.screen().mode(), VideoMode::Graphics);
    ASSERT_NE(cellText(board.screen(), 20, 66, 14), std::string(14, ' '))
        << "the legend's line is where the result goes";

    ScreenRun run = runScreen(games, "1+", [](Program& p) {
        loadUserIndex(p.index, p.files);
        closeUserIndex(p.files);
        UserGameMenu(p);
    });
    EXPECT_EQ(cellText(run.screen(), 19, 66, 12), "-- Result --");
    EXPECT_EQ(cellText(run.screen(), 20, 65, 14), "Black         ");
    for (int column = 65; column <= 78; ++column)
        EXPECT_EQ(run.screen().cell(20, column).fg, LightCyan) << column;
}

// Notes, for every tone queued, whether the replay's game file was open at that moment.
class WatchingTones : public headless::HeadlessTones {
  public:
    explicit WatchingTones(const RecordFiles& files) : HeadlessTones(nullptr), files_(files) {}
    void tone(double frequency_hz, double duration_ticks) override {
        heard.push_back({frequency_hz, files_.isOpen(file_number::GameReader)});
        HeadlessTones::tone(frequency_hz, duration_ticks);
    }
    struct Heard {
        double frequency;
        bool fileOpen;
    };
    std::vector<Heard> heard;

  private:
    const RecordFiles& files_;
};

TEST(ResultPanelScreen, ClosesTheGameFileBeforeTheLeavingCue) {
    TempDir games;
    games.write("PGAME1.GAM", gameBytes({"9    "}));
    TempDir out;
    Screen screen;
    RecordFiles files(games.path());
    WatchingTones tones(files);
    headless::HeadlessKeyboard keyboard(headless::parseKeyScript("<ESC>"), screen, tones,
                                        out.path());
    Program program{screen, keyboard, tones, files};
    ReplaySession session(program.betweenGames);
    session.gameFileName = "PGAME1.GAM";
    session.resultText = " Black Resigns";
    prepareGameBoard(program, session);
    ASSERT_EQ(session.setupError, 0);
    drawReplayLegend(program, session);
    drawProHeader(program, session);
    runReplay(program, session);
    ASSERT_FALSE(tones.heard.empty());
    EXPECT_EQ(tones.heard.front().frequency, 570);  // the AcceptCue of the board
    int leaveTones = 0;
    for (const auto& h : tones.heard) {
        if (h.frequency == 540 || h.frequency == 510) {
            ++leaveTones;
            EXPECT_FALSE(h.fileOpen);
        }
    }
    EXPECT_EQ(leaveTones, 2);
    EXPECT_EQ(cellText(screen, 20, 65, 14), " Black Resigns");
}

}  // namespace
}  // namespace kifuban
