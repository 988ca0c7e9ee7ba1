// Cost of drawing the board screen and of placing and taking back one stone.
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "board/stones.h"
#include "frame/replay_session.h"
#include "platform/screen.h"

namespace kifuban {
namespace {

void BoardScreen(benchmark::State& state) {
    Screen screen;
    BetweenGames kept;
    ReplaySession session(kept);
    for (auto _ : state) {
        drawEmptyBoard(screen);
        drawCapturesPanel(screen);
        benchmark::DoNotOptimize(screen.picture().pixels().data());
    }
}
BENCHMARK(BoardScreen)->Unit(benchmark::kMicrosecond);

// A stone placed and taken away again, the point repaired.
void ShowStoneAndEmptyPoint(benchmark::State& state) {
    Screen screen;
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    for (auto _ : state) {
        showPoint(screen, {10, 10}, Stone::Black);
        showPoint(screen, {10, 10}, Stone::Empty);
        benchmark::DoNotOptimize(screen.picture().pixels().data());
    }
}
BENCHMARK(ShowStoneAndEmptyPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kifuban
