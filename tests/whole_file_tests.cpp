// Whole files written at once: a new name is created directly, a taken one replaced through a
// temporary (swapped into place where the file system can, renamed where it cannot), and a
// write that fails part of the way leaves no file, no temporary, and the old file where there
// was one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_faults.h"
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
        // A written file over a taken name is swapped into place, which leaves the old one to
        // remove; a synced one is renamed over it.
        FileFaultHook removals;
        removals.onlyOperation = FileOperation::Remove;
        installFileFaultHook(&removals);
        writeWholeFile(file.string(), "B0404\r\n99   \r\n", c.durability);
        installFileFaultHook(nullptr);
        EXPECT_EQ(removals.count,
                  c.before != Before::Nothing && c.durability == Durability::Written ? 1 : 0);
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

// A file written over a taken name with one operation of the replacement failing as the case
// says.
struct ReplacementFault {
    FileOperation operation;
    int error;
    bool fails;  // whether the write reports a failure
};

const ReplacementFault ReplacementFaults[] = {
    // The swap refused by a file system that cannot swap names, by an old kernel, or because
    // the old file went meanwhile: renamed into place instead.
    {FileOperation::Rename, EINVAL, false},
    {FileOperation::Rename, EOPNOTSUPP, false},
    {FileOperation::Rename, EXDEV, false},
    {FileOperation::Rename, ENOSYS, false},
    {FileOperation::Rename, ENOENT, false},
    // The swap failing: the old file stays.
    {FileOperation::Rename, EIO, true},
    {FileOperation::Rename, ENOSPC, true},
    {FileOperation::Rename, EACCES, true},
    // The old file not removed after the swap: the new file is in place, so no failure.
    {FileOperation::Remove, EIO, false},
};

TEST(WholeFile, AReplacementIsTheNewFileOrTheOldOneWhateverFails) {
    for (const Before before : {Before::File, Before::Link}) {
        for (const ReplacementFault& f : ReplacementFaults) {
            SCOPED_TRACE(std::string(before == Before::Link ? "link, " : "file, ") +
                         (f.operation == FileOperation::Remove ? "remove" : "swap") +
                         " failing with " + std::strerror(f.error));
            const TempDir dir;
            prepare(dir, before);
            const fs::path file = dir.path() / "GAME.GAM";
            FileFaultHook hook;
            hook.onlyOperation = f.operation;
            hook.failAt = 1;
            hook.error = f.error;
            installFileFaultHook(&hook);
            std::string failure;
            try {
                writeWholeFile(file.string(), "new");
            } catch (const FatalError& e) {
                failure = e.what();
            }
            installFileFaultHook(nullptr);
            EXPECT_EQ(hook.failedFile, file.string());  // the fault did happen
            // A refused swap is followed by the rename, and only then.
            const bool refused = f.operation == FileOperation::Rename && !f.fails;
            EXPECT_EQ(hook.count, refused ? 2 : 1);
            std::vector<std::string> names = namesIn(dir.path());
            if (before == Before::Link) {
                EXPECT_EQ(readFile(dir.path() / "TARGET"), "target");  // never followed
                names.erase(std::find(names.begin(), names.end(), "TARGET"));
            }
            if (f.fails) {
                EXPECT_EQ(failure, file.string() + ": cannot write: " + std::strerror(f.error));
                EXPECT_EQ(names, std::vector<std::string>{"GAME.GAM"});
                if (before == Before::File) {
                    EXPECT_EQ(readFile(file), "old");
                } else {
                    EXPECT_EQ(fs::read_symlink(file), "TARGET");
                }
                continue;
            }
            EXPECT_EQ(failure, "");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(readFile(file), "new");
            EXPECT_EQ(modeOf(file), 0644U);
            if (f.operation != FileOperation::Remove) {
                EXPECT_EQ(names, std::vector<std::string>{"GAME.GAM"});  // no temporary left
                continue;
            }
            // What a program killed between the swap and the removal leaves: the old file, or
            // the link, whole under the temporary's name.
            ASSERT_EQ(names.size(), 2U);
            EXPECT_EQ(names[0], "GAME.GAM");
            EXPECT_EQ(names[1].rfind("GAME.GAM.", 0), 0U) << names[1];
            const fs::path left = dir.path() / names[1];
            if (before == Before::File) {
                EXPECT_EQ(readFile(left), "old");
            } else {
                EXPECT_EQ(fs::read_symlink(left), "TARGET");
            }
        }
    }
}

// A caller that removes the old file itself is given its name, the new file already in its
// place; where nothing was replaced, or a rename took the old file away, there is nothing.
TEST(WholeFile, TheOldFileCanBeLeftForTheCallerToRemove) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.before) * 10 + static_cast<int>(c.durability));
        const TempDir dir;
        prepare(dir, c.before);
        const fs::path file = dir.path() / "GAME.GAM";
        std::string oldFile = "not cleared";
        writeWholeFile(file.string(), "new", c.durability, &oldFile);
        EXPECT_EQ(readFile(file), "new");
        const bool swapped = c.before != Before::Nothing && c.durability == Durability::Written;
        if (!swapped) {
            EXPECT_EQ(oldFile, "");
            continue;
        }
        ASSERT_EQ(fs::path(oldFile).parent_path(), dir.path());
        EXPECT_EQ(fs::path(oldFile).filename().string().rfind("GAME.GAM.", 0), 0U) << oldFile;
        if (c.before == Before::File) {
            EXPECT_EQ(readFile(oldFile), "old");
        } else {
            EXPECT_TRUE(fs::is_symlink(oldFile));
        }
        removeOldFile(file.string(), oldFile);
        EXPECT_FALSE(fs::exists(fs::symlink_status(oldFile)));
        EXPECT_EQ(readFile(file), "new");
        if (c.before == Before::Link) {
            EXPECT_EQ(readFile(dir.path() / "TARGET"), "target");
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
