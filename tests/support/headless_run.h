// Test support for driving the program headless and reading what it left behind.
//
// Two ways in:
//
//  * runHeadless(keys, dir) runs the built kifuban-headless binary as a child process, with
//    --dir dir, --out a fresh temporary folder and --keys keys. It returns a RunResult with
//    the exit status, what the runner wrote on stderr, and readers for the outputs:
//        RunResult run = runHeadless("<SNAP:menu><ESC>", games.path());
//        EXPECT_EQ(run.exitCode, 0);
//        const Snapshot menu = run.snapshot("menu");   // menu.json, checked for its shape
//        const std::string text = run.text("menu");    // menu.txt
//        const std::vector<ToneLine> tones = run.tones();  // tones.log
//    The child keeps the test process's working directory and state untouched, so tests may
//    run in any order and in one process.
//
//  * HeadlessProgram builds the program's services in-process (Screen, HeadlessKeyboard,
//    HeadlessTones logging to memory, RecordFiles) around one Program, so that a test can call
//    a single screen (MainMenu, ProGameMenu, ...) without going through start-up. It does not
//    change the working directory; the files a screen opens are in the games folder given.
//
// Keep this interface stable: several test files use it.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/picture.h"
#include "platform/record_files.h"
#include "platform/screen.h"

namespace kifuban::test_support {

// A fresh empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (binary) into the folder and returns its path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;
    // The whole content of a file in the folder; throws std::runtime_error when unreadable.
    std::string read(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// One line of tones.log: "start_ms frequency_hz duration_ms".
struct ToneLine {
    double start_ms = 0;
    double frequency_hz = 0;
    double duration_ms = 0;
};
// Parses tones.log text; throws std::runtime_error on a line that is not three numbers with
// three decimals each.
std::vector<ToneLine> parseToneLog(std::string_view text);
// Duration in 1/32-tick units (the log gives milliseconds with three decimals).
long toneUnits(double ms);

// One cell of a snapshot's json.
struct SnapCell {
    int code = 0;
    int fg = 0;
    int bg = 0;
    bool blink = false;
    bool operator==(const SnapCell&) const = default;
};
// name.json as read back: mode "text80", "text40" or "graphics", the cursor and 25 rows of
// cells.
struct Snapshot {
    std::string mode;
    int cursorRow = 0;
    int cursorCol = 0;
    bool cursorVisible = false;
    std::vector<std::vector<SnapCell>> cells;  // cells[row - 1][col - 1]
    const SnapCell& cell(int row, int col) const {
        return cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(col - 1));
    }
    // The characters of `length` cells from (row, col) on.
    std::string text(int row, int col, int length) const {
        std::string out;
        for (int c = col; c < col + length; ++c)
            out.push_back(static_cast<char>(cell(row, c).code));
        return out;
    }
};
// Parses a snapshot's json and checks its shape strictly: exactly the keys mode, cursor
// (row, col, visible) and cells, 25 rows of 80 (40 in text40) cells of [code, fg, bg, blink].
// Throws std::runtime_error naming what is wrong.
Snapshot parseSnapshotJson(std::string_view json);

struct RunResult {
    int exitCode = -1;
    std::string stderrText;
    std::filesystem::path outDir;  // lives as long as the RunResult (or a copy of it)

    bool hasSnapshot(const std::string& name) const;
    std::string text(const std::string& name) const;   // name.txt
    Snapshot snapshot(const std::string& name) const;  // name.json
    Picture picture(const std::string& name) const;    // name.png; throws if not a palette PNG
    std::string toneLogText() const;
    std::vector<ToneLine> tones() const;

    std::shared_ptr<TempDir> keepOut;  // owns outDir
};

// Path of the built kifuban-headless.
std::filesystem::path headlessBinary();

// Runs kifuban-headless --dir dir --out <fresh folder> --keys keys, plus any extra arguments
// placed before them. Waits for it to end (a run is deterministic and never sleeps).
RunResult runHeadless(std::string_view keys, const std::filesystem::path& dir);
// Runs kifuban-headless with exactly these arguments (no --out added); stderr is captured.
RunResult runHeadlessArgs(const std::vector<std::string>& args);

// The keys that take a fresh start (empty games folder) through the opening screens to the
// main menu: one <ENTER> per opening screen. Found once per test process by running the
// program and looking for the menu, so tests do not depend on how many opening screens
// there are.
const std::string& keysToMainMenu();

// The program's services built in-process around one Program. Keys follow the runner's key
// script syntax; <SNAP:name> snapshots go to outDir().
class HeadlessProgram {
  public:
    // The record files work in gamesDir, or in a fresh empty folder when none is given.
    explicit HeadlessProgram(std::string_view keys, const std::filesystem::path& gamesDir = {});
    Program& program() { return program_; }
    Screen& screen() { return screen_; }
    headless::HeadlessTones& tones() { return tones_; }
    const std::filesystem::path& outDir() const { return out_.path(); }
    std::vector<ToneLine> toneLines() const { return parseToneLog(toneLog_.str()); }

  private:
    TempDir out_;
    Screen screen_;
    std::ostringstream toneLog_;
    headless::HeadlessTones tones_;
    headless::HeadlessKeyboard keyboard_;
    RecordFiles files_;
    Program program_;
};

}  // namespace kifuban::test_support
