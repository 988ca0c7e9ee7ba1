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

void DrawStoneAndClearPoint(benchmark::State& state) {
    Screen screen;
    BetweenGames kept;
    ReplaySession session(kept);
    session.mode = SessionMode::Create;
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    session.currentRecord = MoveRecord{'B', {'1', '0'}, {'1', '0'}};
    for (auto _ : state) {
        locateRecord(session);
        drawStone(screen, session.currentPixel, session.drawColour);
        session.drawColour = BoardColour;
        drawStone(screen, session.currentPixel, session.drawColour);
        clearPoint(screen, session);
        benchmark::DoNotOptimize(screen.picture().pixels().data());
    }
}
BENCHMARK(DrawStoneAndClearPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kifuban
