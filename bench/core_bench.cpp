// Costs of the core paths: turning the display model into pixels (once per presented frame),
// drawing a stone-like shape, and a whole headless run from start-up through the main menu.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/headless/runner.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "programs/program_entry.h"

namespace {

using namespace kifuban;

void BM_RenderTextScreen(benchmark::State& state) {
    Screen screen;
    drawMainMenu(screen);
    Picture out;
    bool blink = false;
    for (auto _ : state) {
        renderScreen(screen, blink, out);
        blink = !blink;
        benchmark::DoNotOptimize(out.pixels().data());
    }
}
BENCHMARK(BM_RenderTextScreen);

void BM_RenderFortyColumnScreen(benchmark::State& state) {
    Screen screen;
    screen.setTextMode(40);
    for (int row = 1; row <= 25; ++row) {
        screen.setColour(row % 16 + (row % 3 == 0 ? 16 : 0), row % 8);
        screen.locate(row, 1);
        screen.printText(std::string(40, static_cast<char>('A' + row)));
    }
    Picture out;
    for (auto _ : state) {
        renderScreen(screen, true, out);
        benchmark::DoNotOptimize(out.pixels().data());
    }
}
BENCHMARK(BM_RenderFortyColumnScreen);

// A board-like graphics picture: grid lines and a few dozen stones of 22 ellipse outlines.
void drawBoardPicture(Screen& screen) {
    screen.setGraphicsMode();
    screen.filledBox(0, 0, 639, 349, 12);
    for (int i = 0; i < 19; ++i) {
        screen.line(10, 10 + 18 * i, 460, 10 + 18 * i, 0);
        screen.line(10 + 25 * i, 10, 10 + 25 * i, 334, 0);
    }
    for (int n = 0; n < 40; ++n) {
        const int x = 10 + 25 * (n * 7 % 19);
        const int y = 10 + 18 * (n * 11 % 19);
        for (int r = 1; r <= 11; ++r) {
            screen.ellipse(x, y, r, n % 2 == 0 ? 0 : 15);
            screen.ellipse(x, y, r, n % 2 == 0 ? 0 : 15, 0.411);
        }
    }
}

void BM_RenderGraphicsScreen(benchmark::State& state) {
    Screen screen;
    drawBoardPicture(screen);
    Picture out;
    for (auto _ : state) {
        renderScreen(screen, true, out);
        benchmark::DoNotOptimize(out.pixels().data());
    }
}
BENCHMARK(BM_RenderGraphicsScreen);

void BM_DrawStoneShape(benchmark::State& state) {
    Picture picture;
    int colour = 0;
    for (auto _ : state) {
        for (int r = 1; r <= 11; ++r) {
            drawEllipse(picture, 235, 172, r, colour);
            drawEllipse(picture, 235, 172, r, colour, 0.411);
        }
        colour ^= 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawStoneShape);

void BM_FloodFillBoardSurface(benchmark::State& state) {
    // The board surface inside a frame, filled alternately in two colours.
    Picture picture;
    drawFilledBox(picture, 0, 0, 470, 344, 12);
    drawBox(picture, 0, 0, 470, 344, 0);
    for (auto _ : state) {
        floodFill(picture, 100, 100, picture.at(100, 100) == 12 ? 6 : 12, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloodFillBoardSurface);

// The whole program headless: start-up, a refused key, ESC to the end, and the final
// snapshot (PNG, text and json) written. Runs in a temporary folder.
void BM_HeadlessRunThroughMainMenu(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kifuban-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    const std::vector<std::string_view> args{
        "--dir", dir, "--out", dir, "--keys", "<ENTER><ENTER><ENTER>x<ESC><ESC><ESC>"};
    for (auto _ : state) {
        std::ostringstream err;
        const int status = headless::runHeadless(args, err, runKifuban);
        if (status != headless::ExitEnded && status != headless::ExitKeysExhausted) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_HeadlessRunThroughMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
