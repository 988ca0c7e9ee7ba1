// Things in the games folder that have a game file's name but are not a game file: each is
// refused at once with its error number, and replaying it shows the error screen and leaves
// the program running. Each run happens in a child process with a time limit, since the
// fault these tests keep away is a program that waits for ever (a FIFO opened for reading
// waits for a writer).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/record_files.h"
#include "programs/program_entry.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr int TimedOut = -1;

// Runs `body` in a child process and returns its exit status, or TimedOut (the child is
// killed) when it has not ended within `limit`.
int inChildWithin(std::chrono::milliseconds limit, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct NotAGameFile {
    const char* what;
    std::function<void(const fs::path&)> make;
    int error;  // what testOpen reports
};

const std::vector<NotAGameFile>& notGameFiles() {
    static const std::vector<NotAGameFile> cases{
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         file_error::PathFileAccess},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         file_error::PathFileAccess},
        {"a link to a character device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, file_error::PathFileAccess},
        {"a link to nowhere", [](const fs::path& p) { fs::create_symlink("nothing-here.GAM", p); },
         file_error::FileNotFound},
    };
    return cases;
}

TEST(DamagedGameFiles, TestOpenRefusesAtOnceWhatIsNotARegularFile) {
    for (const NotAGameFile& c : notGameFiles()) {
        SCOPED_TRACE(c.what);
        TempDir games;
        c.make(games.path() / "PGAME1.GAM");
        const int error = inChildWithin(std::chrono::seconds(5), [&games] {
            return RecordFiles(games.path()).testOpen("PGAME1.GAM");
        });
        EXPECT_EQ(error, c.error);
    }
}

TEST(DamagedGameFiles, ReplayingOneShowsTheErrorScreenAndTheMenuComesBack) {
    for (const NotAGameFile& c : notGameFiles()) {
        SCOPED_TRACE(c.what);
        TempDir games;
        TempDir out;
        c.make(games.path() / "PGAME1.GAM");
        // Stored game 1, any key past the error screen, then the catalogue again.
        const std::string keys = test_support::keysToMainMenu() + "11x<SNAP:catalogue>";
        const int status = inChildWithin(std::chrono::seconds(20), [&] {
            const std::string dir = games.path().string();
            const std::string outDir = out.path().string();
            const std::vector<std::string_view> args{"--dir", dir, "--out", outDir, "--keys", keys};
            std::ostringstream err;
            return headless::runHeadless(args, err, runKifuban);
        });
        EXPECT_EQ(status, headless::ExitKeysExhausted);
        const std::string catalogue = test_support::readFile(out.path() / "catalogue.txt");
        EXPECT_NE(catalogue.find("PRO Games for Selection"), std::string::npos) << catalogue;
        // Nothing was made where a link points nowhere.
        EXPECT_FALSE(fs::exists(games.path() / "nothing-here.GAM"));
    }
}

// The index is opened for writing too; what cannot hold records stops the program with one
// line that names the file and says what it is.
TEST(DamagedIndexFile, WhatIsNotARegularFileStopsTheProgramWithOneClearLine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir games;
        TempDir out;
        c.make(games.path() / "UFILE.GAM");
        const std::string keys = test_support::keysToMainMenu();
        const fs::path errFile = out.path() / "err.txt";
        const int status = inChildWithin(std::chrono::seconds(20), [&] {
            const std::string dir = games.path().string();
            const std::string outDir = out.path().string();
            const std::vector<std::string_view> args{"--dir", dir, "--out", outDir, "--keys", keys};
            std::ofstream err(errFile);
            return headless::runHeadless(args, err, runKifuban);
        });
        EXPECT_EQ(status, headless::ExitError);
        EXPECT_EQ(
            test_support::readFile(errFile),
            std::string("kifuban: the user game index UFILE.GAM: cannot open: ") + c.reason + "\n");
    }
}

}  // namespace
}  // namespace kifuban
