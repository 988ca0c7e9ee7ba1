// The headless runner's contract: arguments and exit statuses, where outputs go, the three
// snapshot files, barriers, virtual time and determinism. The program is run as a child
// process, exactly as scripts and acceptance checks run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/headless/runner.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::RunResult;
using test_support::TempDir;
using test_support::ToneLine;

// Enough ESCs to dismiss whatever opening screens there are, leave the main menu and pass
// the closing screen: any key dismisses an opening screen, and ESC ends the closing one.
constexpr const char* EndEverything = "<ESC><ESC><ESC><ESC><ESC><ESC>";

std::vector<ToneLine> tonesAt(const std::vector<ToneLine>& tones, double frequency) {
    std::vector<ToneLine> found;
    std::copy_if(tones.begin(), tones.end(), std::back_inserter(found),
                 [frequency](const ToneLine& t) { return t.frequency_hz == frequency; });
    return found;
}

TEST(HeadlessRunnerExit, ProgramEndGivesZeroAndFinalSnapshot) {
    TempDir games;
    const RunResult run = test_support::runHeadless(EndEverything, games.path());
    EXPECT_EQ(run.exitCode, headless::ExitEnded) << run.stderrText;
    EXPECT_TRUE(run.hasSnapshot("final"));
    EXPECT_TRUE(fs::exists(run.outDir / "tones.log"));
}

TEST(HeadlessRunnerExit, KeysRunningOutGiveThreeAndFinalSnapshot) {
    TempDir games;
    const RunResult run = test_support::runHeadless("", games.path());
    EXPECT_EQ(run.exitCode, headless::ExitKeysExhausted) << run.stderrText;
    EXPECT_TRUE(run.hasSnapshot("final"));
    EXPECT_EQ(run.stderrText, "");
}

TEST(HeadlessRunnerExit, ErrorStopGivesOneWithOneLineReportNamingTheFile) {
    TempDir games;
    // The index file cannot be opened when a folder has its name.
    fs::create_directory(games.path() / "UFILE.GAM");
    const RunResult run = test_support::runHeadless("<ENTER><ENTER><ENTER>", games.path());
    EXPECT_EQ(run.exitCode, headless::ExitError);
    EXPECT_TRUE(run.hasSnapshot("final"));
    EXPECT_NE(run.stderrText.find("UFILE.GAM"), std::string::npos) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
}

struct BadArguments {
    const char* label;
    std::vector<std::string> args;
};

void PrintTo(const BadArguments& bad, std::ostream* os) {
    *os << bad.label;
}

class HeadlessRunnerBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(HeadlessRunnerBadArguments, ExitTwoWithUsageLine) {
    TempDir games;
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "@dir")
            arg = games.path().string();
    }
    const RunResult run = test_support::runHeadlessArgs(args);
    EXPECT_EQ(run.exitCode, headless::ExitUsage);
    EXPECT_NE(run.stderrText.find("usage: kifuban-headless"), std::string::npos) << run.stderrText;
    // Nothing ran, so nothing was written into the games folder.
    EXPECT_TRUE(fs::is_empty(games.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessRunnerBadArguments,
    ::testing::Values(
        BadArguments{"NoKeys", {"--dir", "@dir"}},
        BadArguments{"UnknownOption", {"--dir", "@dir", "--keys", "x", "--fast"}},
        BadArguments{"MissingValue", {"--dir", "@dir", "--keys"}},
        BadArguments{"KeysTwice", {"--dir", "@dir", "--keys", "x", "--keys", "y"}},
        BadArguments{"MissingKeyFile", {"--dir", "@dir", "--keys-file", "/nonexistent/keys"}},
        BadArguments{"UnknownKeyName", {"--dir", "@dir", "--keys", "<F11>"}},
        BadArguments{"UnclosedToken", {"--dir", "@dir", "--keys", "ab<ESC"}},
        BadArguments{"BadPause", {"--dir", "@dir", "--keys", "<PAUSE:soon>"}},
        BadArguments{"SnapshotNameWithSlash", {"--dir", "@dir", "--keys", "<SNAP:../x>"}}),
    [](const ::testing::TestParamInfo<BadArguments>& param) { return param.param.label; });

TEST(HeadlessRunnerOutputs, OutIsResolvedFromTheStartingFolderNotFromDir) {
    TempDir games;
    TempDir out;
    // A relative OUT that only makes sense from the test's own working directory.
    const fs::path relativeOut = fs::relative(out.path(), fs::current_path());
    ASSERT_TRUE(relativeOut.is_relative());
    const RunResult run = test_support::runHeadlessArgs(
        {"--dir", games.path().string(), "--out", relativeOut.string(), "--keys", "<SNAP:here>"});
    EXPECT_EQ(run.exitCode, headless::ExitKeysExhausted) << run.stderrText;
    for (const char* file : {"here.png", "here.txt", "here.json", "final.json", "tones.log"}) {
        EXPECT_TRUE(fs::exists(out.path() / file)) << file;
        EXPECT_FALSE(fs::exists(games.path() / file)) << file;
    }
}

TEST(HeadlessRunnerOutputs, KeysFileIsReadLikeKeys) {
    TempDir games;
    TempDir scripts;
    const fs::path keys = scripts.write("keys.txt", "<SNAP:fromfile>\n");
    const RunResult run =
        test_support::runHeadlessArgs({"--dir", games.path().string(), "--out",
                                       scripts.path().string(), "--keys-file", keys.string()});
    EXPECT_EQ(run.exitCode, headless::ExitKeysExhausted) << run.stderrText;
    EXPECT_TRUE(fs::exists(scripts.path() / "fromfile.json"));
}

TEST(HeadlessRunnerSnapshots, JsonTxtAndPngDescribeTheSameScreen) {
    TempDir games;
    const RunResult run = test_support::runHeadless("<SNAP:s>", games.path());
    ASSERT_TRUE(run.hasSnapshot("s"));
    const test_support::Snapshot snap = run.snapshot("s");  // checks the json's shape
    ASSERT_EQ(snap.mode, "text80");
    EXPECT_GE(snap.cursorRow, 1);
    EXPECT_LE(snap.cursorRow, 25);

    // txt: 25 lines, each the UTF-8 form of the json's codes (NUL as a blank).
    const std::string text = run.text("s");
    std::string expected;
    for (const auto& row : snap.cells) {
        std::string codes;
        for (const auto& cell : row)
            codes.push_back(static_cast<char>(cell.code));
        expected += cp437ToUtf8(codes) + "\n";
    }
    EXPECT_EQ(text, expected);

    // png: 640 x 350, pixel values are colour numbers: every cell is its glyph in its
    // foreground on its background (blinking cells in their visible phase).
    const Picture picture = run.picture("s");
    ASSERT_FALSE(snap.cursorVisible);
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const auto& cell = snap.cell(row, col);
            const Glyph& glyph = cp437Glyphs()[static_cast<std::size_t>(cell.code)];
            for (int y = 0; y < CellHeight; ++y) {
                for (int x = 0; x < CellWidth; ++x) {
                    const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1u;
                    ASSERT_EQ(picture.at((col - 1) * CellWidth + x, (row - 1) * CellHeight + y),
                              on ? cell.fg : cell.bg)
                        << "row " << row << " col " << col << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(HeadlessRunnerSnapshots, JsonHasExactlyTheDocumentedShape) {
    TempDir games;
    const RunResult run = test_support::runHeadless("<SNAP:s>", games.path());
    const std::string json = test_support::readFile(run.outDir / "s.json");
    // The top of the document, verbatim.
    EXPECT_EQ(json.rfind("{\"mode\": \"text80\", \"cursor\": {\"row\": ", 0), 0u)
        << json.substr(0, 80);
    EXPECT_NE(json.find(", \"col\": "), std::string::npos);
    EXPECT_NE(json.find(", \"visible\": "), std::string::npos);
    EXPECT_NE(json.find("}, \"cells\": ["), std::string::npos);
    EXPECT_NO_THROW(test_support::parseSnapshotJson(json));
}

TEST(HeadlessRunnerTime, PauseLetsVirtualTimePassBeforeTheNextKey) {
    TempDir games;
    // Two refused keys a second apart: the second buzz starts exactly 1000 ms after the first,
    // since the first has long ended by then. The first pause lets the start-up cues end, so
    // that the first buzz starts as its key is read.
    const RunResult run = test_support::runHeadless(
        test_support::keysToMainMenu() + "<PAUSE:100>x<PAUSE:1000>x", games.path());
    const std::vector<ToneLine> buzzes = tonesAt(run.tones(), 100);
    ASSERT_EQ(buzzes.size(), 2u);
    EXPECT_NEAR(buzzes[1].start_ms - buzzes[0].start_ms, 1000.0, 0.002);
}

TEST(HeadlessRunnerTime, RunsAreDeterministic) {
    TempDir games;
    const char* keys = "x1<SNAP:a>y<PAUSE:123.5>z<SNAP:b>";
    const RunResult first = test_support::runHeadless(keys, games.path());
    const RunResult second = test_support::runHeadless(keys, games.path());
    ASSERT_EQ(first.exitCode, second.exitCode);
    EXPECT_EQ(first.toneLogText(), second.toneLogText());
    for (const char* name : {"a", "b", "final"}) {
        for (const char* ext : {".png", ".txt", ".json"}) {
            const std::string file = std::string(name) + ext;
            EXPECT_EQ(test_support::readFile(first.outDir / file),
                      test_support::readFile(second.outDir / file))
                << file;
        }
    }
}

}  // namespace
}  // namespace kifuban
