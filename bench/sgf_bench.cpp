// kifuban-sgf convert against GNU Go loading the same 18 public records, side by side in one
// run: both read every record from its file and replay it with captures.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "programs/sgf_commands.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Keys = "1234567890ABCDEFGH";

fs::path recordFolder() {
    const char* shared = std::getenv("KIFUBAN_SHARED_DIR");
    return fs::path(shared != nullptr ? shared : KIFUBAN_SOURCE_DIR "/../shared") / "data" /
           "pro-games";
}

std::vector<std::string> records() {
    std::vector<std::string> files;
    for (const char* k = Keys; *k != '\0'; ++k) {
        const fs::path file = recordFolder() / (std::string("PGAME") + *k + ".sgf");
        if (fs::exists(file))
            files.push_back(file.string());
    }
    return files;
}

std::string gnugoPath() {
    for (const char* candidate : {"/usr/games/gnugo", "/usr/bin/gnugo", "/usr/local/bin/gnugo"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// All 18 records through `kifuban-sgf convert`, each to a game move file.
void ConvertAll18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    const fs::path out =
        fs::temp_directory_path() / ("kifuban-bench-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::ostringstream sink;
    for (auto _ : state) {
        // Into a fresh folder, as a first conversion: replacing an existing file by renaming
        // makes ext4 flush the old data first, which measures the disk rather than the tool.
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(out))
            fs::remove(entry.path());
        state.ResumeTiming();
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::string target = (out / ("PGAME" + std::to_string(k) + ".GAM")).string();
            if (kifuban::runSgfCommand({"convert", files[k], "-o", target}, sink, sink) != 0) {
                state.SkipWithError("convert failed");
                break;
            }
            sink.str({});
        }
    }
    fs::remove_all(out);
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(ConvertAll18)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 18 records through one `kifuban-sgf convert -d`, as a batch is run.
void ConvertFolder18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    const fs::path out =
        fs::temp_directory_path() / ("kifuban-bench-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::vector<std::string> args{"convert", "-d", out.string()};
    args.insert(args.end(), files.begin(), files.end());
    std::ostringstream sink;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh folder, as in ConvertAll18
        for (const auto& entry : fs::directory_iterator(out))
            fs::remove(entry.path());
        sink.str({});
        state.ResumeTiming();
        if (kifuban::runSgfCommand(args, sink, sink) != 0) {
            state.SkipWithError("convert -d failed");
            break;
        }
    }
    fs::remove_all(out);
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(ConvertFolder18)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of ConvertAll18 that need no files, each over the 18 records held in memory:
// what is left of ConvertAll18 is reading and writing the files.
std::vector<std::string> recordBytes() {
    std::vector<std::string> bytes;
    for (const std::string& file : records()) {
        std::ifstream in(file, std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// Decoding, tokens, tree and main line: bytes to an SgfGame.
void ReadSgfGames18(benchmark::State& state) {
    const std::vector<std::string> bytes = recordBytes();
    if (bytes.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    for (auto _ : state) {
        for (const std::string& b : bytes)
            benchmark::DoNotOptimize(kifuban::readSgfGame(b));
    }
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(ReadSgfGames18)->Unit(benchmark::kMicrosecond);

// Replaying each game with captures into records, and the records' bytes.
void GamesToBytes18(benchmark::State& state) {
    std::vector<kifuban::SgfGame> games;
    for (const std::string& b : recordBytes())
        games.push_back(kifuban::readSgfGame(b));
    if (games.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    for (auto _ : state) {
        for (const kifuban::SgfGame& game : games) {
            std::vector<kifuban::SgfWarning> warnings;
            benchmark::DoNotOptimize(
                kifuban::recordsToBytes(kifuban::gameToRecords(game, warnings)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(GamesToBytes18)->Unit(benchmark::kMicrosecond);

// GNU Go in GTP mode, one process that loads `files` (none: it only starts and quits).
// Real time, since the work happens in the child process.
void runGnuGo(benchmark::State& state, const std::vector<std::string>& files) {
    const std::string gnugo = gnugoPath();
    if (gnugo.empty()) {
        state.SkipWithError("GNU Go is not installed");
        return;
    }
    std::string script;
    for (const std::string& f : files)
        script += "loadsgf " + f + "\n";
    script += "quit\n";
    const fs::path scriptFile =
        fs::temp_directory_path() / ("kifuban-bench-" + std::to_string(::getpid()) + ".gtp");
    {
        std::FILE* f = std::fopen(scriptFile.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string command = gnugo + " --mode gtp --gtp-input " + scriptFile.string();
    for (auto _ : state) {
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            state.SkipWithError("cannot start GNU Go");
            break;
        }
        char buffer[4096];
        std::size_t answers = 0;
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            answers += buffer[0] == '=';
        ::pclose(pipe);
        if (answers != files.size() + 1) {
            state.SkipWithError("GNU Go did not load every record");
            break;
        }
    }
    fs::remove(scriptFile);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

// GNU Go loading the same 18 records; each is replayed with captures, as convert does.
void GnuGoLoadAll18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runGnuGo(state, files);
}
BENCHMARK(GnuGoLoadAll18)->Unit(benchmark::kMillisecond)->UseRealTime();

// GNU Go starting and quitting without loading anything: its share of GnuGoLoadAll18 that
// is process start-up, not reading records. Convert runs in this process and has none, so
// the fair ratio is (GnuGoLoadAll18 - GnuGoStartOnly) / ConvertAll18.
void GnuGoStartOnly(benchmark::State& state) {
    runGnuGo(state, {});
}
BENCHMARK(GnuGoStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
