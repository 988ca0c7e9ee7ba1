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
#include "replay/board_panels.h"
#include "replay/replay_engine.h"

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

}  // namespace
}  // namespace kifuban
