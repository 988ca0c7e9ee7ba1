// Every seed input of the fuzz targets and every input a fuzzing run found a fault with, run
// through the same checks as the fuzz targets (tests/fuzz/fuzz_checks.h), so that what was
// fixed stays fixed in every build, with or without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// The seed corpus of a target and the kept findings, tests/fixtures/fuzz/TARGET/.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const fs::path& folder : {fs::path(KIFUBAN_SOURCE_DIR) / "tests/fuzz/corpus" / target,
                                   fs::path(KIFUBAN_SOURCE_DIR) / "tests/fixtures/fuzz" / target}) {
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder))
            inputs.push_back(entry.path());
    }
    return inputs;
}

template <typename Check>
void checkEvery(const std::string& target, std::size_t atLeast, Check check) {
    const std::vector<fs::path> inputs = inputsOf(target);
    EXPECT_GE(inputs.size(), atLeast) << "inputs of " << target << " are missing";
    for (const fs::path& input : inputs)
        EXPECT_EQ(check(test_support::readFile(input)), "") << input.string();
}

TEST(FuzzInputs, KeyScriptsParseOrAreRefused) {
    checkEvery("fuzz_key_script", 6, fuzz::checkKeyScript);
}

TEST(FuzzInputs, AnyIndexLoadsAndItsMenuDraws) {
    TempDir folder;
    checkEvery("fuzz_user_index", 6, [&folder](const std::string& bytes) {
        return fuzz::checkUserIndex(bytes, folder.path());
    });
}

TEST(FuzzInputs, AnyGameFileReplaysForwardAndBack) {
    TempDir folder;
    checkEvery("fuzz_replay", 6, [&folder](const std::string& bytes) {
        return fuzz::checkReplay(bytes, folder.path());
    });
}

TEST(FuzzInputs, MoveFilesAreCheckedAndTheirExportReadsBack) {
    checkEvery("fuzz_game_file", 6, fuzz::checkGameFile);
}

TEST(FuzzInputs, SgfGamesConvertAndTheirExportReadsBackToTheSameMoves) {
    checkEvery("fuzz_sgf_round_trip", 10, fuzz::checkSgfRoundTrip);
}

}  // namespace
}  // namespace kifuban
