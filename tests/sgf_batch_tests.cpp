// A large batch of `kifuban-sgf convert -d` and `export -d`, which runs on several threads:
// its lines, statuses and files must be those of the files converted one by one, in the
// order given, whatever thread finished first.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A batch run again into its own outputs: an output that holds the same bytes already stays
// the very file it was; one that differs, has another mode or is a link is written anew (the
// link replaced, what it pointed at left alone); the lines are those of a first run.
TEST(SgfBatch, OutputsThatHoldTheSameBytesStayAndTheOthersAreWrittenAnew) {
    const TempDir dir;
    const fs::path in = dir.path() / "in";
    const fs::path out = dir.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    std::vector<std::string> args{"convert", "-d", out.string()};
    for (int k = 0; k < 40; ++k) {
        const fs::path sgf = in / ("g" + std::to_string(k) + ".sgf");
        std::ofstream(sgf, std::ios::binary)
            << "(;B[" << std::string(2, static_cast<char>('a' + k % 19)) << "])";
        args.push_back(sgf.string());
    }
    const BatchRun first = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    const auto inode = [](const fs::path& file) {
        struct stat info {};
        return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const std::string same = readFile(out / "g0.GAM");
    const auto untouched = inode(out / "g0.GAM");
    std::ofstream(out / "g1.GAM", std::ios::binary) << "99   \r\n";  // stale
    for (int k = 4; k < 40; ++k)  // and many more, whose old files other threads remove
        std::ofstream(out / ("g" + std::to_string(k) + ".GAM"), std::ios::binary) << "99   \r\n";
    fs::permissions(out / "g2.GAM", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path elsewhere = dir.path() / "elsewhere.GAM";
    fs::copy_file(out / "g3.GAM", elsewhere);
    fs::remove(out / "g3.GAM");
    fs::create_symlink(elsewhere, out / "g3.GAM");
    const BatchRun again = run(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(again.err, first.err);
    EXPECT_EQ(inode(out / "g0.GAM"), untouched);
    EXPECT_EQ(readFile(out / "g0.GAM"), same);
    EXPECT_EQ(readFile(out / "g1.GAM"), "B0202\r\n99   \r\n");
    EXPECT_EQ(fs::status(out / "g2.GAM").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_FALSE(fs::is_symlink(out / "g3.GAM"));
    EXPECT_EQ(readFile(out / "g3.GAM"), "B0404\r\n99   \r\n");
    EXPECT_EQ(readFile(elsewhere), "B0404\r\n99   \r\n");
    for (int k = 4; k < 40; ++k) {
        const int n = k % 19 + 1;
        const std::string xy = (n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_EQ(readFile(out / ("g" + std::to_string(k) + ".GAM")),
                  "B" + xy + xy + "\r\n99   \r\n")
            << k;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out))
        ++files;
    EXPECT_EQ(files, 40U);  // no temporary left behind
}

}  // namespace
}  // namespace kifuban
