// The library list as the user meets it: pages and counts over real public records, a file
// that cannot be read, the search by player, the count while a large library is read, and a
// game picked from the list replaying exactly as the same game opened on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/stop.h"
#include "programs/open_library.h"
#include "programs/open_sgf.h"
#include "records/whole_file.h"
#include "replay/library_menu.h"
#include "sgf/sgf_library.h"
#include "support/headless_run.h"
#include "support/public_records.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::HeadlessProgram;
using test_support::keysToMainMenu;
using test_support::readFile;
using test_support::RunResult;
using test_support::Snapshot;
using test_support::TempDir;

// The list run in process on `path` with these keys; the snapshots go to the program's folder.
struct ListRun {
    explicit ListRun(const fs::path& path, const std::string& keys) : headless(keys) {
        library = openLibrary(path);
        try {
            LibraryMenu(headless.program(), *library);
            ended = true;
        } catch (const InputExhausted&) {
        }
    }
    std::vector<std::string> rows(const std::string& snap) const {
        std::vector<std::string> lines;
        std::string text = readFile(headless.outDir() / (snap + ".txt"));
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        return lines;
    }
    // Row r (from 1) of a snapshot, without the blanks and blocks around it.
    std::string row(const std::string& snap, int r) const {
        std::string line = rows(snap).at(static_cast<std::size_t>(r - 1));
        const std::string block = "\xE2\x96\x88";  // the full block in UTF-8
        for (std::size_t at; (at = line.find(block)) != std::string::npos;)
            line.replace(at, block.size(), " ");
        const auto first = line.find_first_not_of(' ');
        const auto last = line.find_last_not_of(' ');
        return first == std::string::npos ? "" : line.substr(first, last - first + 1);
    }
    // The 14 list rows of a snapshot, trimmed; empty ones left out.
    std::vector<std::string> lines(const std::string& snap) const {
        std::vector<std::string> out;
        for (int r = 6; r < 6 + LibraryPageLines; ++r) {
            if (!row(snap, r).empty())
                out.push_back(row(snap, r));
        }
        return out;
    }
    Snapshot snapshot(const std::string& snap) const {
        return test_support::parseSnapshotJson(readFile(headless.outDir() / (snap + ".json")));
    }
    HeadlessProgram headless;
    std::unique_ptr<GameLibrary> library;
    bool ended = false;
};

std::string collectionOf(int games, const std::string& prefix = "Black") {
    std::string text;
    for (int k = 1; k <= games; ++k) {
        text += "(;GM[1]PB[" + prefix + " " + std::to_string(k) + "]PW[White " + std::to_string(k) +
                "]DT[2024-01-02]RE[W+R];B[pd];W[dp])\n";
    }
    return text;
}

// A folder of the 18 public records and one broken file, sorted by name: the broken one last.
class PublicLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path records = test_support::publicRecordFolder();
        if (!fs::is_directory(records))
            GTEST_SKIP() << "no public records in " << records;
        for (const std::string& name : sgfFilesInFolder(records))
            fs::copy_file(records / name, dir.path() / name);
        dir.write("ZZ-broken.sgf", "(;GM[1]SZ[13];B[aa])");
    }
    TempDir dir;
};

// Every game once, in order, over two pages; the foot counts readable games only.
TEST_F(PublicLibrary, EveryGameOnceInOrderWithPagesAndCounts) {
    ListRun run(dir.path(),
                "<SNAP:p1><PGDN><SNAP:p2><PGDN><SNAP:p2b><HOME><SNAP:home><END>"
                "<SNAP:end><LEFT><SNAP:left><RIGHT><SNAP:right><PGUP><ESC>");
    ASSERT_TRUE(run.ended);
    std::vector<std::string> expected;
    for (const std::string& name : sgfFilesInFolder(dir.path())) {
        if (name == "ZZ-broken.sgf")
            continue;
        const IndexRecord& h = openSgfFile((dir.path() / name).string()).game.header;
        expected.push_back(cp437ToUtf8(h.player1 + " vs " + h.player2 + "  " + h.date));
    }
    std::vector<std::string> shown;
    for (const char* snap : {"p1", "p2"}) {
        for (const std::string& line : run.lines(snap))
            shown.push_back(line);
    }
    ASSERT_EQ(shown.size(), 19U);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const std::string key(1, slotKey(static_cast<int>(k % LibraryPageLines) + 1));
        EXPECT_EQ(shown[k].substr(0, 3 + expected[k].size()), key + ". " + expected[k]);
    }
    EXPECT_EQ(shown[18].substr(0, 3), "5. ");
    EXPECT_NE(shown[18].find("ZZ-broken.sgf"), std::string::npos);
    EXPECT_NE(shown[18].find("ZZ-broken.sgf: board size SZ[13]: only 19 x 19"), std::string::npos);
    EXPECT_EQ(run.row("p1", 24), "Page 1 of 2, 18 games");
    EXPECT_EQ(run.row("p2", 24), "Page 2 of 2, 18 games");
    EXPECT_EQ(run.lines("p2b"), run.lines("p2"));  // PgDn on the last page changes nothing
    EXPECT_EQ(run.lines("home"), run.lines("p1"));
    EXPECT_EQ(run.lines("end"), run.lines("p2"));
    EXPECT_EQ(run.lines("left"), run.lines("p1"));
    EXPECT_EQ(run.lines("right"), run.lines("p2"));
    // The user game menu's look: its title row colours, frame and prompt.
    const Snapshot p1 = run.snapshot("p1");
    EXPECT_EQ(p1.mode, "text80");
    EXPECT_EQ(p1.text(21, 31, 17), " SELECTION Number");
    EXPECT_EQ(p1.text(23, 24, 33), " Press ESC to exit this function ");
    EXPECT_EQ(p1.cell(2, 3), (test_support::SnapCell{219, 8, 0, false}));
    EXPECT_EQ(p1.cell(6, 11).fg, 5);  // the key label in magenta
    EXPECT_EQ(p1.cell(6, 11).bg, 7);  // on the light-grey bar
}

TEST_F(PublicLibrary, ABrokenFilesKeyBuzzesAndShowsTheReasonAndTheRestStillWorks) {
    ListRun run(dir.path(), "<PGDN><SNAP:before>5<SNAP:reason>6<SNAP:nothing>1<SNAP:game><ESC>");
    const auto tones = run.headless.toneLines();
    EXPECT_EQ(run.row("before", 25), "PgDn PgUp Home End = pages   / = search by player");
    EXPECT_EQ(run.row("reason", 25),
              "ZZ-broken.sgf: board size SZ[13]: only 19 x 19 games can be stored");
    EXPECT_EQ(run.snapshot("reason").cell(25, 2).fg, 12);
    // A key past the last line is refused too, and the reason goes.
    EXPECT_EQ(run.row("nothing", 25), "PgDn PgUp Home End = pages   / = search by player");
    int buzzes = 0;
    for (const auto& t : tones)
        buzzes += t.frequency_hz == 37 ? 1 : 0;
    EXPECT_EQ(buzzes, 2);
    EXPECT_EQ(run.snapshot("game").mode, "graphics");
}

// The same game from the list and opened on its own: the same screens at every step, and
// ESC brings the list back at the same page with the game marked.
TEST_F(PublicLibrary, AGamePickedFromTheListReplaysAsTheSameGameOpenedOnItsOwn) {
    const std::string steps = "<SNAP:s1>++++<SNAP:s2>-<SNAP:s3>";
    const TempDir games;
    auto run = [&](const fs::path& path, const std::string& keys) {
        auto out = std::make_shared<TempDir>();
        RunResult r =
            test_support::runHeadlessArgs({"--dir", games.path().string(), "--out",
                                           out->path().string(), "--keys", keys, path.string()});
        r.keepOut = out;
        r.outDir = out->path();
        return r;
    };
    // PGAMEG.sgf is the third game on page 2.
    const RunResult listed =
        run(dir.path(), keysToMainMenu() + "<PGDN>3" + steps + "<ESC><SNAP:back><ESC><SNAP:menu>");
    const RunResult alone = run(dir.path() / "PGAMEG.sgf", keysToMainMenu() + steps);
    ASSERT_EQ(listed.exitCode, 3) << listed.stderrText;
    ASSERT_EQ(alone.exitCode, 3) << alone.stderrText;
    for (const std::string snap : {"s1", "s2", "s3"}) {
        EXPECT_EQ(listed.text(snap), alone.text(snap)) << snap;
        EXPECT_TRUE(listed.picture(snap) == alone.picture(snap)) << snap;
    }
    const Snapshot back = listed.snapshot("back");
    EXPECT_NE(listed.text("back").find("Page 2 of 2, 18 games"), std::string::npos);
    EXPECT_EQ(back.cell(8, 13).bg, 3);  // the third line's bar is cyan
    EXPECT_EQ(back.cell(7, 13).bg, 7);  // the others light grey
    EXPECT_EQ(back.cell(9, 13).bg, 7);
    // ESC on the list goes on to the main menu.
    EXPECT_NE(listed.text("menu").find("FUNCTION Number"), std::string::npos);
}

// Names and queries: case and accents do not matter, any of the file's texts counts.
TEST(LibrarySearch, FindsExactlyTheGamesWhosePlayersHoldTheText) {
    const TempDir dir;
    const char* names[][2] = {
        {"\xC5\x8Cta Y\xC5\xAB\x7A\xC5\x8D", "Honinbo Shusaku"},  // Ōta Yūzō
        {"OTA Yuzo", "Yasui Sanchi"},
        {"M\xC3\xBCller", "Gro\xC3\x9F"},                                // Müller, Groß
        {"Mueller", "Cho Chikun \xE8\xB6\x99\xE6\xB2\xBB\xE5\x8B\xB2"},  // 趙治勲
        {"Shusai", "Honinbo Shuho"},
    };
    std::string text;
    for (const auto& pair : names) {
        text += std::string("(;GM[1]CA[UTF-8]PB[") + pair[0] + "]PW[" + pair[1] + "];B[pd])\n";
    }
    const fs::path file = dir.write("names.sgf", text);
    struct Query {
        const char* typed;  // as keys: UTF-8 typed in code page 437
        std::size_t games;
    };
    const Query queries[] = {{"ota", 2},      {"OTA yu", 2},      {"m\xC3\xBCller", 1},  // müller
                             {"muller", 1},   {"gross", 1},       {"\xC3\x9F", 1},       // ß
                             {"\xC3\xBC", 5},  // ü: any "u"
                             {"shu", 2},      {"honinbo shu", 2}, {"chikun", 1},        {"zz", 0},
                             {"", 5}};
    std::string keys;
    for (std::size_t k = 0; k < std::size(queries); ++k)
        keys += std::string("/") + queries[k].typed + "<ENTER><SNAP:q" + std::to_string(k) + ">";
    ListRun run(file, keys + "/<ESC><ENTER><SNAP:cleared>");
    for (std::size_t k = 0; k < std::size(queries); ++k) {
        const std::string snap = "q" + std::to_string(k);
        const std::size_t n = queries[k].games;
        EXPECT_EQ(run.lines(snap).size(), n) << queries[k].typed;
        std::string foot = "Page 1 of 1, " + std::to_string(n) + (n == 1 ? " game" : " games");
        if (*queries[k].typed != '\0')
            foot += "   Players holding \"" + std::string(queries[k].typed) + "\"";
        EXPECT_EQ(run.row(snap, 24), foot) << queries[k].typed;
    }
    EXPECT_EQ(run.lines("q3").front().substr(0, 10), "1. M\xC3\xBCller");
    EXPECT_EQ(run.row("cleared", 24), "Page 1 of 1, 5 games");
}

// A library larger than one step of reading: the first page shows at once, and the foot
// counts up while the rest is read between keys; keys are answered meanwhile.
TEST(LibraryReading, TheFootCountsWhileTheLibraryIsRead) {
    const TempDir dir;
    const fs::path file = dir.write("big.sgf", collectionOf(300));
    ListRun run(file, "<SNAP:a><SNAP:b><PGDN><SNAP:c><PAUSE:1><PAUSE:1><PAUSE:1><SNAP:done>");
    EXPECT_EQ(run.lines("a").front(),
              "1. Black 1     vs White 1      Jan 2, 2024    Black Resigns");
    const std::string a = run.row("a", 25);
    const std::string b = run.row("b", 25);
    EXPECT_EQ(a.rfind("Reading the library ... ", 0), 0U) << a;
    EXPECT_EQ(b.rfind("Reading the library ... ", 0), 0U) << b;
    EXPECT_LT(std::stoi(a.substr(24)), std::stoi(b.substr(24)));
    EXPECT_EQ(run.lines("c").front().substr(0, 12), "1. Black 15 ");
    EXPECT_EQ(run.row("done", 24), "Page 2 of 22, 300 games");
    EXPECT_EQ(run.row("done", 25), "PgDn PgUp Home End = pages   / = search by player");
}

TEST(LibraryPaths, FoldersAndCollectionsOpenTheListAndSingleGamesDoNot) {
    const TempDir dir;
    const fs::path collection = dir.write("two.sgf", collectionOf(2));
    const fs::path single = dir.write("one.sgf", collectionOf(1));
    const fs::path broken = dir.write("bad.sgf", "no game");
    EXPECT_TRUE(opensALibrary(dir.path()));
    EXPECT_TRUE(opensALibrary(collection));
    EXPECT_FALSE(opensALibrary(single));
    EXPECT_FALSE(opensALibrary(broken));
    EXPECT_FALSE(opensALibrary(dir.path() / "missing.sgf"));
    EXPECT_EQ(groupedNumber(8231), "8,231");
    EXPECT_EQ(groupedNumber(412), "412");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

}  // namespace
}  // namespace kifuban

namespace kifuban {
namespace {

// A folder dropped on the main menu shows its list; ESC there goes back to the main menu.
TEST(LibraryPaths, AFolderDroppedOnTheMainMenuShowsItsList) {
    const TempDir games;
    const TempDir library;
    library.write("two.sgf", collectionOf(2, "Dropped"));
    const RunResult run = test_support::runHeadless(
        keysToMainMenu() + "<DROP:" + library.path().string() + "><SNAP:list><ESC><SNAP:menu>",
        games.path());
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    EXPECT_NE(run.text("list").find("1. Dropped 1"), std::string::npos) << run.text("list");
    EXPECT_NE(run.text("list").find("Page 1 of 1, 2 games"), std::string::npos);
    EXPECT_NE(run.text("menu").find("FUNCTION Number"), std::string::npos);
}

}  // namespace
}  // namespace kifuban
