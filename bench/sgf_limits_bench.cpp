// Reading SGF made to be costly, at the size limit of an SGF file: the time of bytes to
// records for each kind of input that once grew faster than its size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_tasks.h"

namespace {

// Whole copies of `piece` are added only while `tail` still fits, so the result never passes the
// limit and falls short of it by less than one piece: at most 7 bytes for the 8 bytes of
// ";B[];W[]". `head` and `tail` together must not be longer than the limit, or the unsigned `room`
// wraps around.
std::string repeatedUpTo(const std::string& head, const std::string& piece,
                         const std::string& tail) {
    std::string out = head;
    const std::size_t room = kifuban::SgfFileLimit - head.size() - tail.size();
    out.reserve(kifuban::SgfFileLimit);
    while (out.size() + piece.size() <= head.size() + room)
        out += piece;
    return out + tail;
}

std::string distinctNames() {
    std::string out = "(;";
    std::string name = "AAAA";
    // Each property takes 7 bytes and the closing bracket one, hence the 8.
    while (out.size() + 8 < kifuban::SgfFileLimit) {
        out += name + "[x]";
        // Counts like an odometer: after AAAZ the last letter goes back to A and the carry gives
        // AABA. Names would repeat after 26^4 = 456,976 of them, about 3.2 million bytes.
        for (int k = 3; k >= 0 && ++name[static_cast<std::size_t>(k)] > 'Z'; --k)
            name[static_cast<std::size_t>(k)] = 'A';
    }
    return out + ")";
}

// The input is built before the timed loop, and the warnings start empty in each pass so that they
// do not pile up.
void readAndConvert(benchmark::State& state, const std::string& sgf) {
    for (auto _ : state) {
        kifuban::SgfGame game = kifuban::readSgfGame(sgf);
        std::vector<kifuban::SgfWarning> warnings;
        benchmark::DoNotOptimize(kifuban::gameToRecords(game, warnings));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sgf.size()));
}

void NodesAtTheLimit(benchmark::State& state) {
    readAndConvert(state, repeatedUpTo("(", ";", ")"));
}
BENCHMARK(NodesAtTheLimit)->Unit(benchmark::kMillisecond);

void DistinctNamesInOneNodeAtTheLimit(benchmark::State& state) {
    readAndConvert(state, distinctNames());
}
BENCHMARK(DistinctNamesInOneNodeAtTheLimit)->Unit(benchmark::kMillisecond);

void PassesAtTheLimit(benchmark::State& state) {
    readAndConvert(state, repeatedUpTo("(;", ";B[];W[]", ")"));
}
BENCHMARK(PassesAtTheLimit)->Unit(benchmark::kMillisecond);

void WholeBoardHandicapRectanglesAtTheLimit(benchmark::State& state) {
    // Each 7-byte value names all 361 points again, so the work asked for is far larger than the
    // text.
    readAndConvert(state, repeatedUpTo("(;AB", "[aa:ss]", ")"));
}
BENCHMARK(WholeBoardHandicapRectanglesAtTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
