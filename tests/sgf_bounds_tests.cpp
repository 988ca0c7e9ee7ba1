// kifuban-sgf on inputs made to cost time, memory or output: each runs the real program in a
// child process under a 1 GiB address-space limit and a watchdog, and must finish with a few
// clear lines. The inputs are made here, not kept in the tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/whole_file.h"
#include "records/game_file.h"
#include "sgf/sgf_tasks.h"
#include "support/headless_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIFUBAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIFUBAN_ASAN 1
#endif
#endif

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;

#ifdef KIFUBAN_ASAN
// The sanitizer reserves terabytes of address space for itself: no limit can be set.
constexpr bool AddressLimitWorks = false;
#else
constexpr bool AddressLimitWorks = true;
#endif

constexpr rlim_t GiB = rlim_t{1} << 30;
// Far above what any of these runs needs (a few tenths of a second; some seconds in the
// unoptimised sanitizer build), far below what the quadratic or endless readings took.
constexpr unsigned WatchdogSeconds = AddressLimitWorks ? 20 : 60;

struct ToolRun {
    int status = -1;  // the exit status, or -1 when a signal ended the program
    int signal = 0;
    std::string out;
    std::string err;
    double seconds = 0;
};

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n' ? 1 : 0;
    return n;
}

// Runs build/kifuban-sgf with `args` under an address-space limit.
ToolRun runTool(const TempDir& dir, const std::vector<std::string>& args,
                rlim_t addressSpace = GiB) {
    const std::string program = KIFUBAN_BINARY_DIR "/kifuban-sgf";
    const fs::path outFile = dir.path() / "tool.out";
    const fs::path errFile = dir.path() / "tool.err";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (AddressLimitWorks) {
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::alarm(WatchdogSeconds);  // kept across exec
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        out += piece;
    return out;
}

// Four capital letters from a number: 456,976 distinct names.
std::string nameOf(std::size_t n) {
    std::string name(4, 'A');
    for (std::size_t k = 0; k < 4; ++k, n /= 26)
        name[3 - k] = static_cast<char>('A' + n % 26);
    return name;
}

// One input made to be costly, converted: it must finish, with these exit status and these
// warning lines at most, and a message part.
struct CostlyInput {
    const char* label;
    std::string (*make)();
    int status;
    int errLines;
    const char* errPart;
};

void PrintTo(const CostlyInput& c, std::ostream* os) {
    *os << c.label;
}

class CostlyConvert : public ::testing::TestWithParam<CostlyInput> {};

TEST_P(CostlyConvert, FinishesInBoundedTimeAndMemoryWithFewLines) {
    const CostlyInput& c = GetParam();
    const TempDir dir;
    const fs::path sgf = dir.write("costly.sgf", c.make());
    ASSERT_LE(fs::file_size(sgf), SgfFileLimit);
    const ToolRun run =
        runTool(dir, {"convert", sgf.string(), "-o", (dir.path() / "OUT.GAM").string()});
    EXPECT_EQ(run.signal, 0) << "stopped by signal " << run.signal << " after " << run.seconds
                             << " s";
    EXPECT_EQ(run.status, c.status) << run.err.substr(0, 500);
    EXPECT_LE(lineCount(run.err), c.errLines) << run.err.substr(0, 500);
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err.substr(0, 500);
    RecordProperty("seconds", std::to_string(run.seconds));
    std::cout << c.label << ": " << run.seconds << " s\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CostlyConvert,
    ::testing::Values(
        // Time grew with the square of the names of one node.
        CostlyInput{"ManyDistinctPropertyNamesInOneNode",
                    [] {
                        std::string sgf = "(;";
                        for (std::size_t n = 0; n < 200000; ++n)
                            sgf += nameOf(n) + "[x]";
                        return sgf + ";B[pd])";
                    },
                    0, 0, ""},
        // One warning per repeated point, millions of lines and gigabytes.
        CostlyInput{"RepeatedWholeBoardHandicapRectangle",
                    [] { return "(;AB" + repeated("[aa:ss]", 500000) + ")"; }, 0, 1,
                    "AB names 180499639 points more than once"},
        CostlyInput{"ManyPasses", [] { return "(;" + repeated(";B[];W[]", 200000) + ")"; }, 0, 1,
                    "and 399999 more passes after it"},
        // Black plays into White's corner again and again, and is taken off each time: as
        // many times as a move file can hold.
        CostlyInput{"ManySuicides",
                    [] { return "(;W[ba];W[ab]" + repeated(";B[aa]", 74000) + ")"; }, 0, 1,
                    "and so are those of 73999 more suicides after it"},
        // One node per byte: the largest tree for the size.
        CostlyInput{"NodesUpToTheSizeLimit",
                    [] { return "(" + repeated(";", SgfFileLimit - 2) + ")"; }, 0, 0, ""},
        CostlyInput{"UnclosedTreesUpToTheSizeLimit",
                    [] { return repeated("(;", SgfFileLimit / 2); }, 0, 1,
                    "before this game tree is closed"},
        CostlyInput{"OneHugeBadCoordinate",
                    [] { return "(;B[" + repeated("z", SgfFileLimit - 10) + "])"; }, 1, 1,
                    "bad coordinate \"zzzzzzzzzzzzzzzzzzzzzzzz...\""}),
    [](const ::testing::TestParamInfo<CostlyInput>& param) { return param.param.label; });

TEST(SgfInputLimits, TheLimitIsAcceptedAndOneByteMoreRefusedUnread) {
    const TempDir dir;
    const std::string game = "(;B[pd])";
    const fs::path atLimit =
        dir.write("at.sgf", std::string(SgfFileLimit - game.size(), ' ') + game);
    const std::string out = (dir.path() / "OUT.GAM").string();
    EXPECT_EQ(runTool(dir, {"convert", atLimit.string(), "-o", out}).status, 0);
    // A sparse file: its size says it is too large before a byte is read.
    for (const auto& [name, size, command] :
         {std::tuple{"over.sgf", SgfFileLimit + 1, "convert"},
          std::tuple{"over.sgf", SgfFileLimit + 1, "import"},
          std::tuple{"OVER.GAM", GameFileLimit + 1, "check"},
          std::tuple{"UGAME1.GAM", GameFileLimit + 1, "export"}}) {
        const fs::path file = dir.path() / name;
        { std::ofstream(file).put(' '); }
        fs::resize_file(file, size);
        const std::vector<std::string> args =
            std::string(command) == "convert"
                ? std::vector<std::string>{command, file.string(), "-o", out}
            : std::string(command) == "import"
                ? std::vector<std::string>{command, file.string(), "--dir", dir.path().string()}
                : std::vector<std::string>{command, file.string()};
        fs::remove(out);
        const ToolRun run = runTool(dir, args);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, file.string() + ": too large: " +
                               (size > GameFileLimit + 1 ? "an SGF file" : "a game move file") +
                               " may have at most " + (size > GameFileLimit + 1 ? "4" : "1") +
                               " MiB (" + std::to_string(size - 1) + " bytes)\n")
            << command;
        EXPECT_FALSE(fs::exists(out)) << command;
        EXPECT_FALSE(fs::exists(dir.path() / "UFILE.GAM")) << command;
    }
}

TEST(SgfInputLimits, AGameWhoseMoveFileWouldPassTheReadLimitIsRefusedInOneLine) {
    // Two white stones, a black one elsewhere, then Black's suicides in the corner, each a
    // move and an "E" record: 2 x suicides + 4 records with the end record.
    const TempDir dir;
    const auto game = [](std::size_t suicides) {
        return "(;W[ba];W[ab];B[ss]" + repeated(";B[aa]", suicides) + ")";
    };
    const std::size_t atLimit = (GameFileRecordLimit - 4) / 2;
    ASSERT_EQ(2 * atLimit + 4, GameFileRecordLimit);
    const fs::path fits = dir.write("fits.sgf", game(atLimit));
    const fs::path over = dir.write("over.sgf", game(atLimit + 1));
    const std::string out = (dir.path() / "FITS.GAM").string();
    const ToolRun written = runTool(dir, {"convert", fits.string(), "-o", out});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(fs::file_size(out), GameFileRecordLimit * MoveRecordLength);
    EXPECT_LE(fs::file_size(out), GameFileLimit);
    // What convert writes, check reads (and finds the suicides' captures right).
    const ToolRun checked = runTool(dir, {"check", out});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, out + ": ok, " + std::to_string(GameFileRecordLimit) + " records (" +
                               std::to_string(atLimit + 3) + " moves, " + std::to_string(atLimit) +
                               " stones taken off)\n");
    const std::string refused = over.string() + ": too long: its game move file would have " +
                                std::to_string(GameFileRecordLimit + 2) + " records (" +
                                std::to_string((GameFileRecordLimit + 2) * MoveRecordLength) +
                                " bytes); a game move file may have at most " +
                                std::to_string(GameFileRecordLimit) + " (1 MiB)\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", over.string(), "-o",
                                   (dir.path() / "OVER.GAM").string()},
          std::vector<std::string>{"convert", "-d", dir.path().string(), over.string()},
          std::vector<std::string>{"import", over.string(), "--dir", dir.path().string()}}) {
        const ToolRun run = runTool(dir, args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err, refused) << args[0];
        EXPECT_FALSE(fs::exists(dir.path() / "OVER.GAM"));
        EXPECT_FALSE(fs::exists(dir.path() / "over.GAM"));
        EXPECT_FALSE(fs::exists(dir.path() / "UFILE.GAM"));
    }
}

TEST(SgfInputLimits, EndlessAndNonRegularInputsAreRefusedInOneLine) {
    const TempDir dir;
    const fs::path fifo = dir.path() / "pipe.sgf";  // no writer: reading it would wait forever
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string out = (dir.path() / "OUT.GAM").string();
    for (const std::string& input : {std::string("/dev/zero"), fifo.string()}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"convert", input, "-o", out},
              std::vector<std::string>{"import", input, "--dir", dir.path().string()},
              std::vector<std::string>{"check", input},
              std::vector<std::string>{"export", input, "-o", out}}) {
            const ToolRun run = runTool(dir, args);
            EXPECT_EQ(run.signal, 0) << args[0] << " " << input;
            EXPECT_EQ(run.status, 1) << args[0] << " " << input;
            EXPECT_EQ(run.err, input + ": cannot read: not a regular file\n") << args[0];
            EXPECT_FALSE(fs::exists(out));
            EXPECT_FALSE(fs::exists(dir.path() / "UFILE.GAM"));
        }
    }
}

TEST(SgfInputLimits, CheckOfAMoveFileUpToTheLimitIsLinear) {
    // Every record a stone on the point the one before took: one finding per record.
    const TempDir dir;
    const std::size_t records = GameFileLimit / MoveRecordLength;
    const fs::path file = dir.write("BIG.GAM", repeated("B0101\r\n", records));
    const ToolRun run = runTool(dir, {"check", file.string()});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lineCount(run.out), static_cast<int>(records));  // records 2 on, and the end
}

TEST(SgfInputLimits, RunningOutOfMemoryIsOneLineAndStatusOne) {
    if (!AddressLimitWorks)
        GTEST_SKIP() << "the sanitizer build cannot limit its address space";
    // The largest tree for the size needs some 55 MiB; give it 32.
    const TempDir dir;
    const fs::path sgf = dir.write("nodes.sgf", "(" + repeated(";", SgfFileLimit - 2) + ")");
    const fs::path out = dir.path() / "OUT.GAM";
    const ToolRun run =
        runTool(dir, {"convert", sgf.string(), "-o", out.string()}, rlim_t{32} << 20);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kifuban-sgf: out of memory\n");
    EXPECT_FALSE(fs::exists(out));
    // Among several files, only the one that was too much is refused.
    const fs::path small = dir.write("small.sgf", "(;B[pd])");
    const ToolRun batch =
        runTool(dir, {"convert", "-d", dir.path().string(), sgf.string(), small.string()},
                rlim_t{32} << 20);
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, sgf.string() + ": out of memory\n");
    EXPECT_EQ(readFile(dir.path() / "small.GAM"), "B1604\r\n99   \r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "nodes.GAM"));
}

}  // namespace
}  // namespace kifuban
