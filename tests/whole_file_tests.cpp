// Whole files written at once: a new name is created directly, a taken one replaced through a
// temporary, and a write that fails part of the way leaves no file, no temporary, and the old
// file where there was one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stop.h"
#include "platform/whole_file.h"
#include "support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// What stands at the name before the write.
enum class Before { Nothing, File, Link, BrokenLink };

struct Case {
    Before before;
    Durability durability;
};

const Case Cases[] = {
    {Before::Nothing, Durability::Written}, {Before::Nothing, Durability::Synced},
    {Before::File, Durability::Written},    {Before::File, Durability::Synced},
    {Before::Link, Durability::Written},    {Before::BrokenLink, Durability::Written},
};

void prepare(const TempDir& dir, Before before) {
    const fs::path file = dir.path() / "GAME.GAM";
    if (before == Before::File)
        dir.write("GAME.GAM", "old");
    if (before == Before::Link) {
        dir.write("TARGET", "target");
        fs::create_symlink("TARGET", file);
    }
    if (before == Before::BrokenLink)
        fs::create_symlink("MISSING", file);
}

TEST(WholeFile, TheFileIsWrittenWholeWithItsModeWhateverWasThere) {
    // A strict umask does not change the mode, on either way of writing.
    const mode_t umaskBefore = ::umask(077);
    for (const Case& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.before) * 10 + static_cast<int>(c.durability));
        const TempDir dir;
        prepare(dir, c.before);
        const fs::path file = dir.path() / "GAME.GAM";
        writeWholeFile(file.string(), "B0404\r\n99   \r\n", c.durability);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));  // a link is replaced
        EXPECT_EQ(readFile(file), "B0404\r\n99   \r\n");
        EXPECT_EQ(modeOf(file), 0644U);
        std::vector<std::string> expected{"GAME.GAM"};
        if (c.before == Before::Link) {
            EXPECT_EQ(readFile(dir.path() / "TARGET"), "target");  // not followed
            expected.push_back("TARGET");
        }
        EXPECT_EQ(namesIn(dir.path()), expected);  // no temporary left
    }
    ::umask(umaskBefore);
}

// In a child process whose files may not grow beyond 4 bytes: writes `bytes` and returns the
// failure's message ("" when it did not fail).
std::string writeWithFileSizeLimit(const fs::path& file, const std::string& bytes,
                                   Durability durability) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        const rlimit small{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            writeWholeFile(file.string(), bytes, durability);
        } catch (const FatalError& e) {
            const std::string message = e.what();
            [[maybe_unused]] const ssize_t put =
                ::write(pipeFds[1], message.data(), message.size());
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

TEST(WholeFile, AWriteThatFailsPartWayLeavesWhatWasThere) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.before) * 10 + static_cast<int>(c.durability));
        const TempDir dir;
        prepare(dir, c.before);
        const fs::path file = dir.path() / "GAME.GAM";
        const std::vector<std::string> namesBefore = namesIn(dir.path());
        EXPECT_EQ(writeWithFileSizeLimit(file, "B0404\r\n99   \r\n", c.durability),
                  file.string() + ": cannot write: File too large");
        EXPECT_EQ(namesIn(dir.path()), namesBefore);  // nothing new, not even half a file
        if (c.before == Before::File) {
            EXPECT_EQ(readFile(file), "old");
        }
        if (c.before == Before::Link) {
            EXPECT_EQ(fs::read_symlink(file), "TARGET");
        }
    }
}

TEST(WholeFile, AFolderOrAMissingFolderIsRefusedWithItsReason) {
    const TempDir dir;
    fs::create_directory(dir.path() / "folder");
    struct Refusal {
        std::string path;
        std::string reason;
    };
    const Refusal refusals[] = {
        {(dir.path() / "folder").string(), "Is a directory"},
        {(dir.path() / "folder").string() + "/", "Is a directory"},
        {(dir.path() / "none" / "GAME.GAM").string(), "No such file or directory"},
    };
    for (const Refusal& r : refusals) {
        try {
            writeWholeFile(r.path, "x");
            ADD_FAILURE() << r.path << ": no failure";
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), r.path + ": cannot write: " + r.reason);
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
}

}  // namespace
}  // namespace kifuban
