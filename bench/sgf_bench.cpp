// kifuban-sgf convert against GNU Go loading the same files, side by side in one run: both
// read every record from its file and replay it with captures. Two sets: the 18 public
// records, and the 448 games that tools/sgf_set.h makes from them (each under the eight
// symmetries of the board, whole, half, with variations, and in GB2312 where the text is not
// ASCII), made afresh in a temporary folder for each benchmark.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "programs/sgf_commands.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_tasks.h"
#include "tools/sgf_set.h"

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

// Where every benchmark here writes: a folder removed when the program ends, not when a
// benchmark does, since the thousands of files removed would slow down the benchmark after
// it: ext4 without a journal looks past every inode freed in the last seconds when it makes
// a new one.
fs::path outputRoot() {
    struct Root {
        fs::path path =
            fs::temp_directory_path() / ("kifuban-bench-out-" + std::to_string(::getpid()));
        Root() { fs::create_directories(path); }
        Root(const Root&) = delete;
        Root& operator=(const Root&) = delete;
        ~Root() {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };
    static const Root root;
    return root.path;
}

// A new empty folder for each run: each converts as for the first time, into a folder that
// was not there. Emptying one folder before each run instead would measure the file system
// more than the tool (see outputRoot), and replacing files by renaming makes ext4 flush the
// old data first.
class FreshFolders {
  public:
    fs::path next() {
        const fs::path folder = outputRoot() / std::to_string(count_++);
        fs::create_directory(folder);
        return folder;
    }

  private:
    static inline long count_ = 0;  // one numbering for all benchmarks of the run
};

// All 18 records through `kifuban-sgf convert`, each to a game move file.
void ConvertAll18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    FreshFolders folders;
    std::ostringstream sink;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path out = folders.next();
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
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(ConvertAll18)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the output folder of a batch holds before each run: nothing, the outputs of the same
// run already (a batch run again), or stale files of the same names (every output is
// really replaced), either just written and still in the page cache or on the disk, as a
// batch run again the next day finds them (replacing those frees their blocks on the disk).
enum class OutputFolder { Fresh, Same, Stale, StaleOnDisk };

// Fills `folder` for the next run of `files` as `kind` says.
void prepareOutputFolder(const fs::path& folder, const std::vector<std::string>& files,
                         OutputFolder kind) {
    if (kind != OutputFolder::Stale && kind != OutputFolder::StaleOnDisk)
        return;
    const kifuban::Durability durability = kind == OutputFolder::StaleOnDisk
                                               ? kifuban::Durability::Synced
                                               : kifuban::Durability::Written;
    for (const std::string& file : files)
        kifuban::writeWholeFile((folder / fs::path(file).stem()).string() + ".GAM", "99   \r\n",
                                durability);
}

// `kifuban-sgf convert -d` of `files`, in this process.
void runConvertFolder(benchmark::State& state, const std::vector<std::string>& files,
                      OutputFolder kind = OutputFolder::Fresh) {
    FreshFolders folders;
    std::ostringstream sink;
    fs::path folder = folders.next();
    std::vector<std::string> args{"convert", "-d", folder.string()};
    args.insert(args.end(), files.begin(), files.end());
    if (kind == OutputFolder::Same && kifuban::runSgfCommand(args, sink, sink) != 0) {
        state.SkipWithError("convert -d failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == OutputFolder::Fresh) {
            folder = folders.next();
            args[2] = folder.string();
        }
        prepareOutputFolder(folder, files, kind);
        sink.str({});
        state.ResumeTiming();
        if (kifuban::runSgfCommand(args, sink, sink) != 0) {
            state.SkipWithError("convert -d failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

// The same 18 records through one `kifuban-sgf convert -d`, as a batch is run: into a new
// folder, into one that holds the same outputs, into one that holds other files of their
// names (just written, or on the disk).
void ConvertFolder18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runConvertFolder(state, files, static_cast<OutputFolder>(state.range(0)));
}
BENCHMARK(ConvertFolder18)
    ->ArgName("fresh0_same1_stale2_ondisk3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// The larger set in a temporary folder of its own, removed with it.
class SgfSetFolder {
  public:
    SgfSetFolder()
        : root_(fs::temp_directory_path() / ("kifuban-bench-set-" + std::to_string(::getpid()))) {
        fs::create_directories(root_);
        for (const std::string& record : records()) {
            const std::string bytes =
                kifuban::readWholeFile(record, kifuban::SgfFileLimit, "an SGF file");
            for (const kifuban::SgfSetFile& file :
                 kifuban::sgfSetFromRecord(fs::path(record).stem().string(), bytes)) {
                const fs::path path = root_ / file.name;
                kifuban::writeWholeFile(path.string(), file.bytes);
                files_.push_back(path.string());
            }
        }
    }
    SgfSetFolder(const SgfSetFolder&) = delete;
    SgfSetFolder& operator=(const SgfSetFolder&) = delete;
    ~SgfSetFolder() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    const std::vector<std::string>& files() const { return files_; }

  private:
    fs::path root_;
    std::vector<std::string> files_;
};

// The larger set through one `kifuban-sgf convert -d`, in this process, into each kind of
// folder.
void ConvertFolderSet(benchmark::State& state) {
    const SgfSetFolder set;
    if (set.files().empty()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runConvertFolder(state, set.files(), static_cast<OutputFolder>(state.range(0)));
}
BENCHMARK(ConvertFolderSet)
    ->ArgName("fresh0_same1_stale2_ondisk3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// GNU Go loading the larger set in one GTP session.
void GnuGoLoadSet(benchmark::State& state) {
    const SgfSetFolder set;
    if (set.files().empty()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runGnuGo(state, set.files());
}
BENCHMARK(GnuGoLoadSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// `kifuban-sgf convert -d OUT FILES...` as a process of its own, started through the shell as
// GNU Go is in runGnuGo: process against process, start-up on both sides. Into each kind of
// output folder, on all the cores there are or on one (taskset).
void runKifubanSgf(benchmark::State& state, const std::vector<std::string>& files) {
    const auto kind = static_cast<OutputFolder>(state.range(0));
    const bool oneCore = state.range(1) != 0;
    const fs::path binary =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kifuban-sgf";
    if (!fs::exists(binary)) {
        state.SkipWithError("kifuban-sgf is missing");
        return;
    }
    if (oneCore && std::system("taskset -c 0 true 2>/dev/null") != 0) {
        state.SkipWithError("taskset cannot run a process on one core");
        return;
    }
    std::string inputs;
    for (const std::string& f : files)
        inputs += " " + f;
    FreshFolders folders;
    fs::path folder = folders.next();
    // The warnings about the variations go nowhere.
    const auto command = [&] {
        return std::string(oneCore ? "taskset -c 0 " : "") + binary.string() + " convert -d " +
               folder.string() + inputs + " 2>/dev/null";
    };
    const auto convert = [&] {
        std::FILE* pipe = ::popen(command().c_str(), "r");
        if (pipe == nullptr)
            return false;
        char buffer[4096];
        std::size_t lines = 0;
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            lines += std::strchr(buffer, '\n') != nullptr;
        return ::pclose(pipe) == 0 && lines == files.size();
    };
    if (kind == OutputFolder::Same && !convert()) {
        state.SkipWithError("kifuban-sgf did not convert every file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == OutputFolder::Fresh)
            folder = folders.next();
        prepareOutputFolder(folder, files, kind);
        state.ResumeTiming();
        if (!convert()) {
            state.SkipWithError("kifuban-sgf did not convert every file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

void KifubanSgfProcess18(benchmark::State& state) {
    const std::vector<std::string> files = records();
    if (files.size() != 18) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runKifubanSgf(state, files);
}
BENCHMARK(KifubanSgfProcess18)
    ->ArgNames({"fresh0_same1_stale2_ondisk3", "onecore"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void KifubanSgfProcessSet(benchmark::State& state) {
    const SgfSetFolder set;
    if (set.files().empty()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    runKifubanSgf(state, set.files());
}
BENCHMARK(KifubanSgfProcessSet)
    ->ArgNames({"fresh0_same1_stale2_ondisk3", "onecore"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
