// kifuban-sgf as its users meet it: convert, import, export and check, their messages and
// exit statuses, and that a failing command leaves every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/file_faults.h"
#include "platform/whole_file.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_tasks.h"
#include "support/headless_run.h"
#include "support/public_records.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::publicRecordFolder;
using test_support::readFile;
using test_support::TempDir;

using ToolRun = test_support::SgfCommandRun;

// Runs one kifuban-sgf command line; the first argument is the command name. The exit status and
// both output streams come back in the result, so a test can compare messages exactly. The status
// is 0 for success, 1 when an input or output is refused, and 2 for wrong arguments.
ToolRun tool(const std::vector<std::string>& args) {
    return test_support::runSgf(args);
}

// Builds the exact bytes of a move file: CR LF follows each record, the last one included.
// lines({"B0101", "99   "}) is 14 bytes, two records of five characters with two line-end bytes
// each. The end record needs its three trailing spaces to reach that length.
std::string lines(std::initializer_list<const char*> records) {
    std::string out;
    for (const char* r : records)
        out += std::string(r) + "\r\n";
    return out;
}

// Counts newline characters, so text after the last newline is not counted. A test that expects 1
// therefore also demands that the message ends its line.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n' ? 1 : 0;
    return n;
}

// The names in a folder, sorted.
std::vector<std::string> fileNames(const fs::path& folder) {
    std::vector<std::string> names;
    // The iterator gives names in no fixed order, so they must be sorted before a comparison with
    // a written list. It does not descend, but a subfolder's own name would be in the result.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Black's first stone in the corner is taken by White's second move.
constexpr char CornerCapture[] = "(;PB[Ann Black]PW[Bob White];B[aa];W[ba];B[pd];W[ab];B[dp])";

TEST(RecordSummary, CountsInTheSingularForOne) {
    // The summary is asked for by kind alone, so the records share one dummy point. The end record
    // '9' is passed in as well and must not be counted as a move.
    const auto record = [](char kind) { return MoveRecord{kind, {'0', '1'}, {'0', '1'}}; };
    EXPECT_EQ(recordSummary({record('H'), record('B'), record('E'), record('9')}),
              "1 move, 1 stone taken off, 1 handicap stone");
    EXPECT_EQ(recordSummary({record('H'), record('H'), record('W'), record('B'), record('E'),
                             record('E'), record('9')}),
              "2 moves, 2 stones taken off, 2 handicap stones");
    // Without handicap stones their part is left out altogether, while moves and stones taken off
    // are still given as zero, in the plural.
    EXPECT_EQ(recordSummary({record('9')}), "0 moves, 0 stones taken off");
}

// googletest makes a new fixture object for each test, so each starts with its own folder and none
// sees the files of another. Tests that need a particular set of files in a folder depend on this.
class SgfTool : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, std::string_view bytes) const {
        return dir.write(name, bytes);
    }
    // Gives a name's full path without touching the disk, so it serves equally for outputs that
    // must not exist yet and for inputs that are meant to be missing.
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    TempDir dir;
};

// The letters become two-digit numbers, column first: pd is column 16, row 4, so B1604. White's
// stones at 0201 and 0102 fill the last liberties of Black's corner stone; its E0101 must stand
// directly after W0102, the move that takes it, and before Black's next move.
TEST_F(SgfTool, ConvertWritesMovesCapturesAndTheEndRecord) {
    const fs::path sgf = write("game.sgf", CornerCapture);
    const ToolRun run = tool({"convert", sgf.string(), "-o", path("OUT.GAM")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(path("OUT.GAM")),
              lines({"B0101", "W0201", "B1604", "W0102", "E0101", "B0416", "99   "}));
}

TEST_F(SgfTool, ConvertPutsHandicapStonesFirstAndSkipsPassesWithAWarning) {
    const fs::path sgf = write("h.sgf", "(;HA[2]AB[pd][dp]PL[W];W[pp];B[];W[dd])");
    const ToolRun run = tool({"convert", sgf.string(), "-o", path("H.GAM")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The handicap stones keep the order of the AB values. A pass has no record of its own, so
    // White's two moves stand next to each other in the file.
    EXPECT_EQ(readFile(path("H.GAM")), lines({"H1604", "H0416", "W1616", "W0404", "99   "}));
    // Column 31 is the opening bracket of the empty value in B[], counted from 1. The warning goes
    // to the error stream and leaves the status at 0.
    EXPECT_NE(run.err.find(sgf.string() + ":1:31: warning: Black passes"), std::string::npos)
        << run.err;
}

// Small hand-written games through `convert`: the records, and a part of each warning.
struct ConvertCase {
    // The label becomes part of the test's name through the generator at the end of the
    // instantiation, so it must be made of letters and digits and differ from the other labels of
    // the suite.
    const char* label;
    const char* sgf;
    std::string records;
    // One entry for each line expected on the error stream. The texts are searched for in the
    // whole output, so their order here does not matter, but their number does.
    std::vector<std::string> warnings;
};

// ctest lists each case by its label.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.label;
}

// The parameter is the whole state of a case. The suite does not derive from SgfTool, so the test
// body makes its own temporary folder.
class ConvertFixtures : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertFixtures, GiveTheseRecordsAndWarnings) {
    const ConvertCase& c = GetParam();
    const TempDir dir;
    const fs::path sgf = dir.write("game.sgf", c.sgf);
    const fs::path out = dir.path() / "OUT.GAM";
    const ToolRun run = tool({"convert", sgf.string(), "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out), c.records);
    // Comparing the number of lines as well catches a warning that no case expects; the search
    // below would pass over it.
    EXPECT_EQ(lineCount(run.err), static_cast<int>(c.warnings.size())) << run.err;
    for (const std::string& warning : c.warnings) {
        EXPECT_NE(run.err.find(": warning: " + warning), std::string::npos) << run.err;
    }
    // What convert writes must also satisfy check, which replays the captures. This holds for the
    // suicide too, since its E record takes off the stone just played.
    EXPECT_EQ(tool({"check", out.string()}).status, 0);
}

// In the ko, Black at 0302 takes 0202, and White's answer at 0202 takes 0302, so an E record
// follows both moves. In TwoStringsAtOnce, 0201 was the last liberty of two separate White stones,
// which gives two E records after one move. In Suicide, Black at 0101 has White on both sides and
// captures nothing, so the E record names Black's own stone. In the last case the first game and
// its first variation are kept, and the rest is reported in two warnings.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFixtures,
    ::testing::Values(
        // Black takes the ko at cb, White takes back at once.
        ConvertCase{"KoCaptureAndRecapture",
                    "(;B[ba];W[ca];B[ab];W[bb];B[bc];W[db];B[jj];W[cc];B[cb];W[bb])",
                    lines({"B0201", "W0301", "B0102", "W0202", "B0203", "W0402", "B1010", "W0303",
                           "B0302", "E0202", "W0202", "E0302", "99   "}),
                    {}},
        ConvertCase{"TwoStringsAtOnce",
                    "(;B[ab];W[aa];B[cb];W[ca];B[da];W[jj];B[ba])",
                    lines({"B0102", "W0101", "B0302", "W0301", "B0401", "W1010", "B0201", "E0101",
                           "E0301", "99   "}),
                    {}},
        ConvertCase{"Suicide",
                    "(;B[jj];W[ba];B[kk];W[ab];B[aa])",
                    lines({"B1010", "W0201", "B1111", "W0102", "B0101", "E0101", "99   "}),
                    {"move 5 (Black at aa) is a suicide"}},
        ConvertCase{"VariationsInACollection",
                    "(;B[pd](;W[dp])(;W[dd]))\n(;B[aa])",
                    lines({"B1604", "W0416", "99   "}),
                    {"the file holds 2 games", "the game has variations"}}),
    [](const ::testing::TestParamInfo<ConvertCase>& param) { return param.param.label; });

TEST_F(SgfTool, AFailedConvertIsOneLineWithFileLineAndColumnAndWritesNothing) {
    struct Case {
        std::string sgf;
        const char* place;  // ":line:column"
    };
    using namespace std::string_literals;
    // The start of a program file: a "(;" among its bytes would open what looks like a game,
    // but the bytes before it say that this is no SGF file at all.
    const std::string binary =
        "\x7f"
        "ELF\x02\x01\x01\0\0\0(;\x03\xc8\xff"s;
    // A fault in a value is placed at its opening bracket: in ";W[pd]" on the second line that is
    // column 3, and in "(;SZ[9]" it is column 5. A property that is refused as a whole is placed
    // at its name instead, as with AW at column 9 or 3. The binary input has no place, because it
    // is refused before anything in it counts as a game.
    const Case cases[] = {{"(;B[pd]\n;W[pd])", ":2:3"},       // occupied point
                          {"(;B[pd]\n;W[dp\n", ":2:3"},       // unclosed value
                          {"(;SZ[9];B[cc])", ":1:5"},         // small board
                          {"(;FF[4]SZ[13];B[cc])", ":1:10"},  // another small board
                          {"(;B[pd];AW[dd];W[dp])", ":1:9"},  // white set-up stones later on
                          {"(;AW[dd]AB[pp];B[dp])", ":1:3"},  // white set-up stones in the root
                          {"(;B[pd]\n;W[dz])", ":2:3"},       // bad coordinate
                          {"", ":1:1"},                       // empty file
                          {binary, ""}};
    for (const Case& c : cases) {
        const fs::path sgf = write("bad.sgf", c.sgf);
        // Written anew for each case, so that the check after the inner loop speaks of this case
        // alone. Together the two outputs cover a target that is not there and one that already
        // holds something.
        write("KEEP.GAM", "old");
        for (const std::string& out : {path("NEW.GAM"), path("KEEP.GAM")}) {
            const ToolRun run = tool({"convert", sgf.string(), "-o", out});
            EXPECT_EQ(run.status, 1) << c.sgf;
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
            // rfind with start position 0 can match only at the beginning, so a result of 0 means
            // that the message starts with this text. The same idiom is used for prefixes
            // throughout these tests.
            EXPECT_EQ(run.err.rfind(sgf.string() + c.place + ": ", 0), 0U) << run.err;
            if (c.sgf == binary) {
                // The prefix test alone would also accept a message with a line and column here,
                // because the place of this case is empty. The exact comparison rules that out.
                EXPECT_EQ(run.err, sgf.string() + ": not an SGF file\n");
            }
        }
        EXPECT_FALSE(fs::exists(path("NEW.GAM"))) << c.sgf;
        EXPECT_EQ(readFile(path("KEEP.GAM")), "old") << c.sgf;
    }
    // An input that is missing is a failed command with status 1, not a wrong argument, and its
    // message has no line or column since nothing was read.
    const ToolRun missing = tool({"convert", path("none.sgf"), "-o", path("NEW.GAM")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind(path("none.sgf") + ": cannot read", 0), 0U) << missing.err;
    EXPECT_FALSE(fs::exists(path("NEW.GAM")));
}

TEST_F(SgfTool, AFolderIsNeitherReadNorWrittenAsAFile) {
    const fs::path sgf = write("game.sgf", CornerCapture);
    fs::create_directory(path("folder"));
    const ToolRun in = tool({"convert", path("folder"), "-o", path("NEW.GAM")});
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.err, path("folder") + ": cannot read: Is a directory\n");
    EXPECT_FALSE(fs::exists(path("NEW.GAM")));
    // The trailing slash is a case of its own: the path then has no file name at its end, yet the
    // refusal must have the same wording and repeat the path as it was given.
    for (const std::string& out : {path("folder"), path("folder") + "/"}) {
        const ToolRun run = tool({"convert", sgf.string(), "-o", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, out + ": cannot write: Is a directory\n");
        // The folder must stay empty, so a refused write may not leave a temporary file in it
        // either.
        EXPECT_TRUE(fs::is_empty(path("folder")));
    }
    const ToolRun check = tool({"check", path("folder")});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, path("folder") + ": cannot read: Is a directory\n");
}

TEST_F(SgfTool, EveryCommandHasHelpAndRefusesBadArguments) {
    for (const char* command : {"convert", "import", "export", "check"}) {
        // Help goes to the standard output with status 0. An unknown option after the same command
        // gives status 2, which scripts can tell from the 1 of a file that was refused.
        const ToolRun help = tool({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("usage: kifuban-sgf ") + command, 0), 0U) << help.out;
        EXPECT_EQ(tool({command, "--frobnicate", "x"}).status, 2) << command;
    }
    // Each input's size limit, as the readers apply it.
    for (const auto& [command, limit] :
         {std::pair{"convert", SgfFileLimit}, std::pair{"import", SgfFileLimit},
          std::pair{"export", GameFileLimit}, std::pair{"check", GameFileLimit}}) {
        // The shift by 20 turns bytes into whole MiB; 4194304 would become 4. The expected text
        // comes from the constants, so the help must follow when a limit changes. The braced list
        // of pairs compiles only while both limits have the same type.
        EXPECT_NE(tool({command, "--help"}).out.find(std::to_string(limit >> 20) + " MiB"),
                  std::string::npos)
            << command;
    }
    EXPECT_EQ(tool({"--help"}).status, 0);
    // No command at all and an unknown command count as wrong arguments, while --help alone is a
    // success.
    EXPECT_EQ(tool({}).status, 2);
    EXPECT_EQ(tool({"frobnicate"}).status, 2);
    // No game.sgf is made for this test. Status 2 instead of 1 shows that the arguments are judged
    // before the input is opened.
    EXPECT_EQ(tool({"convert", "game.sgf"}).status, 2);  // no -o
    EXPECT_EQ(tool({"convert", "game.sgf", "-o"}).status, 2);
}

// --- several files at once ------------------------------------------------------------------

TEST_F(SgfTool, ConvertIntoAFolderNamesEachGameAfterItsFileAndGoesOnPastRefusals) {
    // The five inputs give three written games and two refusals. The refused ones stand second and
    // fourth, so the files after them prove that the run goes on.
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    fs::create_directories(dir.path() / "sub");
    fs::create_directories(dir.path() / "other");
    const fs::path first = write("a.sgf", CornerCapture);
    const fs::path bad = write("bad.sgf", "(;B[pd];W[pd])");
    // The ending is taken off whatever its case, so c.SGF gives c.GAM, and the file without an
    // ending below simply gets .GAM added.
    const fs::path third = write("sub/c.SGF", "(;B[aa])");
    const fs::path same = write("other/a.sgf", "(;B[bb])");  // a second a.GAM
    const fs::path plain = write("plain", "(;W[cc])");
    const ToolRun run = tool({"convert", "-d", out.string(), first.string(), bad.string(),
                              third.string(), same.string(), plain.string()});
    // One refused file is enough for status 1, even though the other games were written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lineCount(run.err), 2) << run.err;
    EXPECT_EQ(run.err.rfind(bad.string() + ":1:10: ", 0), 0U) << run.err;
    // Two inputs with the same stem would share one output. The first in the argument order keeps
    // it, and the message names both the output and the input it belongs to.
    EXPECT_NE(run.err.find(same.string() + ": not written: " + (out / "a.GAM").string() +
                           " is the output of " + first.string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(lineCount(run.out), 3) << run.out;
    // These are still the records of the first a.sgf; the second would have left B0202 here.
    EXPECT_EQ(readFile(out / "a.GAM"),
              lines({"B0101", "W0201", "B1604", "W0102", "E0101", "B0416", "99   "}));
    EXPECT_EQ(readFile(out / "c.GAM"), lines({"B0101", "99   "}));
    EXPECT_EQ(readFile(out / "plain.GAM"), lines({"W0303", "99   "}));
    // The exact list shows that neither refused input left a file, partial or temporary, in the
    // folder.
    EXPECT_EQ(fileNames(out), (std::vector<std::string>{"a.GAM", "c.GAM", "plain.GAM"}));
    // All of them good: status 0.
    EXPECT_EQ(tool({"convert", "-d", out.string(), third.string()}).status, 0);
}

TEST_F(SgfTool, SeveralFilesNeedAFolderThatIsThere) {
    const fs::path sgf = write("a.sgf", CornerCapture);
    const std::string a = sgf.string();
    // Wrong combinations, each with status 2: several inputs with a single -o, -d together with
    // -o, -d without an input, several exports without a folder, and an import of nothing. The
    // .GAM files named here do not exist, so a command that opened them first would answer with 1.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", a, a, "-o", path("X.GAM")},
          std::vector<std::string>{"convert", "-d", path("."), "-o", path("X.GAM"), a},
          std::vector<std::string>{"convert", "-d", path(".")},
          std::vector<std::string>{"export", path("A.GAM"), path("B.GAM")},
          std::vector<std::string>{"export", "-d", path(".")},
          std::vector<std::string>{"import"}}) {
        EXPECT_EQ(tool(args).status, 2) << args[0] << " " << args.size();
    }
    // The folder given with -d is not created when it is missing. It is checked before any game is
    // converted, so there is one message for the folder and none for the games.
    const ToolRun missing = tool({"convert", "-d", path("none"), a});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, path("none") + ": cannot use the folder: No such file or directory\n");
    EXPECT_EQ(tool({"export", "-d", a, path("A.GAM")}).err,
              a + ": cannot use the folder: Not a directory\n");
}

// The index with every slot used but those given.
std::string indexWithFreeSlots(std::initializer_list<int> free) {
    // The index is a row of records of fixed length with nothing between them: slot n begins at
    // byte (n - 1) * IndexRecordLength. A slot is free when its record is all spaces. With an
    // empty list the result is a full index.
    std::string index;
    for (int slot = 1; slot <= UserSlots; ++slot) {
        const bool isFree = std::find(free.begin(), free.end(), slot) != free.end();
        index += isFree ? std::string(IndexRecordLength, ' ')
                        : indexRecordBytes("Game " + std::to_string(slot), "B", "C", "D");
    }
    return index;
}

// The free slots 3 and 14 go to g1 and g2; bad.sgf between them is refused without using one up.
// At g3 the index is full, so the run ends there and g4 is only counted in the message.
TEST_F(SgfTool, ImportOfSeveralFilesFillsTheFreeSlotsInOrderAndStopsWhenTheIndexIsFull) {
    const fs::path games = dir.path() / "games";
    fs::create_directory(games);
    dir.write("games/UFILE.GAM", indexWithFreeSlots({3, 14}));
    const fs::path g1 = write("g1.sgf", "(;PB[One];B[aa])");
    const fs::path bad = write("bad.sgf", "(;SZ[9];B[aa])");
    const fs::path g2 = write("g2.sgf", "(;PB[Two];B[bb])");
    const fs::path g3 = write("g3.sgf", "(;PB[Three];B[cc])");
    const fs::path g4 = write("g4.sgf", "(;PB[Four];B[dd])");
    const ToolRun run = tool({"import", g1.string(), bad.string(), g2.string(), g3.string(),
                              g4.string(), "--dir", games.string()});
    EXPECT_EQ(run.status, 1);
    // Slot 14 has the file name UGAMED: the names use one character for the slot, 1 to 9, then 0,
    // then letters, which makes D the fourteenth.
    EXPECT_EQ(run.out, "slot 3: " + games.string() + "/UGAME3.GAM (1 move, 0 stones taken off)\n" +
                           "slot 14: " + games.string() +
                           "/UGAMED.GAM (1 move, 0 stones taken off)\n");
    // One line for the refused file and one for the full index. The files that were left over do
    // not get lines of their own.
    EXPECT_EQ(lineCount(run.err), 2) << run.err;
    EXPECT_EQ(run.err.rfind(bad.string() + ":1:5: ", 0), 0U) << run.err;
    EXPECT_NE(run.err.find(games.string() + "/UFILE.GAM: all 14 user game slots are used; " +
                           g3.string() + " and the 1 file after it were not imported\n"),
              std::string::npos)
        << run.err;
    const std::string index = readFile(games / "UFILE.GAM");
    // The offsets count from 0, so 2 records in is slot 3 and 13 records in is slot 14. The
    // player's name is the first text of a record.
    EXPECT_EQ(index.substr(2 * IndexRecordLength, 3), "One");
    EXPECT_EQ(index.substr(13 * IndexRecordLength, 3), "Two");
    EXPECT_EQ(readFile(games / "UGAMED.GAM"), lines({"B0202", "99   "}));
    EXPECT_EQ(fileNames(games),
              (std::vector<std::string>{"UFILE.GAM", "UGAME3.GAM", "UGAMED.GAM"}));

    // Full from the start: nothing was imported; the last file alone: that file was not.
    const ToolRun none = tool({"import", g3.string(), g4.string(), "--dir", games.string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("slots are used; nothing was imported\n"), std::string::npos);
    // With one slot free again, g3 takes slot 7 and g4 is left alone, which needs the third
    // wording: just the file's name, without a count of files after it.
    dir.write("games/UFILE.GAM", indexWithFreeSlots({7}));
    const ToolRun last = tool({"import", g3.string(), g4.string(), "--dir", games.string()});
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.err.find("slots are used; " + g4.string() + " was not imported\n"),
              std::string::npos)
        << last.err;
}

// Where the players come from depends on the file's name: PGAME3.GAM takes them from the built-in
// catalogue, and UGAME1.GAM from the first record of the UFILE.GAM beside it. BROKEN.GAM is
// neither, and is refused for the unknown kind in its second record.
TEST_F(SgfTool, ExportIntoAFolderWritesEachGameAndGoesOnPastRefusals) {
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    write("PGAME3.GAM", lines({"B1617", "W0404", "99   "}));
    write("UGAME1.GAM", lines({"B0101", "99   "}));
    write("UFILE.GAM", indexRecordBytes("Ann", "Bob", "", ""));
    write("BROKEN.GAM", lines({"B0101", "X0101", "99   "}));
    const ToolRun run = tool(
        {"export", "-d", out.string(), path("PGAME3.GAM"), path("BROKEN.GAM"), path("UGAME1.GAM")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind(path("BROKEN.GAM") + ": record 2: ", 0), 0U) << run.err;
    // The standard output lists the files written, in argument order and without the refused one,
    // so another program can read it as a list.
    EXPECT_EQ(run.out, (out / "PGAME3.sgf").string() + "\n" + (out / "UGAME1.sgf").string() + "\n");
    EXPECT_NE(readFile(out / "PGAME3.sgf").find("PB[Honinbo Shusaku]PW[Ota Yuzo]"),
              std::string::npos);
    // The index record has blank date and result texts. Those give no DT or RE at all, which is
    // why the first move follows PW directly.
    EXPECT_NE(readFile(out / "UGAME1.sgf").find("PB[Ann]PW[Bob]\n;B[aa]"), std::string::npos);
    EXPECT_EQ(fileNames(out), (std::vector<std::string>{"PGAME3.sgf", "UGAME1.sgf"}));
}

// --- export ---------------------------------------------------------------------------------

TEST_F(SgfTool, ExportOfAStoredGameTakesPlayersDateAndResultFromTheCatalogue) {
    write("PGAME3.GAM", lines({"B1617", "W0404", "99   "}));
    // Without -o the SGF itself is the standard output, so the whole text can be compared. B1617
    // becomes pq, as 16 is p and 17 is q.
    const ToolRun run = tool({"export", path("PGAME3.GAM")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "(;GM[1]FF[4]CA[UTF-8]AP[kifuban:" KIFUBAN_VERSION
                       "]SZ[19]\n"
                       "PB[Honinbo Shusaku]PW[Ota Yuzo]DT[1849-09-30]RE[B+1]\n"
                       ";B[pq];W[dd]\n"
                       ")\n");
    // Featured player with White; a result by resignation.
    write("PGAME2.GAM", lines({"99   "}));
    // This file holds nothing but its end record, and the header is still complete: the catalogue
    // is looked up by the name PGAME2 and not by the moves.
    const ToolRun white = tool({"export", path("PGAME2.GAM")});
    EXPECT_NE(white.out.find("PB[Takegawa Yasaburo]PW[Honinbo Shusaku]DT[1847-02-28]RE[B+R]"),
              std::string::npos)
        << white.out;
}

TEST_F(SgfTool, ExportWritesHandicapAsAbWithHaAndPl) {
    write("UGAME5.GAM", lines({"H0404", "H1616", "W1604", "99   "}));
    const ToolRun run = tool({"export", path("UGAME5.GAM"), "-o", path("out.sgf")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string sgf = readFile(path("out.sgf"));
    // The H records become the AB values in file order, HA is their number, and PL[W] says that
    // White moves first.
    EXPECT_NE(sgf.find("HA[2]AB[dd][pp]PL[W]\n;W[pd]\n)"), std::string::npos) << sgf;
    EXPECT_FALSE(fs::exists(path("UFILE.GAM")));  // an export creates no index
    // With no index there are no texts for slot 5. That is reported on the error stream but does
    // not fail the export.
    EXPECT_NE(run.err.find("slot 5 of "), std::string::npos) << run.err;
    const SgfGame game = readSgfGame(sgf);
    ASSERT_EQ(game.handicap.size(), 2U);
    EXPECT_EQ(game.handicap[1], (BoardPoint{16, 16}));
}

TEST_F(SgfTool, ExportWarnsAboutEveryEraseThatTheRulesDoNotGive) {
    // Record 4 is missing its capture; record 7 erases a stone that stays.
    write("UGAME1.GAM",
          lines({"B0101", "W0201", "B1604", "W0102", "B0416", "W1717", "E1604", "99   "}));
    // Records are numbered from 1. W0102, record 4, takes the last liberty of the stone at 0101,
    // and no E record follows it. E1604 is record 7, and its stone still has liberties after
    // W1717. Both disagree with the rules without making the file unreadable, so they are warnings
    // and the SGF is written.
    const ToolRun run = tool({"export", path("UGAME1.GAM"), "-o", path("out.sgf")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("UGAME1.GAM: record 4: warning: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("UGAME1.GAM: record 7: warning: "), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(path("out.sgf")));
}

// Content that is wrong is refused. A file that merely stops (no end record, perhaps a torn
// last record) is not broken content but a recording cut by a crash or a kill: the replay
// shows it, so export takes it too (the test after this one).
TEST_F(SgfTool, ExportOfABrokenFileFailsAndWritesNothing) {
    // In order: an unknown kind; column 20, one past the board; an unknown kind in the last
    // record, with no end record; an erase before any move; and an unknown kind followed by a torn
    // record. The last shows that being cut short does not excuse bad content in the whole
    // records.
    for (const std::string& bytes : {lines({"B0101", "X0101", "99   "}), lines({"B2001", "99   "}),
                                     lines({"B0101", "W0202", "X0101"}), lines({"E0101", "B0101"}),
                                     lines({"B0101", "X0101"}) + "W02"}) {
        write("UGAME2.GAM", bytes);
        const ToolRun run = tool({"export", path("UGAME2.GAM"), "-o", path("out.sgf")});
        EXPECT_EQ(run.status, 1) << bytes;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind(path("UGAME2.GAM") + ": record ", 0), 0U) << run.err;
        // The name is the same in each round, so an output left by one case would also be seen by
        // those after it.
        EXPECT_FALSE(fs::exists(path("out.sgf")));
    }
}

// A recording cut by a crash, a kill or the window's close has no end record, and its last
// record may be only partly written. Its whole records are the game the replay shows: export
// gives them as SGF (one warning line), that SGF imports back to the same records, and
// render draws the same board as for the file with its end record.
TEST_F(SgfTool, ARecordingCutShortExportsAndRendersItsWholeRecords) {
    // Six records but five moves, since the E record is not a move. The torn part in the cases
    // below is therefore record 7.
    const std::string whole = lines({"B0101", "W0201", "B1604", "W0102", "E0101", "B0416"});
    const std::string ended = whole + lines({"99   "});
    write("CUT.GAM", ended);
    // The picture and the messages of the complete file are the standard for the cut ones. The
    // same file name is used again below, so that messages which name the file can be compared as
    // they are.
    const ToolRun endedRender =
        tool({"render", path("CUT.GAM"), "--native", "-o", path("ended.png")});
    ASSERT_EQ(endedRender.status, 0) << endedRender.err;
    const ToolRun endedExport = tool({"export", path("CUT.GAM"), "-o", path("out.sgf")});
    ASSERT_EQ(endedExport.status, 0) << endedExport.err;

    // The tails have 0, 3 and 6 bytes. A record takes 7 with its CR LF, so "W1717\r" is still
    // incomplete and is left out, although its kind and both codes can be read.
    for (const std::string& tail : {std::string(), std::string("W17"), std::string("W1717\r")}) {
        SCOPED_TRACE("torn tail of " + std::to_string(tail.size()) + " bytes");
        // Without this, an export that wrote nothing would pass on the output of the round before.
        fs::remove(path("out.sgf"));
        write("CUT.GAM", whole + tail);
        const ToolRun run = tool({"export", path("CUT.GAM"), "-o", path("out.sgf")});
        ASSERT_EQ(run.status, 0) << run.err;
        // One line more than for the whole file: the one about the cut.
        const std::string cut =
            path("CUT.GAM") +
            ": warning: the file has no end record (a recording cut short); "
            "its 6 records are taken as the whole game" +
            (tail.empty() ? "" : ", and the part written of record 7 is left out");
        // The message about the cut comes first, followed by exactly what the complete file gives.
        // Adding the earlier output instead of spelling it out keeps this test independent of
        // those other messages.
        EXPECT_EQ(run.err, cut + "\n" + endedExport.err);
        const SgfGame game = readSgfGame(readFile(path("out.sgf")));
        EXPECT_EQ(game.moves.size(), 5U);
        std::vector<SgfWarning> warnings;
        // The SGF holds moves and no captures. Going back to records works out E0101 again from
        // the rules and adds the end record, so the result is the complete file and not the cut
        // one.
        EXPECT_EQ(recordsToBytes(gameToRecords(game, warnings)), ended);

        const ToolRun render = tool({"render", path("CUT.GAM"), "--native", "-o", path("cut.png")});
        ASSERT_EQ(render.status, 0) << render.err;
        // Render gives the warning about the cut and nothing else.
        EXPECT_EQ(render.err, cut + "\n");
        EXPECT_EQ(readFile(path("cut.png")), readFile(path("ended.png")));
    }

    // A recording cut before its first record exports as a game without moves.
    write("CUT.GAM", "");
    // Nothing at all is also a recording without an end record, so the empty file is taken with
    // status 0, not refused.
    const ToolRun empty = tool({"export", path("CUT.GAM"), "-o", path("out.sgf")});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_TRUE(readSgfGame(readFile(path("out.sgf"))).moves.empty());
}

// --- import ---------------------------------------------------------------------------------

// The recorder takes a stone on an occupied point, and the replay draws it over the one
// there. Our export writes such a move as it stands (with a warning); our reader takes it back
// the same way, so that export then import gives back the move file byte for byte, and the
// exported game lists and renders. Other programs' files with such a move stay refused.
TEST_F(SgfTool, AStoneOnAnOccupiedPointComesBackFromOurOwnExport) {
    // The first case only replaces a stone. The second also captures: once Black stands on 0201 as
    // well as 0102, White's stone at 0101 has no liberty left, so the reader must put the new
    // stone down before it looks for captures.
    const std::string cases[] = {
        lines({"B0101", "W0101", "99   "}),
        // White's stone at 0201 is replaced by Black's, which leaves 0101 without liberties.
        lines({"B0102", "W0201", "B1010", "W0101", "B0201", "E0101", "99   "}),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        write("OVER.GAM", bytes);
        const ToolRun run = tool({"export", path("OVER.GAM"), "-o", path("over.sgf")});
        ASSERT_EQ(run.status, 0) << run.err;
        // The move is reported on the way out and again on the way back in, and the status is 0
        // both times.
        EXPECT_NE(run.err.find("occupied point"), std::string::npos) << run.err;

        const fs::path games = dir.path() / "games";
        // Each case needs an empty games folder, so that the import finds slot 1 free and the
        // result is UGAME1.GAM again.
        fs::remove_all(games);
        fs::create_directory(games);
        const ToolRun back = tool({"import", path("over.sgf"), "--dir", games.string()});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_NE(back.err.find("occupied point"), std::string::npos) << back.err;
        EXPECT_EQ(readFile(games / "UGAME1.GAM"), bytes);
        EXPECT_EQ(tool({"list", path("over.sgf")}).status, 0);
        EXPECT_EQ(tool({"render", path("over.sgf"), "-o", path("over.png")}).status, 0);

        // The same game from another program (no AP of ours) is still refused.
        std::string foreign = readFile(path("over.sgf"));
        // The AP property is what marks the file as our own export. It is cut out from its name up
        // to and including the closing bracket; everything else, the move on the occupied point
        // too, stays the same, so the refusal can only come from the missing mark.
        const std::size_t ap = foreign.find("AP[kifuban:");
        ASSERT_NE(ap, std::string::npos);
        foreign.erase(ap, foreign.find(']', ap) + 1 - ap);
        write("foreign.sgf", foreign);
        // This goes into the same folder as the import above. Slot 1 is taken there but others are
        // free, so the index being full cannot be the reason for status 1.
        const ToolRun refused = tool({"import", path("foreign.sgf"), "--dir", games.string()});
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("is on an occupied point"), std::string::npos) << refused.err;
    }
}

TEST_F(SgfTool, ImportIntoAFreshFolderFillsSlotOneAsTheRecorderWould) {
    const fs::path sgf = write(
        "g.sgf",
        "(;CA[UTF-8]PB[Ōta Yūzō the Younger]PW[本因坊秀策]DT[1849-09-30]RE[B+1目];B[pd];W[dp])");
    const fs::path games = dir.path() / "games";
    fs::create_directory(games);
    const ToolRun run = tool({"import", sgf.string(), "--dir", games.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("slot 1: " + games.string() + "/UGAME1.GAM", 0), 0U) << run.out;
    // The index holds short plain texts. The long vowels lose their marks, the first name is cut
    // after 11 characters, and the five characters of the second become one question mark each.
    // The date is rewritten in words, and RE[B+1目] is read as a win by one point in spite of the
    // character after the number.
    EXPECT_EQ(readFile(games / "UFILE.GAM"),
              indexRecordBytes("Ota Yuzo th", "?????", "Sept 30, 1849", "Black, +1 pt"));
    EXPECT_EQ(readFile(games / "UGAME1.GAM"), lines({"B1604", "W0416", "99   "}));

    // The next game goes into the next slot; empty texts get the recorder's defaults.
    const fs::path second = write("h.sgf", "(;RE[?];B[aa])");
    const ToolRun next = tool({"import", second.string(), "--dir", games.string()});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out.rfind("slot 2: " + games.string() + "/UGAME2.GAM", 0), 0U) << next.out;
    // From the second record to the end of the file. The two names fill 11 characters each, the
    // date 13 and the result 14, padded with spaces, and no line break follows. RE[?] counts as
    // unknown, like a missing RE.
    EXPECT_EQ(readFile(games / "UFILE.GAM").substr(IndexRecordLength),
              "Player #1  Player #2  Date unknown Winner unknown");
    EXPECT_EQ(fileNames(games),
              (std::vector<std::string>{"UFILE.GAM", "UGAME1.GAM", "UGAME2.GAM"}));
}

// The user's games are plain files of the folder: a link in the slot's place, or as the
// index, is neither followed nor replaced; the import stops in one line and changes nothing.
TEST_F(SgfTool, ImportRefusesALinkInTheSlotsPlaceOrAsTheIndex) {
    const fs::path elsewhere = write("elsewhere.txt", "keep me");
    const fs::path sgf = write("g.sgf", CornerCapture);
    // A fresh folder would give slot 1, so UGAME1.GAM is the game file the import would write.
    // Each link gets a folder of its own, because the link from the first round stays in place.
    for (const char* linked : {"UGAME1.GAM", "UFILE.GAM"}) {
        const fs::path games = dir.path() / (std::string("games-") + linked);
        fs::create_directory(games);
        fs::create_symlink(elsewhere, games / linked);
        const ToolRun run = tool({"import", sgf.string(), "--dir", games.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string(linked) + ": cannot "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("a link, not a plain file"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Both ends are checked: replacing the link would fail here, and writing through it would
        // change the text of the file it points to.
        EXPECT_TRUE(fs::is_symlink(games / linked));
        EXPECT_EQ(readFile(elsewhere), "keep me");
    }
}

// "slot N" is said only once the index record that lists the game is on the disk: a sync of
// UFILE.GAM that fails stops the import in one line, and nothing is reported as imported.
TEST_F(SgfTool, ImportSaysSlotNOnlyOnceTheIndexRecordIsSynced) {
    const fs::path games = dir.path() / "games";
    fs::create_directory(games);
    const fs::path sgf = write("g.sgf", CornerCapture);
    // The hook lets other operations through and fails the first sync of UFILE.GAM with an
    // input/output error. Its name and operation filters keep the writes and syncs of the game
    // file working.
    FileFaultHook hook;
    hook.failAt = 1;
    hook.error = EIO;
    hook.onlyOperation = FileOperation::Sync;
    hook.onlyFile = "UFILE.GAM";
    // The program keeps a pointer to this local object, so it has to be taken out before the test
    // returns. No ASSERT stands between the two calls, because one that failed would return with
    // the hook still installed.
    installFileFaultHook(&hook);
    const ToolRun run = tool({"import", sgf.string(), "--dir", games.string()});
    installFileFaultHook(nullptr);
    // Shows that the fault was really reached; otherwise the test would prove nothing about the
    // sync.
    EXPECT_EQ(hook.count, 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, games.string() +
                           ": the user game index UFILE.GAM: cannot write to the "
                           "disk: Input/output error\n");
}

// A temporary file left by an import that was killed is removed by the next import.
TEST_F(SgfTool, ImportRemovesTheTemporaryFilesOfAnImportCutShort) {
    const fs::path games = dir.path() / "games";
    fs::create_directory(games);
    const fs::path left = games / "UGAME1.GAM.x1Y2z3";
    write("games/UGAME1.GAM.x1Y2z3", "B0101\r\n");
    // The time is set back so that the file does not look as if a write were still going on. The
    // name is that of a game file with a random ending added.
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    const fs::path sgf = write("g.sgf", CornerCapture);
    const ToolRun run = tool({"import", sgf.string(), "--dir", games.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The removal is reported on the error stream, but the import is still a success and that note
    // is its whole error output.
    EXPECT_EQ(run.err,
              games.string() + ": removed UGAME1.GAM.x1Y2z3: left by a write that was cut short\n");
    EXPECT_EQ(fileNames(games), (std::vector<std::string>{"UFILE.GAM", "UGAME1.GAM"}));
}

// Without --dir a game goes to the games folder the program itself uses, made when missing:
// here $XDG_DATA_HOME/kifuban of a fresh home.
TEST_F(SgfTool, ImportWithoutAFolderUsesTheProgramsGamesFolder) {
    const fs::path sgf = write("g.sgf", CornerCapture);
    const fs::path home = dir.path() / "home";
    const fs::path data = dir.path() / "data";
    // The home folder is made but the data folder is not, so the import has to create both levels
    // of data/kifuban itself.
    fs::create_directories(home);
    // The built program is run through the shell because the test is about its surroundings: the
    // current folder, HOME and XDG_DATA_HOME. KIFUBAN_GAMES is removed so that a value set for
    // whoever runs the tests cannot choose the folder.
    const std::string command =
        "cd " + dir.path().string() + " && env -u KIFUBAN_GAMES HOME=" + home.string() +
        " XDG_DATA_HOME=" + data.string() + " " + KIFUBAN_BINARY_DIR + "/kifuban-sgf import " +
        sgf.string() + " >" + path("out.txt") + " 2>" + path("err.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(path("err.txt"));
    const fs::path games = data / "kifuban";
    EXPECT_EQ(readFile(games / "UGAME1.GAM"),
              lines({"B0101", "W0201", "B1604", "W0102", "E0101", "B0416", "99   "}));
    // A new index has one record for the one game; it is not filled up to the number of slots.
    EXPECT_EQ(fs::file_size(games / "UFILE.GAM"), IndexRecordLength);
    EXPECT_NE(readFile(path("out.txt")).find((games / "UGAME1.GAM").string()), std::string::npos);
    // Nothing lands in the folder it was started in.
    EXPECT_FALSE(fs::exists(path("UFILE.GAM")));
}

TEST_F(SgfTool, ImportWithNoFreeSlotChangesNothingAndExitsWithOne) {
    std::string full;
    for (int slot = 1; slot <= UserSlots; ++slot) {
        full += indexRecordBytes("Game " + std::to_string(slot), "B", "C", "D");
    }
    write("UFILE.GAM", full);
    const fs::path sgf = write("g.sgf", CornerCapture);
    const ToolRun run = tool({"import", sgf.string(), "--dir", dir.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("UFILE.GAM"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir.path() / "UFILE.GAM"), full);
    // The names are sorted by character code, which puts capitals before small letters. No game
    // file and no temporary file may be added, even though the game itself was convertible.
    EXPECT_EQ(fileNames(dir.path()), (std::vector<std::string>{"UFILE.GAM", "g.sgf"}));
}

TEST_F(SgfTool, ImportIntoAFolderThatCannotHoldGamesFailsInOneLine) {
    const fs::path sgf = write("g.sgf", CornerCapture);
    fs::create_directories(dir.path() / "odd" / "UFILE.GAM");  // the index is a folder
    // A folder that is missing, a plain file given as the folder, and a folder whose index cannot
    // be a file. The message starts with the folder in each case, so the user sees which argument
    // is meant.
    for (const std::string& folder : {path("none"), sgf.string(), path("odd")}) {
        const ToolRun run = tool({"import", sgf.string(), "--dir", folder});
        EXPECT_EQ(run.status, 1) << folder;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind(folder + ": ", 0), 0U) << run.err;
    }
    // The index is found to be unusable without leaving behind a game file that no index record
    // lists.
    EXPECT_FALSE(fs::exists(dir.path() / "odd" / "UGAME1.GAM"));
    EXPECT_NE(tool({"import", sgf.string(), "--dir", path("odd")}).err.find("UFILE.GAM"),
              std::string::npos);
}

TEST_F(SgfTool, ABadRecordIsNotImported) {
    const fs::path sgf = write("g.sgf", "(;B[pd];W[pd])");
    const ToolRun run = tool({"import", sgf.string(), "--dir", dir.path().string()});
    EXPECT_EQ(run.status, 1);
    // The game is refused before the folder is touched, so not even an empty index is created.
    EXPECT_FALSE(fs::exists(dir.path() / "UFILE.GAM"));
    EXPECT_FALSE(fs::exists(dir.path() / "UGAME1.GAM"));
}

TEST_F(SgfTool, ImportedGameExportsWithItsIndexTexts) {
    const fs::path sgf = write("g.sgf", "(;PB[Ann]PW[Bob]DT[2024-03-05]RE[W+R];B[pd])");
    ASSERT_EQ(tool({"import", sgf.string(), "--dir", dir.path().string()}).status, 0);
    const ToolRun run = tool({"export", path("UGAME1.GAM")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The index keeps date and result in the recorder's wording, so this is a round trip through
    // two conversions: export has to recognise that wording and turn it back into the SGF forms.
    EXPECT_NE(run.out.find("PB[Ann]PW[Bob]DT[2024-03-05]RE[W+R]"), std::string::npos) << run.out;
}

TEST_F(SgfTool, ImportedGameReplaysInTheUserGameMenu) {
    // This joins the two programs: the files written by the import are opened by the replay in the
    // same folder, so the format of both the index and the move file is tested by its real reader.
    const fs::path sgf = write("g.sgf", CornerCapture);
    ASSERT_EQ(tool({"import", sgf.string(), "--dir", dir.path().string()}).status, 0);
    // Main menu choice 2, slot 1, then the first four moves: the fourth takes Black's stone.
    const test_support::RunResult run = test_support::runHeadless(
        test_support::keysToMainMenu() + "21<SNAP:start>++++<SNAP:captured>", dir.path());
    ASSERT_TRUE(run.hasSnapshot("captured")) << run.stderrText;
    const std::string text = run.text("captured");
    EXPECT_NE(text.find("Ann Black"), std::string::npos);
    const Picture picture = run.picture("captured");
    // A stone is recognised by a single pixel. The exact centre of a point would not do, because
    // the grid lines cross there and an empty point would not show the board colour.
    auto inStone = [&picture](BoardPoint p) {
        const BoardPixel at = pixelOfPoint(p);
        return picture.at(at.x + 5, at.y + 3);  // inside the stone, off the grid lines
    };
    // After four moves Black's stone at 0101 is gone and the board shows through. White's two
    // capturing stones have colour 15, and Black's at 1604 has colour 0.
    EXPECT_EQ(inStone({1, 1}), BoardColour);  // taken off
    EXPECT_EQ(inStone({2, 1}), 15);
    EXPECT_EQ(inStone({1, 2}), 15);
    EXPECT_EQ(inStone({16, 4}), 0);
}

// --- check ----------------------------------------------------------------------------------

struct CheckCase {
    // Used as the test's name, so the same limits hold as for the labels of the convert cases.
    const char* label;
    std::string bytes;
    std::vector<RecordFinding> findings;  // the record numbers, and a part of each message
};

// ctest lists each case by its label.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.label;
}

class CheckFindings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckFindings, EachFindingNamesItsRecord) {
    const CheckCase& c = GetParam();
    // Reading finds faults of form, such as codes and line ends, and the replay by checkCaptures
    // finds faults against the rules of capture. A case lists both kinds together, in record
    // order.
    GameFileReading reading = readGameFileBytes(c.bytes);
    std::vector<RecordFinding> found = reading.findings;
    for (const RecordFinding& f : checkCaptures(reading.records))
        found.push_back(f);
    // The sort must be stable: a record may have several findings, and they have to keep the order
    // in which they were found, as with column 00 and row 20 of the same record.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.record < b.record; });
    // This must stop the test when it fails, because the loop below uses one index for both lists.
    ASSERT_EQ(found.size(), c.findings.size()) << (found.empty() ? "" : found.front().message);
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k].record, c.findings[k].record) << found[k].message;
        EXPECT_NE(found[k].message.find(c.findings[k].message), std::string::npos)
            << found[k].message;
    }
}

// Record numbers start at 1; an empty file has no record to name, so its finding has 0. A missing
// end record is reported at the last record, even if that one is incomplete. In
// CapturesInAnyOrder, B0102 takes the last liberty of the string 0101 and 0201, and the E records
// may come in either order. In NoCrLf the two newlines fill the place of CR LF, so the next record
// still starts where it should and there is one finding.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFindings,
    ::testing::Values(
        CheckCase{
            "Sound", lines({"H0404", "B0101", "W0201", "B1604", "W0102", "E0101", "99   "}), {}},
        CheckCase{"EndRecordOfAnyForm", lines({"B0101", "9XXXX"}), {}},
        CheckCase{"TailAfterTheEndIsNotRead", lines({"B0101", "99   "}) + "garbage", {}},
        CheckCase{"CapturesInAnyOrder",
                  lines({"W0101", "B0301", "W0201", "B0202", "B0102", "E0201", "E0101", "99   "}),
                  {}},
        CheckCase{"NoCrLf", "B0101\n\n99   \r\n", {{1, "CR LF"}}},
        CheckCase{"UnknownKind", lines({"B0101", "Q0101", "99   "}), {{2, "unknown kind"}}},
        CheckCase{"CodesOutOfRange",
                  lines({"B0020", "W1a01", "99   "}),
                  {{1, "column code \"00\""}, {1, "row code \"20\""}, {2, "column code \"1a\""}}},
        CheckCase{"NoEndRecord", lines({"B0101", "W0202"}), {{2, "without an end record"}}},
        CheckCase{"EmptyFile", "", {{0, "without an end record"}}},
        CheckCase{"IncompleteRecord",
                  "B0101\r\nW02",
                  {{2, "incomplete record"}, {2, "without an end record"}}},
        CheckCase{
            "EraseBeforeAnyMove", lines({"H0101", "E0101", "99   "}), {{2, "not after a move"}}},
        CheckCase{"HandicapAfterAMove",
                  lines({"B0101", "H0404", "99   "}),
                  {{2, "after the first move"}}},
        CheckCase{"MissingCapture",
                  lines({"B0101", "W0201", "B1010", "W0102", "99   "}),
                  {{4, "no \"E\" record erases it"}}},
        CheckCase{"EraseOfAStoneThatStays",
                  lines({"B0101", "W0201", "E0101", "99   "}),
                  {{3, "record 2 takes off no stone"}}},
        CheckCase{"SuicideNeedsItsErase",
                  lines({"W0201", "W0102", "B0101", "99   "}),
                  {{3, "no \"E\" record erases it"}}},
        CheckCase{"OccupiedPoint", lines({"B0101", "W0101", "99   "}), {{2, "occupied point"}}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return param.param.label; });

TEST_F(SgfTool, CheckPrintsFindingsPerFileAndFailsIfAnyFileDoes) {
    write("GOOD.GAM", lines({"B0101", "99   "}));
    write("BAD.GAM", lines({"B0101", "W0201", "B1010", "W0102", "99   "}));
    const ToolRun run = tool({"check", path("GOOD.GAM"), path("BAD.GAM"), path("NONE.GAM")});
    // The three files are sound, faulty and missing. Findings are the result of the command and go
    // to the standard output; a file that cannot be read is an error and goes to the error stream.
    // Either is enough for status 1, but the other files are still checked.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(path("GOOD.GAM") + ": ok"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(path("BAD.GAM") + ": record 4: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(path("NONE.GAM") + ": cannot read"), std::string::npos) << run.err;
    EXPECT_EQ(tool({"check", path("GOOD.GAM")}).status, 0);
}

// --- the public records ---------------------------------------------------------------------

std::vector<fs::path> publicRecords() {
    std::vector<fs::path> files;
    // The records may be absent, in which case the list is empty and the caller skips its test
    // instead of failing.
    if (!fs::is_directory(publicRecordFolder()))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(publicRecordFolder())) {
        if (entry.path().extension() == ".sgf")
            files.push_back(entry.path());
    }
    // The sorting gives the same order on each machine, so a failing run can be compared with
    // another.
    std::sort(files.begin(), files.end());
    return files;
}

// Reduces a game to its handicap stones and moves, in order, for comparison as one string. Header
// texts, comments and layout are left out on purpose of the result, so two files that differ in
// those still count as the same main line.
std::string mainLineOf(const SgfGame& game) {
    std::string out;
    for (BoardPoint p : game.handicap)
        out += "H" + sgfCoordinate(p);
    for (const SgfMove& m : game.moves)
        out += m.colour + sgfCoordinate(m.point);
    return out;
}

TEST_F(SgfTool, ConvertIntoAFolderOfTheEighteenPublicRecordsGivesTheStoredGames) {
    // The eighteen characters that end the names of the stored games, with 0 in tenth place.
    const char* keys = "1234567890ABCDEFGH";
    std::vector<std::string> args{"convert", "-d", dir.path().string()};
    for (const char* k = keys; *k != '\0'; ++k) {
        const fs::path sgf = publicRecordFolder() / (std::string("PGAME") + *k + ".sgf");
        // One missing record skips the whole test, since the counts of 18 below need the full set.
        if (!fs::exists(sgf))
            GTEST_SKIP() << "no public game records in " << publicRecordFolder();
        args.push_back(sgf.string());
    }
    const ToolRun run = tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The public records must convert without a single warning, so a new warning that applies to
    // one of them fails here.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lineCount(run.out), 18);
    for (const char* k = keys; *k != '\0'; ++k) {
        const std::string name = std::string("PGAME") + *k + ".GAM";
        // Compared byte by byte with the games in the source tree, so the order of E records after
        // a capture and the form of the end record have to match as well.
        EXPECT_EQ(readFile(dir.path() / name),
                  readFile(fs::path(KIFUBAN_SOURCE_DIR) / "games" / name))
            << name;
    }
    // The inputs lie elsewhere, so the output folder holds the converted games and nothing more.
    EXPECT_EQ(fileNames(dir.path()).size(), 18U);
}

TEST_F(SgfTool, ConvertThenExportGivesTheSameMainLineForEveryPublicRecord) {
    const std::vector<fs::path> records = publicRecords();
    if (records.empty())
        GTEST_SKIP() << "no public game records in " << publicRecordFolder();
    for (const fs::path& sgf : records) {
        // The same two file names are overwritten for each record. An ASSERT on both statuses
        // stops the test before an older result could be read as the new one.
        const std::string name = "UGAME1.GAM";
        const ToolRun converted = tool({"convert", sgf.string(), "-o", path(name)});
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(converted.err, "") << sgf;
        const ToolRun exported = tool({"export", path(name), "-o", path("back.sgf")});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const SgfGame original = readSgfGame(readFile(sgf));
        const SgfGame back = readSgfGame(readFile(path("back.sgf")));
        // The move file lies between the two, so this shows that it loses neither a handicap stone
        // nor a move, and that E records do not turn into moves on the way back.
        EXPECT_EQ(mainLineOf(back), mainLineOf(original)) << sgf;
        // Two empty games would also be equal, so a reader that found no moves must not pass.
        EXPECT_FALSE(original.moves.empty()) << sgf;
        // Our own export has to be readable without complaint, even where the original record was
        // written by another program.
        EXPECT_TRUE(back.warnings.empty()) << sgf;
    }
}

}  // namespace
}  // namespace kifuban
