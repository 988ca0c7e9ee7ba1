// Cost of replay steps, drawing included: one game stepped to its end and back, and a set of
// 18 games of stored-game length stepped the same way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/game_board.h"
#include "frame/program.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "records/game_file.h"
#include "replay/board_panels.h"
#include "replay/replay_engine.h"
#include "replay/replay_steps.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;

struct GameOnDisk {
    std::string name;
    int moves = 0;
};

// A game of the given length whose every seventh move captures one to three stones of the
// other colour, as stored games do now and then. Deterministic for a seed.
std::string syntheticGame(int moves, std::uint32_t seed) {
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto code = [](int n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    std::set<std::pair<int, int>> stones[2];
    std::string bytes;
    for (int m = 0; m < moves; ++m) {
        const int colour = m % 2;
        std::pair<int, int> point;
        do {
            point = {static_cast<int>(next() >> 8) % 19 + 1,
                     static_cast<int>(next() >> 8) % 19 + 1};
        } while (stones[0].count(point) != 0 || stones[1].count(point) != 0);
        stones[colour].insert(point);
        bytes += (colour == 0 ? "B" : "W") + code(point.first) + code(point.second) + "\r\n";
        if (m % 7 == 6) {
            auto& other = stones[1 - colour];
            for (int k = static_cast<int>(next() >> 8) % 3 + 1; k > 0 && !other.empty(); --k) {
                const auto taken = *other.begin();
                other.erase(other.begin());
                bytes += "E" + code(taken.first) + code(taken.second) + "\r\n";
            }
        }
    }
    return bytes + "9    \r\n";
}

class GamesFolder {
  public:
    GamesFolder() {
        std::string pattern = (fs::temp_directory_path() / "kifuban-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~GamesFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    GamesFolder(const GamesFolder&) = delete;
    GamesFolder& operator=(const GamesFolder&) = delete;
    GameOnDisk add(const std::string& name, int moves, std::uint32_t seed) {
        std::ofstream(path_ / name, std::ios::binary) << syntheticGame(moves, seed);
        return {(path_ / name).string(), moves};
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Steps the game forward to its last move and back to its first, then stops with ESC.
// Returns the number of steps.
std::int64_t stepThrough(const GameOnDisk& game, const fs::path& out, benchmark::State& state) {
    state.PauseTiming();
    std::string keys(static_cast<std::size_t>(game.moves - 1), '+');
    keys += std::string(static_cast<std::size_t>(game.moves - 1), '-') + "<ESC>";
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    headless::HeadlessKeyboard keyboard(headless::parseKeyScript(keys), screen, tones, out);
    RecordFiles files(fs::path(game.name).parent_path());
    Program program{screen, keyboard, tones, files};
    ReplaySession session(program.betweenGames);
    session.gameFileName = game.name;
    session.userSlot = 1;
    prepareGameBoard(program, session);
    drawReplayLegend(program, session);
    drawUserHeader(program, session);
    state.ResumeTiming();
    runReplay(program, session);
    benchmark::DoNotOptimize(screen.picture().pixels().data());
    return 2 * (game.moves - 1);
}

void ReplayStep(benchmark::State& state) {
    GamesFolder folder;
    const GameOnDisk game = folder.add("UGAME1.GAM", 250, 7);
    std::int64_t steps = 0;
    for (auto _ : state)
        steps += stepThrough(game, folder.path(), state);
    state.SetItemsProcessed(steps);
    // Seconds per step (shown with an SI prefix, e.g. "12u").
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReplayStep)->Unit(benchmark::kMillisecond);

void EighteenGamesForwardAndBack(benchmark::State& state) {
    GamesFolder folder;
    std::vector<GameOnDisk> games;
    // Lengths of the order of the stored games (120 to 300 moves).
    for (int k = 0; k < 18; ++k) {
        games.push_back(folder.add("PGAME" + std::to_string(k) + ".GAM", 120 + 10 * k,
                                   static_cast<std::uint32_t>(k + 1)));
    }
    for (auto _ : state) {
        for (const GameOnDisk& game : games)
            stepThrough(game, folder.path(), state);
    }
}
BENCHMARK(EighteenGamesForwardAndBack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One move with range(0) captures of one point, then two more moves: "++---" and ESC, drawing
// included (the first "+" erases every capture, the last "-" puts every stone back).
void BackUpOverManyCaptures(benchmark::State& state) {
    const auto captures = static_cast<std::size_t>(state.range(0));
    GamesFolder folder;
    std::string bytes = "B0101\r\n";
    for (std::size_t k = 0; k < captures; ++k)
        bytes += "E0202\r\n";
    bytes += "W0303\r\nB0404\r\n9    \r\n";
    std::ofstream(folder.path() / "UGAME1.GAM", std::ios::binary) << bytes;
    for (auto _ : state) {
        state.PauseTiming();
        Screen screen;
        headless::HeadlessTones tones(nullptr);
        headless::HeadlessKeyboard keyboard(headless::parseKeyScript("++---<ESC>"), screen, tones,
                                            folder.path());
        RecordFiles files(folder.path());
        Program program{screen, keyboard, tones, files};
        ReplaySession session(program.betweenGames);
        session.gameFileName = "UGAME1.GAM";
        session.userSlot = 1;
        prepareGameBoard(program, session);
        drawReplayLegend(program, session);
        state.ResumeTiming();
        runReplay(program, session);
        benchmark::DoNotOptimize(screen.picture().pixels().data());
    }
}
BENCHMARK(BackUpOverManyCaptures)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// The same backup without the drawing: the step function alone over records in memory.
void BackUpStepOverManyCaptures(benchmark::State& state) {
    class InMemory final : public GameRecords {
      public:
        explicit InMemory(std::vector<MoveRecord> records) : records_(std::move(records)) {}
        MoveRecord record(long n) const override {
            if (n < 1 || n > static_cast<long>(records_.size()))
                return MoveRecord{};
            return records_[static_cast<std::size_t>(n - 1)];
        }

      private:
        std::vector<MoveRecord> records_;
    };
    const auto captures = static_cast<std::size_t>(state.range(0));
    std::vector<MoveRecord> records{MoveRecord::fromBytes("B0101")};
    records.insert(records.end(), captures, MoveRecord::fromBytes("E0202"));
    records.push_back(MoveRecord::fromBytes("W0303"));
    const InMemory game(std::move(records));
    GameCursor start;
    start.moveNumber = 1;
    const GameCursor shown = stepForward(game, start, false).cursor;
    for (auto _ : state)
        benchmark::DoNotOptimize(backUpOneMove(game, shown).shown.size());
}
BENCHMARK(BackUpStepOverManyCaptures)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kifuban
