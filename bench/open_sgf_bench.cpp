// Opening an SGF file from the command line: the conversion in memory, and the whole road of
// `kifuban-headless ... GAME.sgf` from process start through the opening screens to the
// game's board screen (written out as a snapshot).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "programs/open_sgf.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child runs
// with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Picks the record with the most bytes, the first one met winning a tie. The path comes back empty
// when the folder can't be opened or holds no .sgf file, so callers must test for that before
// using it.
fs::path longestRecord() {
    const char* shared = std::getenv("KIFUBAN_SHARED_DIR");
    const fs::path folder = fs::path(shared != nullptr ? shared : KIFUBAN_SOURCE_DIR "/../shared") /
                            "data" / "pro-games";
    fs::path longest;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".sgf" &&
            (longest.empty() || fs::file_size(it->path()) > fs::file_size(longest)))
            longest = it->path();
    }
    return longest;
}

void OpenSgfConvertInMemory(benchmark::State& state) {
    const fs::path record = longestRecord();
    if (record.empty()) {
        state.SkipWithError("the public game records are missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kifuban::openSgfFile(record.string()));
}
BENCHMARK(OpenSgfConvertInMemory)->Unit(benchmark::kMicrosecond);

void OpenSgfToTheBoardScreen(benchmark::State& state) {
    const fs::path record = longestRecord();
    // Two steps up from the running executable: build/bench/kifuban-bench gives
    // build/kifuban-headless.
    const fs::path binary =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kifuban-headless";
    if (record.empty() || !fs::exists(binary)) {
        state.SkipWithError("the public game records or kifuban-headless are missing");
        return;
    }
    const fs::path work =
        fs::temp_directory_path() / ("kifuban-bench-open-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::vector<std::string> args{binary.string(),
                                  "--dir",
                                  work.string(),
                                  "--out",
                                  work.string(),
                                  "--keys",
                                  "<ENTER><ENTER><ENTER><SNAP:board>",
                                  record.string()};
    // These pointers reach into the strings of args, so args must stay alive and unchanged until
    // the last spawn. The closing null marks the end of the list for posix_spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        // The order matters: pid is only waited for once the spawn has succeeded, and the exit
        // code only means something after a normal exit. Any code but 3, 0 included, ends the run.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
            // Leaving by break, not return, still reaches the removal of the work folder below.
            state.SkipWithError("kifuban-headless did not reach the board");
            break;
        }
    }
    // The snapshot is of the board screen, not of an opening screen.
    std::ifstream text(work / "board.txt");
    // A snapshot that was not written reads as an empty string, which the search below then
    // reports.
    const std::string shown{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
    if (shown.find("CAPTURES") == std::string::npos || shown.find("Next Move") == std::string::npos)
        state.SkipWithError("the snapshot is not of the board screen");
    fs::remove_all(work);
}
// The work happens in a child process, which this process's own CPU time would miss, so wall time
// is measured.
BENCHMARK(OpenSgfToTheBoardScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
