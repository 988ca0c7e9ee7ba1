// Every file operation failed in turn. Each scenario is run once to count its opens, reads,
// writes, syncs, renames and closes, then once for each of them failing with ENOSPC, EIO and
// EACCES in turn, through the seam under the record-file services and the whole-file writer.
// Each failing run either stops with status 1 and one line naming the file and the error, or
// carries on (a game file that cannot be opened is the failure the program handles, a failed
// close of a file already synced loses nothing); either way it leaves only whole, valid files.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_faults.h"
#include "platform/headless/runner.h"
#include "programs/program_entry.h"
#include "programs/sgf_commands.h"
#include "records/move_record.h"
#include "records/user_index.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using Files = std::map<std::string, std::string>;

Files folderFiles(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = test_support::readFile(entry.path());
    }
    return files;
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string gameBytes(std::initializer_list<std::string_view> records) {
    std::string bytes;
    for (std::string_view r : records)
        bytes += std::string(r) + "\r\n";
    return bytes;
}

// A games folder with two stored games and one user game in slot 1.
void storedAndUserGames(const fs::path& dir) {
    writeFile(dir / "PGAME1.GAM",
              gameBytes({"B0404", "W1616", "B0101", "W0102", "B0201", "E0101", "9    "}));
    writeFile(dir / "PGAME2.GAM", gameBytes({"B1010", "9    "}));
    writeFile(dir / IndexFileName,
              indexRecordBytes("Shusaku", "Gennan", "May 14, 1844", "White, +1 pt"));
    writeFile(dir / "UGAME1.GAM", gameBytes({"B0303", "W0404", "9    "}));
}

struct Outcome {
    int status = -1;
    std::string err;
};

Outcome runProgram(const fs::path& dir, const std::string& keys) {
    TempDir out;
    const std::string games = dir.string();
    const std::string outDir = out.path().string();
    const std::vector<std::string_view> args{"--dir", games, "--out", outDir, "--keys", keys};
    std::ostringstream err;
    Outcome outcome;
    outcome.status = headless::runHeadless(args, err, runKifuban);
    outcome.err = err.str();
    return outcome;
}

Outcome runTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = runSgfCommand(args, out, err);
    outcome.err = err.str();
    return outcome;
}

// Whole records of a game file, each of a known kind with codes 01 to 19 (the end record
// as written).
std::string checkGameFile(const std::string& name, const std::string& bytes) {
    if (bytes.size() % MoveRecordLength != 0)
        return name + " is " + std::to_string(bytes.size()) + " bytes; ";
    for (std::size_t at = 0; at < bytes.size(); at += MoveRecordLength) {
        const std::string record = bytes.substr(at, MoveRecordLength);
        if (record == "99   \r\n")
            continue;
        const auto code = [&record](std::size_t i) {
            return std::isdigit(static_cast<unsigned char>(record[i])) &&
                           std::isdigit(static_cast<unsigned char>(record[i + 1]))
                       ? std::stoi(record.substr(i, 2))
                       : 0;
        };
        if (std::string_view("BWEH").find(record[0]) == std::string_view::npos || code(1) < 1 ||
            code(1) > 19 || code(3) < 1 || code(3) > 19 || record.substr(5) != "\r\n")
            return name + " record " + std::to_string(at / MoveRecordLength + 1) +
                   " is not valid; ";
    }
    return {};
}

struct Scenario {
    const char* name;
    std::function<void(const fs::path& games, const fs::path& elsewhere)> prepare;
    std::function<Outcome(const fs::path& games, const fs::path& elsewhere)> run;
    // The contents a newly listed game's file may have after a failure: each state the game
    // passes through as it is entered (a recording). Empty: only the complete file (an
    // import, which lists a game only once its file is whole).
    std::vector<std::string> gameStates = {};
};

// What is wrong with the files of both folders after a failing run, against the files before
// it and after the run that did not fail. `removalFailed`: the failed operation was the
// removal of the old file a replacement leaves under the temporary's name, which stays.
std::string checkLeft(const Files& before, const Files& after, const Files& complete, bool warned,
                      bool removalFailed) {
    std::string faults;
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        const auto whole = complete.find(name);
        const bool asBefore = was != before.end() && was->second == bytes;
        const bool asComplete = whole != complete.end() && whole->second == bytes;
        if (name.find(".GAM.") != std::string::npos || name.find(".sgf.") != std::string::npos) {
            // Only the old file, whole, with the new one whole in its place.
            const std::string replaced = name.substr(0, name.rfind('.'));
            const auto old = before.find(replaced);
            const auto now = after.find(replaced);
            const auto full = complete.find(replaced);
            const bool oldFileLeft = removalFailed && old != before.end() && old->second == bytes &&
                                     now != after.end() && full != complete.end() &&
                                     now->second == full->second;
            if (!oldFileLeft)
                faults += "a temporary file " + name + " is left; ";
        } else if (name == IndexFileName) {
            // As it was, or with the new record complete: each slot one or the other.
            if (bytes.size() % IndexRecordLength != 0 ||
                bytes.size() > IndexRecordLength * UserSlots) {
                faults += name + " is " + std::to_string(bytes.size()) + " bytes; ";
                continue;
            }
            const std::string old = was != before.end() ? was->second : std::string();
            const std::string full = whole != complete.end() ? whole->second : std::string();
            for (std::size_t at = 0; at < bytes.size(); at += IndexRecordLength) {
                const std::string slot = bytes.substr(at, IndexRecordLength);
                const auto slotOf = [at](const std::string& file) {
                    std::string s = file.size() > at ? file.substr(at, IndexRecordLength) : "";
                    s.resize(IndexRecordLength, '\0');
                    return s;
                };
                if (slot != slotOf(old) && slot != slotOf(full))
                    faults += name + " slot " + std::to_string(at / IndexRecordLength + 1) +
                              " is half written; ";
            }
        } else if (name.size() > 4 && name.substr(name.size() - 4) == ".GAM") {
            if (!asBefore)
                faults += checkGameFile(name, bytes);
        } else if (!asBefore && !asComplete && !warned) {
            // An export goes on without the players, with a warning, when the index cannot
            // be read; otherwise an output is as before or complete.
            faults += name + " is neither as before nor complete; ";
        }
    }
    return faults;
}

// A user game listed by the index must be the whole game the complete run wrote, or for a
// recording the game as it stood after one of its entries: never a record taken back, never
// a torn one, never what an older file held.
std::string checkListedGames(const Files& after, const Files& before, const Files& complete,
                             const std::vector<std::string>& gameStates) {
    const auto index = after.find(IndexFileName);
    if (index == after.end())
        return {};
    std::string faults;
    for (int slot = 1; slot <= UserSlots; ++slot) {
        const std::size_t at = static_cast<std::size_t>(slot - 1) * IndexRecordLength;
        if (index->second.size() <= at)
            break;
        if (static_cast<unsigned char>(index->second[at]) < '0')
            continue;  // free
        const std::string name = slotFileName(slot);
        const auto was = before.find(IndexFileName);
        const bool newlyListed = was == before.end() || was->second.size() <= at ||
                                 was->second.substr(at, IndexRecordLength) !=
                                     index->second.substr(at, IndexRecordLength);
        if (!newlyListed)
            continue;
        const auto game = after.find(name);
        const auto whole = complete.find(name);
        if (whole == complete.end() || game == after.end()) {
            faults += name + " is listed but missing; ";
            continue;
        }
        const bool entered = gameStates.empty() ? game->second == whole->second
                                                : std::find(gameStates.begin(), gameStates.end(),
                                                            game->second) != gameStates.end();
        if (!entered)
            faults += name + " is listed but not the game entered; ";
    }
    return faults;
}

struct Tally {
    int points = 0;
    int stopped = 0;
    int carriedOn = 0;
};

Files bothFolders(const fs::path& games, const fs::path& elsewhere) {
    Files files = folderFiles(games);
    for (const auto& [name, bytes] : folderFiles(elsewhere))
        files["elsewhere/" + name] = bytes;
    return files;
}

Tally failEachInTurn(const Scenario& scenario) {
    Files complete;
    long operations = 0;
    {
        TempDir games;
        TempDir elsewhere;
        scenario.prepare(games.path(), elsewhere.path());
        FileFaultHook counter;
        installFileFaultHook(&counter);
        const Outcome outcome = scenario.run(games.path(), elsewhere.path());
        installFileFaultHook(nullptr);
        EXPECT_EQ(outcome.status, 0) << scenario.name << ": " << outcome.err;
        operations = counter.count;
        complete = bothFolders(games.path(), elsewhere.path());
    }
    // The states of a recording end in the game as the complete run left it.
    if (!scenario.gameStates.empty()) {
        EXPECT_EQ(complete["UGAME2.GAM"], scenario.gameStates.back()) << scenario.name;
    }
    EXPECT_GT(operations, 0) << scenario.name;
    Tally tally;
    for (long n = 1; n <= operations; ++n) {
        for (const auto& [error, kind] :
             {std::pair{ENOSPC, FaultKind::Error}, std::pair{EIO, FaultKind::Error},
              std::pair{EACCES, FaultKind::Error}, std::pair{ENOSPC, FaultKind::TornWrite}}) {
            TempDir games;
            TempDir elsewhere;
            scenario.prepare(games.path(), elsewhere.path());
            const Files before = bothFolders(games.path(), elsewhere.path());
            FileFaultHook hook;
            hook.failAt = n;
            hook.error = error;
            hook.kind = kind;
            installFileFaultHook(&hook);
            const Outcome outcome = scenario.run(games.path(), elsewhere.path());
            installFileFaultHook(nullptr);
            const Files after = bothFolders(games.path(), elsewhere.path());
            // A torn write where the operation is no write is the same run again.
            if (kind == FaultKind::TornWrite && hook.failedOperation != FileOperation::Write)
                continue;
            ++tally.points;
            const std::string where =
                std::string(scenario.name) + ", operation " + std::to_string(n) + " of " +
                std::to_string(operations) + " (on " + hook.failedFile + ") failing with " +
                std::strerror(error) + (kind == FaultKind::TornWrite ? ", torn" : "") + ": ";
            if (outcome.status == 1) {
                ++tally.stopped;
                const bool oneLine =
                    std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1 &&
                    outcome.err.back() == '\n';
                const fs::path failed(hook.failedFile);
                EXPECT_TRUE(oneLine &&
                            outcome.err.find(std::strerror(error)) != std::string::npos &&
                            outcome.err.find(failed.filename().string()) != std::string::npos)
                    << where << outcome.err;
            } else {
                ++tally.carriedOn;
                EXPECT_TRUE(outcome.status == 0 || outcome.status == 3)
                    << where << "status " << outcome.status << " " << outcome.err;
            }
            const bool warned = outcome.err.find("warning") != std::string::npos;
            const std::string faults =
                checkLeft(before, after, complete, warned,
                          hook.failedOperation == FileOperation::Remove) +
                checkListedGames(after, before, complete, scenario.gameStates);
            EXPECT_EQ(faults, "") << where;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    ::testing::Test::RecordProperty(std::string(scenario.name) + "_operations",
                                    std::to_string(operations));
    ::testing::Test::RecordProperty(std::string(scenario.name) + "_stopped",
                                    std::to_string(tally.stopped));
    ::testing::Test::RecordProperty(std::string(scenario.name) + "_carried_on",
                                    std::to_string(tally.carriedOn));
    return tally;
}

const std::string& toMenu() {
    return test_support::keysToMainMenu();
}

// The form answered, the instruction screens passed, two stones, a cancel, a stone, an
// erase and its cancel, a stone, the end; then the closing screen.
std::string recordingKeys() {
    std::string keys = toMenu() + "3";
    for (std::string_view answer : {"Alice", "Bob", "May 1, 2026", "Black", "0"})
        keys += std::string(answer) + "<ENTER>";
    return keys + "xyz" + "<ENTER><RIGHT><ENTER>-<ENTER><DOWN><ENTER><LEFT>E-<UP><ENTER>9" +
           "<ESC>x";
}

const char* const SmallSgf =
    "(;GM[1]FF[4]SZ[19]PB[Alice]PW[Bob]DT[2026-05-01]RE[B+R]\n"
    ";B[dd];W[ab];B[aa]C[no capture yet];W[ba];B[pp])\n";

TEST(FileFaults, StartUpAndTheMainMenu) {
    failEachInTurn(
        {"start-up", [](const fs::path& g, const fs::path&) { storedAndUserGames(g); },
         [](const fs::path& g, const fs::path&) { return runProgram(g, toMenu() + "<ESC>x"); }});
}

TEST(FileFaults, ReplayOfAStoredGame) {
    failEachInTurn({"replay of a stored game",
                    [](const fs::path& g, const fs::path&) { storedAndUserGames(g); },
                    [](const fs::path& g, const fs::path&) {
                        return runProgram(g, toMenu() + "11++++-+++<ESC><ESC><ESC>x");
                    }});
}

TEST(FileFaults, ReplayOfAUserGame) {
    failEachInTurn({"replay of a user game",
                    [](const fs::path& g, const fs::path&) { storedAndUserGames(g); },
                    [](const fs::path& g, const fs::path&) {
                        return runProgram(g, toMenu() + "21+++-<ESC><ESC><ESC>x");
                    }});
}

TEST(FileFaults, ARecordingWithCancels) {
    // What recordingKeys enter, entry by entry: each cancel takes its record off again.
    const std::vector<std::string> states{"",
                                          gameBytes({"B1009"}),
                                          gameBytes({"B1009", "W1109"}),
                                          gameBytes({"B1009", "W1109", "B1110"}),
                                          gameBytes({"B1009", "W1109", "B1110", "E1010"}),
                                          gameBytes({"B1009", "W1109", "B1110", "W1009"}),
                                          gameBytes({"B1009", "W1109", "B1110", "W1009", "99   "})};
    failEachInTurn(
        {"a recording with cancels",
         [](const fs::path& g, const fs::path&) {
             storedAndUserGames(g);
             // A longer game left in the free slot, which must never show through.
             writeFile(g / "UGAME2.GAM",
                       gameBytes({"B0101", "W0202", "B0303", "W0404", "B0505", "W0606", "9    "}));
         },
         [](const fs::path& g, const fs::path&) { return runProgram(g, recordingKeys()); },
         states});
}

TEST(FileFaults, SgfImport) {
    failEachInTurn({"kifuban-sgf import",
                    [](const fs::path& g, const fs::path& e) {
                        storedAndUserGames(g);
                        writeFile(e / "game.sgf", SmallSgf);
                    },
                    [](const fs::path& g, const fs::path& e) {
                        return runTool({"import", (e / "game.sgf").string(), "--dir", g.string()});
                    }});
}

TEST(FileFaults, SgfConvert) {
    failEachInTurn({"kifuban-sgf convert",
                    [](const fs::path&, const fs::path& e) { writeFile(e / "game.sgf", SmallSgf); },
                    [](const fs::path&, const fs::path& e) {
                        return runTool({"convert", (e / "game.sgf").string(), "-o",
                                        (e / "GAME.GAM").string()});
                    }});
}

// Over an output of that name, which is replaced: each failure leaves the old file or the
// new one, and a failed removal of the old one after the new one is in place fails nothing.
TEST(FileFaults, SgfConvertOverAnOldOutput) {
    failEachInTurn({"kifuban-sgf convert over an old output",
                    [](const fs::path&, const fs::path& e) {
                        writeFile(e / "game.sgf", SmallSgf);
                        writeFile(e / "GAME.GAM", gameBytes({"B1010", "9    "}));
                    },
                    [](const fs::path&, const fs::path& e) {
                        return runTool({"convert", (e / "game.sgf").string(), "-o",
                                        (e / "GAME.GAM").string()});
                    }});
}

TEST(FileFaults, SgfExport) {
    failEachInTurn({"kifuban-sgf export",
                    [](const fs::path& g, const fs::path&) { storedAndUserGames(g); },
                    [](const fs::path& g, const fs::path& e) {
                        return runTool({"export", (g / "UGAME1.GAM").string(), "-o",
                                        (e / "game.sgf").string()});
                    }});
}

// A batch converts on several threads but changes the output folder from one: threads that
// create files in one folder at once wait on its lock in the kernel, spinning.
TEST(FileFaultsInBatches, OneThreadWritesTheFolderWhileSeveralRead) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) < 2)
        GTEST_SKIP() << "one core: a batch runs on one thread";
    TempDir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    std::vector<std::string> args{"convert", "-d", out.string()};
    for (int k = 0; k < 128; ++k) {
        const fs::path sgf = dir.path() / ("g" + std::to_string(k) + ".sgf");
        writeFile(sgf, "(;B[" + std::string(2, static_cast<char>('a' + k % 19)) + "])");
        args.push_back(sgf.string());
    }
    std::set<std::thread::id> readers;
    std::set<std::thread::id> writers;
    long outputOpens = 0;
    FileFaultHook hook;
    hook.observe = [&](FileOperation operation, std::string_view file) {
        if (operation != FileOperation::Open && operation != FileOperation::Rename)
            return;
        if (file.find(out.string()) == 0) {
            writers.insert(std::this_thread::get_id());
            outputOpens += operation == FileOperation::Open;
        } else if (file.ends_with(".sgf")) {
            readers.insert(std::this_thread::get_id());
        }
    };
    installFileFaultHook(&hook);
    const Outcome all = runTool(args);
    installFileFaultHook(nullptr);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(outputOpens, 128);
    EXPECT_EQ(writers.size(), 1U);
    EXPECT_GE(readers.size(), 2U);
}

// A batch of convert -d runs on several threads, and the seam counts the operations of all
// of them: as many as the files one by one take, and a fault chosen among them fails exactly
// one file, which is named in one line while the others are written. tools/tsan.sh runs
// these under ThreadSanitizer.
TEST(FileFaultsInBatches, TheSeamCountsAndFailsTheOperationsOfEveryThread) {
    TempDir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    std::vector<std::string> args{"convert", "-d", out.string()};
    constexpr int Inputs = 64;
    for (int k = 0; k < Inputs; ++k) {
        const fs::path sgf = dir.path() / ("g" + std::to_string(k) + ".sgf");
        writeFile(sgf, "(;B[" + std::string(2, static_cast<char>('a' + k % 19)) + "])");
        args.push_back(sgf.string());
    }
    // One file alone, to count the operations of one.
    long perFile = 0;
    {
        TempDir single;
        FileFaultHook counter;
        installFileFaultHook(&counter);
        const Outcome one =
            runTool({"convert", args[3], "-o", (single.path() / "ONE.GAM").string()});
        installFileFaultHook(nullptr);
        ASSERT_EQ(one.status, 0) << one.err;
        perFile = counter.count;
    }
    FileFaultHook counter;
    installFileFaultHook(&counter);
    const Outcome all = runTool(args);
    installFileFaultHook(nullptr);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(counter.count, perFile * Inputs);
    for (const long n : {1L, perFile * Inputs / 2, perFile * Inputs}) {
        for (const auto& entry : fs::directory_iterator(out))
            fs::remove(entry.path());
        FileFaultHook hook;
        hook.failAt = n;
        hook.error = EIO;
        installFileFaultHook(&hook);
        const Outcome failed = runTool(args);
        installFileFaultHook(nullptr);
        long written = 0;
        for (const auto& entry : fs::directory_iterator(out))
            written += entry.path().extension() == ".GAM";
        // Which operation is the nth depends on the threads: one the writer goes around (a
        // new file that cannot be created under its own name is written through a
        // temporary) carries on; any other stops that file alone, in one line.
        if (failed.status == 0) {
            EXPECT_EQ(failed.err, "") << n;
            EXPECT_EQ(written, Inputs) << n;
        } else {
            EXPECT_EQ(failed.status, 1) << n;
            EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
            EXPECT_NE(failed.err.find("Input/output error"), std::string::npos) << failed.err;
            // A failed close of a file already whole keeps the file; other failures lose it.
            EXPECT_GE(written, Inputs - 1) << n;
        }
        // Every other file did all of its operations, and the failing one some of its own.
        EXPECT_GE(hook.count, perFile * (Inputs - 1) + 1) << n;
    }
}

// The programs run as child processes take the fault from KIFUBAN_TEST_FILE_FAULT.
class FaultInTheEnvironment {
  public:
    explicit FaultInTheEnvironment(const char* value) {
        ::setenv("KIFUBAN_TEST_FILE_FAULT", value, 1);
    }
    ~FaultInTheEnvironment() { ::unsetenv("KIFUBAN_TEST_FILE_FAULT"); }
    FaultInTheEnvironment(const FaultInTheEnvironment&) = delete;
    FaultInTheEnvironment& operator=(const FaultInTheEnvironment&) = delete;
};

TEST(FileFaultsInChildProcesses, KifubanSgfFailsTheChosenOperation) {
    TempDir dir;
    writeFile(dir.path() / "game.sgf", SmallSgf);
    const std::string command = std::string(KIFUBAN_BINARY_DIR) + "/kifuban-sgf convert " +
                                (dir.path() / "game.sgf").string() + " -o " +
                                (dir.path() / "GAME.GAM").string() + " 2>" +
                                (dir.path() / "err.txt").string();
    int status = 0;
    {
        const FaultInTheEnvironment fault("1:EIO");  // the open of game.sgf
        status = std::system(command.c_str());
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test_support::readFile(dir.path() / "err.txt"),
              (dir.path() / "game.sgf").string() + ": cannot read: Input/output error\n");
    EXPECT_FALSE(fs::exists(dir.path() / "GAME.GAM"));
    // Without the variable the same command works.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
}

TEST(FileFaultsInChildProcesses, TheHeadlessProgramFailsTheChosenOperation) {
    TempDir games;
    storedAndUserGames(games.path());
    const std::string keys = toMenu() + "<ESC>x";
    test_support::RunResult run;
    {
        const FaultInTheEnvironment fault("1:ENOSPC");  // the first open of UFILE.GAM
        run = test_support::runHeadless(keys, games.path());
    }
    EXPECT_EQ(run.exitCode, headless::ExitError);
    EXPECT_EQ(run.stderrText,
              "kifuban: the user game index UFILE.GAM: cannot open: No space left on device\n");
}

// A games folder that cannot be written (a read-only medium or a shared folder) and has no
// index: the create of UFILE.GAM fails with EROFS (the second operation: the first is the
// open that finds it missing). The program goes on with an empty index in memory, replays
// every stored game, and choice 3 says in one line that the folder cannot be written.
TEST(FileFaultsInChildProcesses, AReadOnlyFolderWithoutAnIndexReplaysEveryStoredGame) {
    TempDir games;
    for (const fs::path& stored : fs::directory_iterator(fs::path(KIFUBAN_SOURCE_DIR) / "games")) {
        if (stored.filename().string().starts_with("PGAME"))
            fs::copy_file(stored, games.path() / stored.filename());
    }
    std::string keys = toMenu() + "1";
    for (const char key : std::string("1234567890ABCDEFGH")) {
        keys += std::string(1, key) + "++<SNAP:game" + std::string(1, key) + "><ESC>";
    }
    keys += "<ESC>3<SNAP:record>x<SNAP:menu><ESC>x";
    for (const char* refusal : {"2:EROFS", "2:EACCES", "2:EPERM"}) {
        SCOPED_TRACE(refusal);
        test_support::RunResult run;
        {
            const FaultInTheEnvironment fault(refusal);
            run = test_support::runHeadless(keys, games.path());
        }
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.stderrText, "");
        for (const char key : std::string("1234567890ABCDEFGH")) {
            const std::string snap = "game" + std::string(1, key);
            ASSERT_TRUE(run.hasSnapshot(snap)) << snap;
            EXPECT_EQ(run.snapshot(snap).mode, "graphics") << snap;
            EXPECT_NE(run.text(snap).find("Next Move = 4"), std::string::npos) << snap;
        }
        const std::string record = run.text("record");
        EXPECT_NE(record.find("The games folder cannot be written: no game can be recorded."),
                  std::string::npos)
            << record;
        EXPECT_NE(run.text("menu").find("FUNCTION Number"), std::string::npos);
        EXPECT_FALSE(fs::exists(games.path() / IndexFileName));
        EXPECT_FALSE(fs::exists(games.path() / "UGAME1.GAM"));
    }
    // A failure other than a refusal to write (a full disk) still stops the program.
    test_support::RunResult full;
    {
        const FaultInTheEnvironment fault("2:ENOSPC");
        full = test_support::runHeadless(toMenu() + "<ESC>x", games.path());
    }
    EXPECT_EQ(full.exitCode, headless::ExitError);
}

}  // namespace
}  // namespace kifuban
