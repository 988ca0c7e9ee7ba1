// A large batch of `kifuban-sgf convert -d` and `export -d`, which runs on several threads:
// its lines, statuses and files must be those of the files converted one by one, in the
// order given, whatever thread finished first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/sgf_commands.h"
#include "support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;

struct BatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

BatchRun run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    BatchRun r;
    r.status = runSgfCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(SgfBatch, ManyFilesGiveTheLinesAndFilesOfOneByOne) {
    const TempDir dir;
    const fs::path in = dir.path() / "in";
    const fs::path out = dir.path() / "out";
    fs::create_directories(in / "again");
    fs::create_directories(out);
    std::vector<std::string> args{"convert", "-d", out.string()};
    std::string expectedOut;
    std::string expectedErr;
    // 120 games: every seventh cannot be read, every fifth warns of a pass, and names 3 and 4
    // come twice: once after a good file of that name (refused), once after a bad one
    // (written).
    const auto add = [&](const fs::path& sgf, const std::string& text) {
        std::ofstream(sgf, std::ios::binary) << text;
        args.push_back(sgf.string());
    };
    for (int k = 0; k < 120; ++k) {
        const fs::path sgf = in / ("g" + std::to_string(k) + ".sgf");
        const std::string gam = (out / ("g" + std::to_string(k) + ".GAM")).string();
        const std::string point(2, static_cast<char>('a' + k % 19));
        if (k % 7 == 4) {
            add(sgf, "(;B[" + point + "];W[zz])");
            expectedErr += sgf.string() + ":1:10: bad coordinate \"zz\"\n";
            continue;
        }
        if (k % 5 == 0) {
            add(sgf, "(;B[" + point + "];W[])");
            expectedErr += sgf.string() + ":1:10: warning: White passes: skipped (a game move " +
                           "file has no pass)\n";
        } else {
            add(sgf, "(;B[" + point + "])");
        }
        expectedOut += gam + ": 1 move, 0 stones taken off\n";
    }
    for (int k : {3, 4}) {
        const fs::path sgf = in / "again" / ("g" + std::to_string(k) + ".sgf");
        const std::string gam = (out / ("g" + std::to_string(k) + ".GAM")).string();
        add(sgf, "(;W[ss])");
        if (k == 3) {
            expectedErr += sgf.string() + ": not written: " + gam + " is the output of " +
                           (in / "g3.sgf").string() + " already\n";
        } else {
            expectedOut += gam + ": 1 move, 0 stones taken off\n";
        }
    }
    const BatchRun converted = run(args);
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.out, expectedOut);
    EXPECT_EQ(converted.err, expectedErr);
    EXPECT_EQ(readFile(out / "g3.GAM"), "B0404\r\n99   \r\n");
    EXPECT_EQ(readFile(out / "g4.GAM"), "W1919\r\n99   \r\n");
    EXPECT_EQ(readFile(out / "g10.GAM"), "B1111\r\n99   \r\n");
    EXPECT_FALSE(fs::exists(out / "g11.GAM"));  // 11 % 7 == 4

    // And back: every file written, exported as a batch, in the order given.
    std::vector<std::string> gams{"export", "-d", (dir.path() / "sgf").string()};
    fs::create_directories(dir.path() / "sgf");
    std::string exportedOut;
    for (int k = 0; k < 120; ++k) {
        if (k % 7 == 4)
            continue;
        gams.push_back((out / ("g" + std::to_string(k) + ".GAM")).string());
        exportedOut += (dir.path() / "sgf" / ("g" + std::to_string(k) + ".sgf")).string() + "\n";
    }
    const BatchRun exported = run(gams);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, exportedOut);
    EXPECT_NE(readFile(dir.path() / "sgf" / "g10.sgf").find(";B[kk]"), std::string::npos);
}

}  // namespace
}  // namespace kifuban
