// An SGF file named on the headless program's command line: converted in memory, replayed
// straight after the opening screens with the user game header, then the main menu; nothing
// written in the games folder; a file that cannot be converted stops the program at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/user_index.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_tasks.h"
#include "tests/replay_fixtures.h"
#include "tests/support/public_records.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using namespace replay_test;
using test_support::keysToMainMenu;
using test_support::readFile;
using test_support::runHeadless;
using test_support::runHeadlessArgs;
using test_support::RunResult;

// Black takes White's corner stone with its third move; the names are longer than the
// header's fields.
constexpr char CaptureGame[] =
    "(;GM[1]FF[4]SZ[19]PB[Honinbo Shusaku]PW[Gennan Inseki]DT[1846-07-21]RE[B+2]"
    ";B[ba];W[aa];B[ab];W[dd])";

RunResult runWithGame(const fs::path& games, const std::string& keys, const fs::path& sgf) {
    auto out = std::make_shared<TempDir>();
    RunResult run = runHeadlessArgs(
        {"--dir", games.string(), "--out", out->path().string(), "--keys", keys, sgf.string()});
    run.keepOut = out;
    run.outDir = out->path();
    return run;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = readFile(e.path());
    return files;
}

TEST(OpenSgf, ReplaysTheGameAfterTheOpeningScreensAsAnImportedOneWouldBeReplayed) {
    TempDir games;
    const fs::path sgf = games.write("game.sgf", CaptureGame);
    const std::string steps = "<SNAP:first>+++<SNAP:last>+<SNAP:result><ESC><SNAP:after>";
    const RunResult opened = runWithGame(games.path(), keysToMainMenu() + steps, sgf);
    ASSERT_EQ(opened.exitCode, 3) << opened.stderrText;

    // The same game imported into a folder of its own and replayed from the user game menu.
    TempDir other;
    ASSERT_EQ(importConvertedGame(other.path().string(), convertSgfFile(sgf.string())), 1);
    const RunResult imported = runHeadless(keysToMainMenu() + "21" + steps, other.path());
    ASSERT_EQ(imported.exitCode, 3) << imported.stderrText;

    for (const char* name : {"first", "last", "result"}) {
        EXPECT_EQ(opened.snapshot(name).mode, "graphics") << name;
        EXPECT_TRUE(opened.picture(name) == imported.picture(name)) << name;
        EXPECT_EQ(opened.text(name), imported.text(name)) << name;
    }
    const std::string first = opened.text("first");
    EXPECT_NE(first.find("Honinbo Shu"), std::string::npos) << first;
    EXPECT_NE(first.find("Gennan Inse"), std::string::npos) << first;
    EXPECT_EQ(first.find("Honinbo Shus"), std::string::npos) << "cut to the field's width";
    EXPECT_NE(first.find(dateTextFromSgf("1846-07-21")), std::string::npos) << first;

    const Picture last = opened.picture("last");
    EXPECT_EQ(pointShows(last, 2, 1), PointShows::BlackStone);
    EXPECT_EQ(pointShows(last, 1, 1), PointShows::Empty);  // taken off by B[ab]
    EXPECT_EQ(pointShows(last, 1, 2), PointShows::BlackStone);
    EXPECT_EQ(pointShows(last, 4, 4), PointShows::WhiteStone);
    EXPECT_NE(opened.text("result").find(winnerTextFromSgf("B+2")), std::string::npos);
    // Leaving the replay leads to the main menu.
    EXPECT_NE(opened.text("after").find(" FUNCTION Number"), std::string::npos);
}

// The board and the CAPTURES panel, without the header and the panels beside them.
bool sameBoard(const Picture& a, const Picture& b) {
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool board = x <= 472 && y <= 343;
            const bool captures = x >= 505 && y <= 109;
            if ((board || captures) && a.at(x, y) != b.at(x, y))
                return false;
        }
    }
    return true;
}

TEST(OpenSgf, APublicRecordEndsOnTheBoardOfTheStoredGameMadeFromIt) {
    const fs::path record = test_support::publicRecordFolder() / "PGAME1.sgf";
    if (!fs::exists(record))
        GTEST_SKIP() << "the public game records are not at " << record.parent_path();
    const fs::path stored = fs::path(KIFUBAN_SOURCE_DIR) / "games" / "PGAME1.GAM";
    // One "+" per record reaches the result panel whatever the captures; the rest are refused.
    const std::string forward(fs::file_size(stored) / 7, '+');

    TempDir games;
    games.write("PGAME1.GAM", readFile(stored));
    const RunResult opened =
        runWithGame(games.path(), keysToMainMenu() + forward + "<SNAP:end>", record);
    ASSERT_EQ(opened.exitCode, 3) << opened.stderrText;
    const RunResult replayed =
        runHeadless(keysToMainMenu() + "11" + forward + "<SNAP:end>", games.path());
    ASSERT_EQ(replayed.exitCode, 3) << replayed.stderrText;

    ASSERT_NE(opened.text("end").find("-- Result --"), std::string::npos);
    ASSERT_NE(replayed.text("end").find("-- Result --"), std::string::npos);
    EXPECT_TRUE(sameBoard(opened.picture("end"), replayed.picture("end")));
}

TEST(OpenSgf, NothingIsWrittenInTheGamesFolder) {
    TempDir games;
    addUserGame(games, "Mine", "Yours", "Today", "Nobody", {"B0101", "9    "});
    const fs::path sgf = games.write("game.sgf", CaptureGame);
    const auto before = contents(games.path());
    const RunResult run =
        runWithGame(games.path(), keysToMainMenu() + "++++<ESC><SNAP:after>", sgf);
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    ASSERT_NE(run.text("after").find(" FUNCTION Number"), std::string::npos);
    EXPECT_EQ(contents(games.path()), before);
}

TEST(OpenSgf, AFileThatCannotBeConvertedStopsAtOnceWithTheConvertersLine) {
    struct Case {
        const char* what;
        const char* sgf;  // nullptr: no such file
    };
    const Case cases[] = {
        {"not SGF", "hello"},
        {"a small board", "(;GM[1]SZ[9];B[aa])"},
        {"White set up", "(;GM[1]AW[aa];B[bb])"},
        {"a stone on a stone", "(;GM[1];B[aa];W[aa])"},
        {"missing", nullptr},
    };
    for (const Case& c : cases) {
        TempDir games;
        const fs::path sgf = c.sgf ? games.write("bad.sgf", c.sgf) : games.path() / "none.sgf";
        const RunResult run = runWithGame(games.path(), keysToMainMenu() + "<SNAP:x>", sgf);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        // One line, naming the file as the converter does.
        EXPECT_EQ(run.stderrText.find(sgf.string()), 0u) << c.what << ": " << run.stderrText;
        ASSERT_FALSE(run.stderrText.empty()) << c.what;
        EXPECT_EQ(run.stderrText.find('\n'), run.stderrText.size() - 1) << run.stderrText;
        try {
            convertSgfFile(sgf.string());
            ADD_FAILURE() << c.what << " converts";
        } catch (const FatalError& e) {
            EXPECT_EQ(run.stderrText, std::string(e.what()) + "\n");
        }
        // Before anything ran: no snapshot, no tone log.
        EXPECT_TRUE(fs::is_empty(run.outDir)) << c.what;
        EXPECT_EQ(contents(games.path()).size(), c.sgf ? 1u : 0u) << c.what;
    }
}

// A game dropped on the window while the main menu is shown replays as one opened from the
// command line; one that cannot be converted is refused with RejectCue and the converter's
// line, and the menu stays as it was.
TEST(OpenSgf, AFileDroppedOnTheMainMenuReplaysAndABrokenOneIsRefused) {
    TempDir games;
    const fs::path sgf = games.write("game.sgf", CaptureGame);
    const fs::path broken = games.write("broken.sgf", "(;GM[1]SZ[19];B[zz");
    const RunResult dropped =
        runHeadless(keysToMainMenu() + "<SNAP:menu><DROP:" + broken.string() +
                        "><SNAP:refused><DROP:" + sgf.string() + "><SNAP:first>+++<SNAP:last>",
                    games.path());
    ASSERT_EQ(dropped.exitCode, 3) << dropped.stderrText;
    EXPECT_EQ(dropped.text("refused"), dropped.text("menu"));
    EXPECT_TRUE(dropped.picture("refused") == dropped.picture("menu"));
    EXPECT_NE(dropped.stderrText.find("broken.sgf:"), std::string::npos) << dropped.stderrText;

    const RunResult opened =
        runWithGame(games.path(), keysToMainMenu() + "<SNAP:first>+++<SNAP:last>", sgf);
    ASSERT_EQ(opened.exitCode, 3) << opened.stderrText;
    for (const char* name : {"first", "last"}) {
        EXPECT_EQ(dropped.snapshot(name).mode, "graphics") << name;
        EXPECT_TRUE(dropped.picture(name) == opened.picture(name)) << name;
        EXPECT_EQ(dropped.text(name), opened.text(name)) << name;
    }
    // A refusal's cue, between the menu's and the board's AcceptCue: 100 Hz first.
    bool rejected = false;
    for (const auto& tone : dropped.tones())
        rejected = rejected || tone.frequency_hz == 100;
    EXPECT_TRUE(rejected);
    // Nothing was written for either file.
    EXPECT_FALSE(fs::exists(games.path() / "UGAME1.GAM"));
    EXPECT_EQ(fs::file_size(games.path() / "UFILE.GAM"), 0u);
}

}  // namespace
}  // namespace kifuban
