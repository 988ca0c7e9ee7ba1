// Adding a user game: the first free slot, the move file and then the index record, and what
// is left on disk when a step fails.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/record_files.h"
#include "records/add_user_game.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;

const std::vector<MoveRecord> Moves{pointRecord(kind::Black, {16, 4}),
                                    pointRecord(kind::White, {4, 16}), EndRecord};
const std::string MoveBytes = "B1604\r\nW0416\r\n99   \r\n";

int add(const TempDir& dir, std::string_view player1, const std::vector<MoveRecord>& moves) {
    RecordFiles files(dir.path());
    UserIndex index;
    return addUserGame(files, index, player1, "Bob", "May 1, 1990", "Black", moves);
}

TEST(AddUserGame, FillsTheFirstFreeSlotWithTheMoveFileAndTheIndexRecord) {
    const TempDir dir;
    // Slot 2 is free between two used ones, and holds a move file that an earlier failure
    // left behind.
    dir.write("UFILE.GAM", indexRecordBytes("Ann", "B", "C", "D") + std::string(49, ' ') +
                               indexRecordBytes("Cid", "B", "C", "D"));
    dir.write("UGAME2.GAM", "W0101\r\nleft behind");
    RecordFiles files(dir.path());
    UserIndex index;
    EXPECT_EQ(addUserGame(files, index, "Dan", "Bob", "", "Black", Moves), 2);
    EXPECT_EQ(readFile(dir.path() / "UGAME2.GAM"), MoveBytes);
    EXPECT_EQ(readFile(dir.path() / "UFILE.GAM").substr(49, 49),
              indexRecordBytes("Dan", "Bob", "", "Black"));
    EXPECT_EQ(index.firstFreeSlot, 4);  // the index as it now is on disk
    EXPECT_EQ(index.slot(2).date, "Date unknown ");
    EXPECT_FALSE(files.isOpen(file_number::Index));
    EXPECT_EQ(add(dir, "Eve", {EndRecord}), 4);
    EXPECT_EQ(readFile(dir.path() / "UGAME4.GAM"), "99   \r\n");
}

TEST(AddUserGame, AFullIndexChangesNothing) {
    const TempDir dir;
    std::string full;
    for (int slot = 1; slot <= UserSlots; ++slot)
        full += indexRecordBytes("Game " + std::to_string(slot), "B", "C", "D");
    dir.write("UFILE.GAM", full);
    RecordFiles files(dir.path());
    UserIndex index;
    EXPECT_THROW(addUserGame(files, index, "Ann", "Bob", "", "", Moves), UserIndexFull);
    EXPECT_FALSE(files.isOpen(file_number::Index));
    EXPECT_EQ(readFile(dir.path() / "UFILE.GAM"), full);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(reserveUserSlot(index, files), 0);
}

TEST(AddUserGame, AMoveFileThatCannotBeWrittenLeavesTheIndexAsItWas) {
    const TempDir dir;
    const std::string before = indexRecordBytes("Ann", "B", "C", "D");
    dir.write("UFILE.GAM", before);
    fs::create_directory(dir.path() / "UGAME2.GAM");
    try {
        add(dir, "Dan", Moves);
        ADD_FAILURE() << "no failure";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("UGAME2.GAM: cannot write"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readFile(dir.path() / "UFILE.GAM"), before);
}

// In a child process whose files may not grow beyond `limit` bytes: adds a game and returns
// whether that failed.
bool addFailsWithFileSizeLimit(const TempDir& dir, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            add(dir, "Dan", Moves);
        } catch (const FatalError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(AddUserGame, AnIndexRecordThatFailsPartWayLeavesTheIndexAsItWas) {
    // The limit lets the 21-byte move file through and stops the index record part of the
    // way: into a fresh index, and into one that holds a game already.
    struct Case {
        std::string index;
        rlim_t limit;
        int slot;
    };
    const Case cases[] = {{"", 30, 1}, {indexRecordBytes("Ann", "B", "C", "D"), 60, 2}};
    for (const Case& c : cases) {
        const TempDir dir;
        dir.write("UFILE.GAM", c.index);
        ASSERT_TRUE(addFailsWithFileSizeLimit(dir, c.limit));
        EXPECT_EQ(readFile(dir.path() / "UFILE.GAM"), c.index);
        // The move file it left is whole, in a slot that is still free, and the next game
        // added takes that slot and its file.
        const std::string name = slotFileName(c.slot);
        EXPECT_EQ(readFile(dir.path() / name), MoveBytes);
        EXPECT_EQ(add(dir, "Eve", {EndRecord}), c.slot);
        EXPECT_EQ(readFile(dir.path() / name), "99   \r\n");
        EXPECT_EQ(readFile(dir.path() / "UFILE.GAM"),
                  c.index + indexRecordBytes("Eve", "Bob", "May 1, 1990", "Black"));
    }
}

}  // namespace
}  // namespace kifuban
