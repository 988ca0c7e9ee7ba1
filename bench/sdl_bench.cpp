// Costs of the SDL platform: one frame from Screen to window, queueing a cue on the program
// thread, and the audio callback's share of a core at 48000 samples per second.
// Benchmarks that need a window skip themselves without a display; run them under
// xvfb-run -s "-screen 0 1024x768x24" build/bench/kifuban-bench
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "frame/cues.h"
#include "frame/program.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/stop.h"

namespace kifuban::sdl {
namespace {

Screen mainMenuScreen() {
    Screen screen;
    drawMainMenu(screen);
    return screen;
}

Screen text40Screen() {
    Screen screen;
    screen.setColour(15, 1);
    screen.setTextMode(40);
    for (int row = 1; row <= TextRows; ++row) {
        screen.locate(row, 1);
        screen.printText("Sente Gote Aji Karui Iki Me Hane Nobi Ko");
    }
    return screen;
}

void BM_RenderScreen(benchmark::State& state, Screen (*make)()) {
    const Screen screen = make();
    Picture picture;
    bool phase = false;
    for (auto _ : state) {
        renderScreen(screen, phase = !phase, picture);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
}
BENCHMARK_CAPTURE(BM_RenderScreen, text80_main_menu, mainMenuScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderScreen, text40, text40Screen)->Unit(benchmark::kMicrosecond);

// Scaling the picture into the 933 x 700 window a 1024 x 768 desktop gets, and into a
// 1920 x 1080 full screen.
void BM_ScalePicture(benchmark::State& state) {
    Picture picture;
    renderScreen(mainMenuScreen(), true, picture);
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    PictureScaler scaler;
    scaler.resize(width, height);
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | i * 0x0F0F0Fu;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    for (auto _ : state) {
        scaler.scale(picture, palette, out.data(), width);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ScalePicture)->Args({933, 700})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

// renderScreen, scaling into the window surface and handing it to the window system: what
// one frame costs the program thread in the real window. "full": every row changes (the
// main menu and a 40-column screen in turn); "blink": the main menu's blinking prompt flips,
// so only its rows are scaled and sent.
void BM_PresentFrame(benchmark::State& state, bool full) {
    std::optional<SdlDisplay> display;
    try {
        display.emplace();
    } catch (const FatalError& e) {
        state.SkipWithError(e.what());
        return;
    }
    const Screen screens[] = {mainMenuScreen(), text40Screen()};
    bool phase = false;
    std::size_t which = 0;
    for (auto _ : state) {
        phase = !phase;
        if (full)
            which = 1 - which;
        display->present(screens[which], phase);
    }
}
BENCHMARK_CAPTURE(BM_PresentFrame, full, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PresentFrame, blink, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// In-process start-up: video set-up, the window, the main menu drawn and first presented.
void BM_OpenWindowToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        try {
            SdlDisplay display;
            Screen screen;
            drawMainMenu(screen);
            display.refresh(screen, Clock::now());
            benchmark::DoNotOptimize(display.framesPresented());
        } catch (const FatalError& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}
BENCHMARK(BM_OpenWindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// What playing a cue costs the program thread: the "MF" check and the queueing, on an idle
// player, so that nothing waits.
void BM_PlayCue(benchmark::State& state, const Cue* cue) {
    std::unique_ptr<SdlTones> tones;
    for (auto _ : state) {
        state.PauseTiming();
        tones = std::make_unique<SdlTones>(nullptr, false);
        state.ResumeTiming();
        play(*tones, *cue);
    }
}
BENCHMARK_CAPTURE(BM_PlayCue, AcceptCue, &AcceptCue)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayCue, RejectCue, &RejectCue)->Unit(benchmark::kMicrosecond);

// One audio buffer while a tone sounds (or in silence); cpu_pct is the share of one core the
// callback takes at 48000 samples per second.
void BM_AudioCallback(benchmark::State& state, double frequency_hz) {
    SdlTones tones(nullptr, false);
    std::vector<std::int16_t> buffer(AudioBufferSamples);
    if (frequency_hz > 0)
        tones.tone(frequency_hz, 1e6);
    const auto start = Clock::now();
    for (auto _ : state) {
        tones.fill(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    const double played = static_cast<double>(state.iterations()) * AudioBufferSamples / SampleRate;
    state.counters["cpu_pct"] = 100.0 * spent / played;
}
BENCHMARK_CAPTURE(BM_AudioCallback, tone_100Hz, 100.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AudioCallback, tone_7000Hz, 7000.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AudioCallback, silence, 0.0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kifuban::sdl
