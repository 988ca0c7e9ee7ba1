// Cost of move entry: one cursor move (a put, a copy and a filled box), and one stone
// entered with its record written and, as the recorder does it, synced to the disk. The
// folder of the synced figure is $KIFUBAN_BENCH_DIR, else the system's temporary folder:
// the figure is that disk's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/board.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "recorder/move_entry.h"
#include "recorder/recording.h"
#include "records/game_file.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;

class BenchFolder {
  public:
    BenchFolder() {
        const char* chosen = std::getenv("KIFUBAN_BENCH_DIR");
        const fs::path base = chosen != nullptr ? fs::path(chosen) : fs::temp_directory_path();
        std::string pattern = (base / "kifuban-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The recorder's board screen with the cursor on it, on headless services.
struct EntryScreen {
    explicit EntryScreen(const fs::path& folder)
        : keyboard(headless::parseKeyScript(""), screen, tones, folder), files(folder) {
        drawEmptyBoard(screen);
        drawCapturesPanel(screen);
        drawMoveEntryPanels(screen);
        session.mode = SessionMode::Create;
        session.game.lastStoneColour = Stone::White;
        drawCursor(screen, recording.cursor);
    }
    Screen screen;
    headless::HeadlessTones tones{nullptr};
    headless::HeadlessKeyboard keyboard;
    RecordFiles files;
    Program program{screen, keyboard, tones, files};
    ReplaySession session{program.betweenGames};
    Recording recording{program, session};
};

void RecorderCursorMove(benchmark::State& state) {
    BenchFolder folder;
    EntryScreen entry(folder.path());
    bool right = true;
    for (auto _ : state) {
        moveCursor(entry.recording, right ? EntryCommand::Right : EntryCommand::Left);
        right = !right;
        benchmark::DoNotOptimize(entry.screen.picture().pixels().data());
    }
}
BENCHMARK(RecorderCursorMove);

// One Enter: the stone drawn and its record written, synced (range 1) or not (range 0).
void RecorderStoneEntry(benchmark::State& state) {
    BenchFolder folder;
    EntryScreen entry(folder.path());
    const bool synced = state.range(0) != 0;
    entry.files.setSyncedWrites(synced);
    openGameFile(entry.files, file_number::GameWriter, "UGAME1.GAM");
    for (auto _ : state) {
        playAtCursor(entry.recording, false);
        drawCursor(entry.screen, entry.recording.cursor);
        // The same few records over and over: the file stays small, as a game's does.
        if (entry.session.game.recordNumber == 300) {
            entry.session.game.recordNumber = 0;
            entry.recording.memory = RecorderMemory{};
        }
    }
    state.SetLabel(synced ? "synced to " + folder.path().parent_path().string() : "not synced");
}
BENCHMARK(RecorderStoneEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kifuban
