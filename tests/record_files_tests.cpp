// Record files: creation, zeros past the end, growth, unbuffered writes, testOpen's error
// numbers, setField, and failures that stop the program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/file_faults.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;

class RecordFilesTest : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    test_support::TempDir dir;
    RecordFiles files{dir.path()};
};

TEST_F(RecordFilesTest, OpeningCreatesAMissingFileEmpty) {
    files.openRecordFile(1, path("NEW.GAM"), 7);
    EXPECT_TRUE(files.isOpen(1));
    ASSERT_TRUE(fs::exists(path("NEW.GAM")));
    EXPECT_EQ(fs::file_size(path("NEW.GAM")), 0u);
}

TEST_F(RecordFilesTest, ReadingPastTheEndGivesZerosWithoutGrowingTheFile) {
    dir.write("GAME.GAM", "B0101\r\nW02");  // one record and three bytes of the next
    files.openRecordFile(2, path("GAME.GAM"), 7);
    EXPECT_EQ(files.readRecord(2, 1), "B0101\r\n");
    EXPECT_EQ(files.readRecord(2, 2), std::string("W02\0\0\0\0", 7));
    EXPECT_EQ(files.readRecord(2, 3), std::string(7, '\0'));
    EXPECT_EQ(files.readRecord(2, 1000), std::string(7, '\0'));
    EXPECT_EQ(fs::file_size(path("GAME.GAM")), 10u);
}

TEST_F(RecordFilesTest, WritingBeyondTheEndGrowsTheFile) {
    files.openRecordFile(1, path("UFILE.GAM"), 49);
    files.writeRecord(1, 3, std::string(49, 'c'));
    EXPECT_EQ(fs::file_size(path("UFILE.GAM")), 3u * 49u);
    EXPECT_EQ(files.readRecord(1, 1), std::string(49, '\0'));  // the gap reads as zeros
    EXPECT_EQ(files.readRecord(1, 3), std::string(49, 'c'));
    files.writeRecord(1, 1, std::string(49, 'a'));
    EXPECT_EQ(fs::file_size(path("UFILE.GAM")), 3u * 49u);
    EXPECT_EQ(files.readRecord(1, 1), std::string(49, 'a'));
}

TEST_F(RecordFilesTest, ShortRecordsArePaddedAndLongOnesCut) {
    files.openRecordFile(1, path("R.GAM"), 7);
    files.writeRecord(1, 1, "B01");
    files.writeRecord(1, 2, "W020304extra");
    EXPECT_EQ(readFile(path("R.GAM")), std::string("B01\0\0\0\0W020304", 14));
}

TEST_F(RecordFilesTest, EveryWriteReachesTheSystemAtOnce) {
    files.openRecordFile(3, path("UGAME1.GAM"), 7);
    for (int n = 1; n <= 5; ++n) {
        files.writeRecord(3, n, "B" + std::to_string(10 + n) + "10\r\n");
        // Read through a descriptor of our own while the file stays open: nothing is held
        // back in a buffer of the writer.
        const std::string seen = readFile(path("UGAME1.GAM"));
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(7 * n));
        EXPECT_EQ(seen.substr(static_cast<std::size_t>(7 * (n - 1))),
                  "B" + std::to_string(10 + n) + "10\r\n");
    }
}

TEST_F(RecordFilesTest, ReopeningTheSameNumberClosesTheOldFile) {
    dir.write("A.GAM", "AAAAAAA");
    dir.write("B.GAM", "BBBBBBB");
    files.openRecordFile(1, path("A.GAM"), 7);
    files.openRecordFile(1, path("B.GAM"), 7);
    EXPECT_EQ(files.readRecord(1, 1), "BBBBBBB");
    files.closeFile(1);
    EXPECT_FALSE(files.isOpen(1));
    files.closeFile(1);  // closing a closed number is harmless
}

TEST_F(RecordFilesTest, CloseAllFilesClosesEveryNumber) {
    files.openRecordFile(1, path("A.GAM"), 7);
    files.openRecordFile(2, path("B.GAM"), 49);
    files.closeAllFiles();
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_FALSE(files.isOpen(2));
    EXPECT_THROW(files.readRecord(1, 1), FatalError);
}

TEST_F(RecordFilesTest, OpeningADirectoryStopsTheProgramNamingTheFile) {
    fs::create_directory(path("UFILE.GAM"));
    try {
        files.openRecordFile(1, path("UFILE.GAM"), 49);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("UFILE.GAM"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_FALSE(files.isOpen(1));
}

TEST_F(RecordFilesTest, OpeningInAMissingFolderStopsTheProgram) {
    EXPECT_THROW(files.openRecordFile(1, path("nowhere/UFILE.GAM"), 49), FatalError);
}

TEST_F(RecordFilesTest, UsingANumberThatIsNotOpenStopsTheProgram) {
    EXPECT_THROW(files.readRecord(9, 1), FatalError);
    EXPECT_THROW(files.writeRecord(9, 1, "x"), FatalError);
}

TEST_F(RecordFilesTest, WritingRecordZeroStopsTheProgramWithoutWriting) {
    files.openRecordFile(1, path("R.GAM"), 7);
    EXPECT_THROW(files.writeRecord(1, 0, "B010101"), FatalError);
    EXPECT_EQ(fs::file_size(path("R.GAM")), 0u);
}

TEST_F(RecordFilesTest, AFailedWriteStopsTheProgramAndKeepsWhatWasWritten) {
    // A file size limit of 20 bytes stands in for a full disk: the third record gets six of
    // its bytes onto the file before the seventh fails.
    files.openRecordFile(1, path("UGAME1.GAM"), 7);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    files.writeRecord(1, 1, "B0101\r\n");
    files.writeRecord(1, 2, "W0202\r\n");
    bool stopped = false;
    std::string message;
    try {
        files.writeRecord(1, 3, "B0303\r\n");
    } catch (const FatalError& e) {
        stopped = true;
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(message, path("UGAME1.GAM") +
                           ": cannot write: File too large; the part of the "
                           "record written was cut off again");
    EXPECT_EQ(readFile(path("UGAME1.GAM")), "B0101\r\nW0202\r\n");
}

TEST_F(RecordFilesTest, SyncedWritesWriteTheSameBytesAndEndWithTheirScope) {
    EXPECT_FALSE(files.syncedWrites());
    {
        const SyncedWrites synced(files);
        EXPECT_TRUE(files.syncedWrites());
        files.openRecordFile(1, path("UGAME1.GAM"), 7);  // created: the folder is synced too
        files.writeRecord(1, 1, "B0101\r\n");
        files.writeRecord(1, 3, "E0101\r\n");
        files.writeRecord(1, 2, "W0202\r\n");
        EXPECT_EQ(readFile(path("UGAME1.GAM")), "B0101\r\nW0202\r\nE0101\r\n");
        EXPECT_EQ(files.syncCounts(), (RecordFiles::SyncCounts{4, 1}));
    }
    EXPECT_FALSE(files.syncedWrites());
    files.writeRecord(1, 1, "H1604\r\n");
    EXPECT_EQ(readFile(path("UGAME1.GAM")).substr(0, 7), "H1604\r\n");
    EXPECT_EQ(files.syncCounts(), (RecordFiles::SyncCounts{4, 1}));
}

// A file linked to /dev/full stands in for a full disk: it opens, and its first write stops
// the program naming the file and the reason, synced or not.
TEST_F(RecordFilesTest, AFileLinkedToDevFullStopsTheProgramOnItsFirstWrite) {
    fs::create_symlink("/dev/full", path("UGAME1.GAM"));
    for (const bool synced : {false, true}) {
        files.setSyncedWrites(synced);
        files.openRecordFile(1, path("UGAME1.GAM"), 7);
        EXPECT_EQ(files.readRecord(1, 1), std::string(7, '\0'));
        try {
            files.writeRecord(1, 1, "B0101\r\n");
            FAIL() << "no error";
        } catch (const FatalError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("UGAME1.GAM"), std::string::npos) << message;
            EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST_F(RecordFilesTest, APipeCannotHoldRecords) {
    ASSERT_EQ(::mkfifo(path("PIPE.GAM").c_str(), 0644), 0);
    try {
        files.openRecordFile(1, path("PIPE.GAM"), 7);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), path("PIPE.GAM") + ": cannot open: not a plain file");
    }
    EXPECT_FALSE(files.isOpen(1));
}

// The user's own files are only ever plain files of the folder: a link to a file, to a
// missing file or to a device, a folder and a FIFO are refused before anything is written.
TEST_F(RecordFilesTest, AnOwnFileMustBeAPlainFileOfTheFolder) {
    dir.write("TARGET.GAM", "B0101\r\n");
    fs::create_symlink(path("TARGET.GAM"), path("LINK.GAM"));
    fs::create_symlink(path("MISSING.GAM"), path("DANGLING.GAM"));
    fs::create_symlink("/dev/full", path("FULL.GAM"));
    fs::create_directory(path("FOLDER.GAM"));
    ASSERT_EQ(::mkfifo(path("PIPE.GAM").c_str(), 0644), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"LINK.GAM", "cannot open: a link, not a plain file"},
        {"DANGLING.GAM", "cannot open: a link, not a plain file"},
        {"FULL.GAM", "cannot open: a link, not a plain file"},
        {"FOLDER.GAM", "cannot open: Is a directory"},
        {"PIPE.GAM", "cannot open: not a plain file"}};
    for (const auto& [name, reason] : cases) {
        try {
            files.openRecordFile(1, path(name), 7, OpenAs::OwnFile);
            FAIL() << name << ": no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), path(name) + ": " + reason);
        }
        EXPECT_FALSE(files.isOpen(1));
    }
    EXPECT_EQ(readFile(path("TARGET.GAM")), "B0101\r\n");
    EXPECT_FALSE(fs::exists(path("MISSING.GAM")));
    // A plain file is opened, and created when missing.
    files.openRecordFile(1, path("TARGET.GAM"), 7, OpenAs::OwnFile);
    files.openRecordFile(2, path("NEW.GAM"), 7, OpenAs::OwnFile);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("NEW.GAM"))));
}

// Cancels cut the file back: no record that was taken back stays in it.
TEST_F(RecordFilesTest, TruncateRecordsCutsTheFileAndSyncsIt) {
    const SyncedWrites synced(files);
    files.openRecordFile(1, path("UGAME1.GAM"), 7, OpenAs::OwnFile);
    files.writeRecord(1, 1, "B0101\r\n");
    files.writeRecord(1, 2, "W0202\r\n");
    files.writeRecord(1, 3, "E0101\r\n");
    const RecordFiles::SyncCounts before = files.syncCounts();
    files.truncateRecords(1, 1);
    EXPECT_EQ(readFile(path("UGAME1.GAM")), "B0101\r\n");
    EXPECT_EQ(files.syncCounts().files, before.files + 1);
    files.truncateRecords(1, 4);  // longer than the file: nothing to cut, nothing to sync
    EXPECT_EQ(readFile(path("UGAME1.GAM")), "B0101\r\n");
    EXPECT_EQ(files.syncCounts().files, before.files + 1);
    files.truncateRecords(1, 0);
    EXPECT_EQ(readFile(path("UGAME1.GAM")), "");
}

// A write that fails part of the way leaves no torn record: a record past the end is cut
// off again, and one that went over older bytes has them put back.
TEST_F(RecordFilesTest, AWriteThatFailsPartOfTheWayIsUndone) {
    files.openRecordFile(1, path("UFILE.GAM"), 7, OpenAs::OwnFile);
    files.writeRecord(1, 1, "AAAAAAA");
    files.writeRecord(1, 2, "BBBBBBB");
    for (const long n : {3L, 2L, 5L}) {
        FileFaultHook hook;
        hook.failAt = 1;
        hook.error = ENOSPC;
        hook.kind = FaultKind::TornWrite;
        hook.onlyOperation = FileOperation::Write;
        installFileFaultHook(&hook);
        try {
            files.writeRecord(1, n, "CCCCCCC");
            installFileFaultHook(nullptr);
            FAIL() << "no error";
        } catch (const FatalError& e) {
            installFileFaultHook(nullptr);
            EXPECT_EQ(std::string(e.what()),
                      path("UFILE.GAM") +
                          ": cannot write: No space left on device; the part "
                          "of the record written was cut off again");
        }
        EXPECT_EQ(readFile(path("UFILE.GAM")), "AAAAAAABBBBBBB") << n;
    }
}

// A write that returns 0 wrote nothing and gave no reason: it is a failure, not a loop.
TEST_F(RecordFilesTest, AWriteThatReturnsZeroIsAnError) {
    files.openRecordFile(1, path("UGAME1.GAM"), 7);
    FileFaultHook hook;
    hook.failAt = 1;
    hook.kind = FaultKind::WriteOfZero;
    hook.onlyOperation = FileOperation::Write;
    installFileFaultHook(&hook);
    EXPECT_THROW(files.writeRecord(1, 1, "B0101\r\n"), FatalError);
    installFileFaultHook(nullptr);
    EXPECT_EQ(hook.count, 1);
    EXPECT_EQ(readFile(path("UGAME1.GAM")), "");
}

// A file taken out of the folder while it is written (removed, or replaced by another of
// that name) would be written for no one: the write stops the program instead.
TEST_F(RecordFilesTest, AnOwnFileRemovedFromTheFolderIsNotWrittenOn) {
    files.openRecordFile(1, path("UGAME1.GAM"), 7, OpenAs::OwnFile);
    files.writeRecord(1, 1, "B0101\r\n");
    fs::remove(path("UGAME1.GAM"));
    try {
        files.writeRecord(1, 2, "W0202\r\n");
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path("UGAME1.GAM") + ": cannot write: the file was removed from the folder");
    }
    files.openRecordFile(2, path("UGAME2.GAM"), 7, OpenAs::OwnFile);
    dir.write("OTHER.GAM", "x");
    fs::rename(path("OTHER.GAM"), path("UGAME2.GAM"));
    EXPECT_THROW(files.truncateRecords(2, 0), FatalError);
    EXPECT_EQ(readFile(path("UGAME2.GAM")), "x");
}

TEST_F(RecordFilesTest, ALinkToAMissingFileCreatesWhatItPointsAt) {
    fs::create_symlink(path("TARGET.GAM"), path("UGAME2.GAM"));
    files.openRecordFile(1, path("UGAME2.GAM"), 7);
    files.writeRecord(1, 1, "B0101\r\n");
    EXPECT_EQ(readFile(path("TARGET.GAM")), "B0101\r\n");
}

// testOpen's error numbers.
TEST_F(RecordFilesTest, TestOpenNumbers) {
    dir.write("PGAME1.GAM", "B0101\r\n");
    fs::create_directory(path("FOLDER.GAM"));
    EXPECT_EQ(files.testOpen(path("PGAME1.GAM")), 0);
    EXPECT_EQ(files.testOpen(path("PGAME2.GAM")), file_error::FileNotFound);
    EXPECT_EQ(file_error::FileNotFound, 53);
    EXPECT_EQ(files.testOpen(path("FOLDER.GAM")), file_error::PathFileAccess);
    EXPECT_EQ(file_error::PathFileAccess, 75);
    EXPECT_EQ(files.testOpen(path("nowhere/PGAME1.GAM")), file_error::PathNotFound);
    EXPECT_EQ(files.testOpen(path("PGAME1.GAM/x")), file_error::PathNotFound);
    EXPECT_EQ(file_error::PathNotFound, 76);
    // testOpen leaves nothing behind: the missing file is still missing.
    EXPECT_FALSE(fs::exists(path("PGAME2.GAM")));
}

TEST_F(RecordFilesTest, TestOpenOfAnUnreadableFileIsPermissionDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const fs::path file = dir.write("LOCKED.GAM", "x");
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(files.testOpen(file.string()), file_error::PermissionDenied);
    EXPECT_EQ(file_error::PermissionDenied, 70);
}

TEST_F(RecordFilesTest, AReadOnlyFileOpensForReading) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    const fs::path file = dir.write("PGAME1.GAM", "B0101\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    files.openRecordFile(1, file.string(), 7);
    EXPECT_EQ(files.readRecord(1, 1), "B0101\r\n");
    try {
        files.writeRecord(1, 2, "W0202\r\n");
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": cannot write: Permission denied");
    }
}

TEST_F(RecordFilesTest, AFileHeldInMemoryIsReadAndNeverReachesTheDisk) {
    files.holdInMemory("GAME.sgf", "B0101\r\nW0202\r\n9    \r\n");
    EXPECT_EQ(files.testOpen("GAME.sgf"), 0);
    files.openRecordFile(1, "GAME.sgf", 7);
    EXPECT_EQ(files.readRecord(1, 2), "W0202\r\n");
    EXPECT_EQ(files.readRecord(1, 3), "9    \r\n");
    EXPECT_EQ(files.readRecord(1, 4), std::string(7, '\0'));  // past the end, as on disk
    EXPECT_THROW(files.writeRecord(1, 4, "B0303\r\n"), FatalError);
    files.closeFile(1);
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(RecordFilesTest, AFileHeldInMemoryStandsInForOneOnDiskAndLeavesItAlone) {
    dir.write("PGAME1.GAM", "W1919\r\n");
    files.holdInMemory("PGAME1.GAM", "B0101\r\n");
    files.openRecordFile(1, "PGAME1.GAM", 7);
    files.openRecordFile(2, "PGAME2.GAM", 7);  // the other files stay on disk
    files.writeRecord(2, 1, "B0202\r\n");
    EXPECT_EQ(files.readRecord(1, 1), "B0101\r\n");
    EXPECT_THROW(files.holdInMemory("PGAME1.GAM", "x"), FatalError);  // not while it is open
    files.closeAllFiles();
    EXPECT_EQ(readFile(dir.path() / "PGAME1.GAM"), "W1919\r\n");
    EXPECT_EQ(readFile(dir.path() / "PGAME2.GAM"), "B0202\r\n");
}

TEST(SetField, LeftJustifiesPadsWithBlanksAndCuts) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* field;
    };
    for (const Case c : {Case{"Go", 5, "Go   "}, Case{"", 3, "   "}, Case{"Honinbo", 4, "Honi"},
                         Case{"exact", 5, "exact"}, Case{" lead", 6, " lead "}}) {
        EXPECT_EQ(setField(c.text, c.width), c.field) << c.text;
    }
}

}  // namespace
}  // namespace kifuban
