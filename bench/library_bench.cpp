// The library list over a large generated library: the games that tools/sgf_set.h makes from
// the 18 public records, copied out to 10,000 files in one folder, and 10,000 games in one
// collection file. What the list does before it first draws (the first page), what it does
// until the foot's count is whole, and the memory the read entries hold for 100,000 games.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "programs/open_library.h"
#include "records/whole_file.h"
#include "replay/library_menu.h"
#include "sgf/sgf_tasks.h"
#include "tools/sgf_set.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LibraryGames = 10'000;

fs::path recordFolder() {
    const char* shared = std::getenv("KIFUBAN_SHARED_DIR");
    return fs::path(shared != nullptr ? shared : KIFUBAN_SOURCE_DIR "/../shared") / "data" /
           "pro-games";
}

// Made once for the whole run, in a temporary folder removed at the end.
class GeneratedLibrary {
  public:
    GeneratedLibrary()
        : root_(fs::temp_directory_path() / ("kifuban-bench-library-" + std::to_string(::getpid()))) {
        std::vector<kifuban::SgfSetFile> set;
        std::error_code error;
        for (fs::directory_iterator it(recordFolder(), error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".sgf")
                continue;
            const std::string bytes =
                kifuban::readWholeFile(it->path().string(), kifuban::SgfFileLimit, "an SGF file");
            for (kifuban::SgfSetFile& file :
                 kifuban::sgfSetFromRecord(it->path().stem().string(), bytes))
                set.push_back(std::move(file));
        }
        if (set.empty())
            return;
        fs::create_directories(root_ / "folder");
        fs::create_directories(root_ / "hundred");
        std::string collection;
        std::size_t inCollection = 0;
        for (std::size_t k = 0; k < LibraryGames; ++k) {
            const kifuban::SgfSetFile& file = set[k % set.size()];
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%05zu-", k);
            kifuban::writeWholeFile((root_ / "folder" / (prefix + file.name)).string(), file.bytes);
        }
        // One text for a whole collection: the copies in UTF-8 only, the others each in their
        // own encoding being one file's each.
        for (std::size_t k = 0; inCollection < LibraryGames; ++k) {
            const kifuban::SgfSetFile& file = set[k % set.size()];
            if (file.name.ends_with("-gb.sgf"))
                continue;
            collection += file.bytes;
            collection += "\n";
            ++inCollection;
        }
        collection_ = root_ / "collection.sgf";
        kifuban::writeWholeFile(collection_.string(), collection);
        for (int k = 0; k < 10; ++k) {
            kifuban::writeWholeFile((root_ / "hundred" / ("part" + std::to_string(k) + ".sgf")).string(),
                                    collection);
        }
        ready_ = true;
    }
    GeneratedLibrary(const GeneratedLibrary&) = delete;
    GeneratedLibrary& operator=(const GeneratedLibrary&) = delete;
    ~GeneratedLibrary() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    bool ready() const { return ready_; }
    fs::path folder() const { return root_ / "folder"; }
    const fs::path& collection() const { return collection_; }
    fs::path hundred() const { return root_ / "hundred"; }

  private:
    fs::path root_;
    fs::path collection_;
    bool ready_ = false;
};

const GeneratedLibrary& library() {
    static const GeneratedLibrary made;
    return made;
}

// As LibraryMenu reads before it draws the first time.
void readFirstPage(kifuban::GameLibrary& games) {
    while (!games.complete() && games.lineCount() < kifuban::LibraryPageLines)
        games.readMore();
}

void readAll(kifuban::GameLibrary& games) {
    while (!games.readMore()) {
    }
}

template <typename Read>
void measure(benchmark::State& state, const fs::path& path, Read read) {
    if (!library().ready()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    std::size_t games = 0;
    for (auto _ : state) {
        const std::unique_ptr<kifuban::GameLibrary> opened = kifuban::openLibrary(path);
        read(*opened);
        games = opened->gameCount();
        benchmark::DoNotOptimize(games);
    }
    state.counters["games"] = static_cast<double>(games);
}

void LibraryFirstPageFolder10000(benchmark::State& state) {
    measure(state, library().folder(), readFirstPage);
}
BENCHMARK(LibraryFirstPageFolder10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LibraryFullCountFolder10000(benchmark::State& state) {
    measure(state, library().folder(), readAll);
}
BENCHMARK(LibraryFullCountFolder10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LibraryFirstPageCollection10000(benchmark::State& state) {
    measure(state, library().collection(), readFirstPage);
}
BENCHMARK(LibraryFirstPageCollection10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LibraryFullCountCollection10000(benchmark::State& state) {
    measure(state, library().collection(), readAll);
}
BENCHMARK(LibraryFullCountCollection10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest pause between two key polls: one step of reading, in the collection (its first
// step reads and splits the whole file).
void LibraryLongestStepCollection10000(benchmark::State& state) {
    if (!library().ready()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    double longest = 0;
    double later = 0;
    for (auto _ : state) {
        const auto opened = kifuban::openLibrary(library().collection());
        bool first = true;
        for (bool done = false; !done; first = false) {
            const auto start = std::chrono::steady_clock::now();
            done = opened->readMore();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            (first ? longest : later) = std::max(first ? longest : later, ms);
        }
    }
    state.counters["first_step_ms"] = longest;
    state.counters["longest_later_step_ms"] = later;
}
BENCHMARK(LibraryLongestStepCollection10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The bytes malloc has handed out: from its arenas, and the large blocks it maps on its own.
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap the read entries of 100,000 games hold (ten collections of 10,000), the list's
// whole state once the count is complete.
void LibraryMemory100000(benchmark::State& state) {
    if (!library().ready()) {
        state.SkipWithError("the 18 public game records are missing");
        return;
    }
    double held = 0;
    std::size_t games = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const auto opened = kifuban::openLibrary(library().hundred());
        readAll(*opened);
        held = static_cast<double>(heapInUse() - before);
        games = opened->gameCount();
    }
    state.counters["games"] = static_cast<double>(games);
    state.counters["MB"] = held / 1e6;
    state.counters["bytes_per_game"] = held / static_cast<double>(std::max<std::size_t>(games, 1));
}
BENCHMARK(LibraryMemory100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
