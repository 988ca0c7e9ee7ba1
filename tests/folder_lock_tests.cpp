// One writer per games folder: a recording and kifuban-sgf import each hold the folder's lock
// while they may write, so that two of them never take the same free slot. A second window
// refuses to record, an import waits a little and then stops; nothing is lost or mixed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/program.h"
#include "platform/file_faults.h"
#include "platform/games_folder.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "recorder/recorder.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "tests/recorder_fixtures.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using namespace recorder_test;
using namespace std::chrono_literals;

fs::path writeSgf(const TempDir& dir, const std::string& name, const std::string& black) {
    return dir.write(name, "(;GM[1]FF[4]SZ[19]PB[" + black + "]PW[Shiro]RE[B+R];B[aa];W[ba])");
}

TEST(GamesFolderLock, OneHolderAtATimeAndNoFileLeftOnceItIsDone) {
    TempDir games;
    GamesFolderLock first = GamesFolderLock::take(games.path());
    ASSERT_TRUE(first.held());
    EXPECT_TRUE(fs::exists(games.path() / GamesFolderLockName));
    // Another holder (another open of the file, as another program has) must wait.
    EXPECT_FALSE(GamesFolderLock::take(games.path()).held());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(GamesFolderLock::take(games.path(), 100ms).held());
    EXPECT_GE(std::chrono::steady_clock::now() - before, 100ms);
    // Let go while the other waits: it gets the lock, on the file of that name.
    std::thread release([&first] {
        std::this_thread::sleep_for(50ms);
        first.release();
    });
    GamesFolderLock second = GamesFolderLock::take(games.path(), 5000ms);
    release.join();
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(GamesFolderLock::take(games.path()).held());
    second.release();
    EXPECT_FALSE(fs::exists(games.path() / GamesFolderLockName));
    // A lock file left by a program that was killed is taken as it is.
    games.write(GamesFolderLockName, "");
    EXPECT_TRUE(GamesFolderLock::take(games.path()).held());
}

TEST(GamesFolderLock, ALinkAsTheLockFileIsRefused) {
    TempDir games;
    TempDir outside;
    fs::create_symlink(outside.path() / "elsewhere", games.path() / GamesFolderLockName);
    try {
        (void)GamesFolderLock::take(games.path());
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), "KIFUBAN.LCK: cannot open: a link, not a plain file");
    }
    EXPECT_FALSE(fs::exists(outside.path() / "elsewhere"));
}

// A second window: its recording is refused on its own screen, with the buzz, and the folder
// stays as it was.
TEST(FolderLockRecorder, ASecondWindowRefusesToRecordAndChangesNothing) {
    TempDir games;
    addUserGame(games, "Old", "Game", "1999", "W", {"B0101", "9    "});
    const auto before = folderBytes(games.path());
    const GamesFolderLock other = GamesFolderLock::take(games.path());
    ScreenRun run = record(games, "x" + noHandicap() + "<ENTER>9");
    const Screen& s = run.screen();
    EXPECT_EQ(s.mode(), VideoMode::Text80);
    EXPECT_EQ(cellText(s, 5, 18, 45), "I'm sorry but your games are being written by");
    EXPECT_EQ(cellText(s, 7, 18, 30), "window, or kifuban-sgf import.");
    EXPECT_EQ(run.cues(), (std::vector<std::string>{"Reject", "Leave"}));
    auto after = folderBytes(games.path());
    after.erase(GamesFolderLockName);  // the other program's
    auto unchanged = before;
    EXPECT_EQ(after, unchanged);
}

// A folder that refuses even the lock's file (a read-only mount, a share without the right
// to write) holds games that replay: choice 3 says in one line that nothing can be recorded
// there, with the buzz, and goes back; the folder stays as it was. Another failure to make
// the lock file is no refusal to write, and still stops the program.
TEST(FolderLockRecorder, AFolderThatRefusesTheLockFileSaysSoAndChangesNothing) {
    for (const int refusal : {EROFS, EACCES, EPERM}) {
        SCOPED_TRACE(refusal);
        TempDir games;
        addUserGame(games, "Old", "Game", "1999", "W", {"B0101", "9    "});
        const auto before = folderBytes(games.path());
        FileFaultHook hook;
        hook.failAt = 1;
        hook.error = refusal;
        hook.onlyOperation = FileOperation::Open;
        hook.onlyFile = GamesFolderLockName;
        installFileFaultHook(&hook);
        ScreenRun run = record(games, "x" + noHandicap() + "<ENTER>9");
        installFileFaultHook(nullptr);
        EXPECT_EQ(hook.failedFile, GamesFolderLockName);
        const Screen& s = run.screen();
        EXPECT_EQ(s.mode(), VideoMode::Text80);
        EXPECT_EQ(cellText(s, 8, 12, 60),
                  "The games folder cannot be written: no game can be recorded.");
        EXPECT_EQ(run.cues(), (std::vector<std::string>{"Reject", "Leave"}));
        EXPECT_EQ(folderBytes(games.path()), before);
    }
    // An input/output error is no refusal to write: it stops the program as before.
    TempDir games;
    FileFaultHook hook;
    hook.failAt = 1;
    hook.error = EIO;
    hook.onlyOperation = FileOperation::Open;
    hook.onlyFile = GamesFolderLockName;
    installFileFaultHook(&hook);
    bool takenForReadOnly = false;
    std::string stopped;
    try {
        (void)record(games, "x" + noHandicap() + "<ENTER>9");
    } catch (const FolderNotWritable&) {
        takenForReadOnly = true;
    } catch (const FatalError& e) {
        stopped = e.what();
    }
    installFileFaultHook(nullptr);
    EXPECT_FALSE(takenForReadOnly);
    EXPECT_EQ(stopped, "KIFUBAN.LCK: cannot open: Input/output error");
}

// A keyboard that runs a task when the recording asks for its nth key: another program
// writing into the folder while the details form or move entry is open.
class KeyboardWithAnInterruption : public Keyboard {
  public:
    KeyboardWithAnInterruption(std::string_view script, std::size_t at, std::function<void()> task)
        : at_(at), task_(std::move(task)) {
        for (const headless::ScriptItem& item : headless::parseKeyScript(script))
            keys_.push_back(std::get<Key>(item));
    }
    Key waitKey() override {
        if (next_ == at_)
            task_();
        if (next_ == keys_.size())
            throw InputExhausted{};
        return keys_[next_++];
    }
    std::optional<Key> pollKey() override { return waitKey(); }

  private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
    std::size_t at_;
    std::function<void()> task_;
};

// An import while the details form is open, and one during move entry, wait for the
// recording and then stop with one line: the recording keeps its slot, the import changes
// nothing. Once the recording is over the import goes into the next slot.
TEST(FolderLockRecorder, AnImportBesideARecordingWaitsAndStopsWithoutChangingAnything) {
    TempDir sgf;
    const fs::path game = writeSgf(sgf, "g.sgf", "Kuro");
    const std::string form = noHandicap();
    const std::size_t formKeys = headless::parseKeyScript(form).size();
    for (const std::size_t at : {std::size_t{2}, formKeys + 1}) {
        TempDir games;
        test_support::SgfCommandRun during;
        Screen screen;
        headless::HeadlessTones tones(nullptr);
        RecordFiles files(games.path());
        KeyboardWithAnInterruption keyboard(form + "<ENTER><RIGHT><ENTER>9", at, [&] {
            during =
                test_support::runSgf({"import", game.string(), "--dir", games.path().string()});
        });
        Program program{screen, keyboard, tones, files};
        RecordNewGame(program);
        EXPECT_EQ(during.status, 1) << at;
        EXPECT_EQ(during.err, games.path().string() +
                                  ": the games are being written by another program (a recording "
                                  "or an import); nothing was imported\n");
        EXPECT_EQ(fileOf(games, "UFILE.GAM"),
                  indexRecordBytes("Alice", "Bob", "May 1, 2026", "Black"));
        EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009", "W1109", "99   "}));
        EXPECT_FALSE(exists(games, "UGAME2.GAM"));
        EXPECT_FALSE(exists(games, GamesFolderLockName));
        const auto after =
            test_support::runSgf({"import", game.string(), "--dir", games.path().string()});
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.out.rfind("slot 2: ", 0), 0U) << after.out;
    }
}

// A game file removed from the folder, or replaced by another of its name, while it is
// recorded: the next entry stops the recording in one line instead of writing for no one.
TEST(FolderLockRecorder, AGameFileTakenFromTheFolderDuringARecordingStopsIt) {
    const std::string form = noHandicap();
    const std::size_t formKeys = headless::parseKeyScript(form).size();
    for (const bool replaced : {false, true}) {
        TempDir games;
        Screen screen;
        headless::HeadlessTones tones(nullptr);
        RecordFiles files(games.path());
        KeyboardWithAnInterruption keyboard(form + "<ENTER><RIGHT><ENTER>9", formKeys + 1, [&] {
            if (replaced) {
                games.write("OTHER", "x");
                fs::rename(games.path() / "OTHER", games.path() / "UGAME1.GAM");
            } else {
                fs::remove(games.path() / "UGAME1.GAM");
            }
        });
        Program program{screen, keyboard, tones, files};
        try {
            RecordNewGame(program);
            FAIL() << "the recording went on";
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "UGAME1.GAM: cannot write: the file was removed from the folder");
        }
        EXPECT_EQ(replaced ? fileOf(games, "UGAME1.GAM") : std::string("gone"),
                  replaced ? "x" : (exists(games, "UGAME1.GAM") ? "there" : "gone"));
    }
}

// Two imports started at once, again and again: both wait their turn, each game gets its
// own slot and its own whole file. KIFUBAN_WRITER_TRIALS=N runs N rounds (20 unless set).
TEST(FolderLockImport, TwoImportsAtOnceNeverLoseOrMixAGame) {
    const char* trialsText = std::getenv("KIFUBAN_WRITER_TRIALS");
    const int trials = trialsText != nullptr ? std::atoi(trialsText) : 20;
    TempDir sgf;
    const fs::path black = writeSgf(sgf, "black.sgf", "Kuro");
    const fs::path white = writeSgf(sgf, "white.sgf", "Shiro");
    const std::string tool = std::string(KIFUBAN_BINARY_DIR) + "/kifuban-sgf import ";
    int lost = 0;
    for (int trial = 0; trial < trials; ++trial) {
        TempDir games;
        const std::string dir = " --dir " + games.path().string() + " >/dev/null 2>&1";
        const std::string both = tool + black.string() + dir + " & p=$!; " + tool + white.string() +
                                 dir + " & q=$!; wait $p; a=$?; wait $q; " + "exit $((a | $?))";
        const int status = std::system(both.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        const std::string index = fileOf(games, "UFILE.GAM");
        const std::string one = index.substr(0, Player1Width);
        const std::string two = index.size() >= 2 * IndexRecordLength
                                    ? index.substr(IndexRecordLength, Player1Width)
                                    : std::string();
        const bool bothListed = index.size() == 2 * IndexRecordLength &&
                                ((one == "Kuro       " && two == "Shiro      ") ||
                                 (one == "Shiro      " && two == "Kuro       "));
        const std::string moves = gameBytes({"B0101", "W0201", "99   "});
        if (WEXITSTATUS(status) != 0 || !bothListed || fileOf(games, "UGAME1.GAM") != moves ||
            fileOf(games, "UGAME2.GAM") != moves)
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << trials << " rounds";
}

}  // namespace
}  // namespace kifuban
