// The larger set of SGF games that the batch benchmark converts: every file must be a game
// the converter takes, and each must be the record it was made from, moved by its symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "support/public_records.h"
#include "tools/sgf_set.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;

TEST(SgfSet, TheEightSymmetriesOfTheBoard) {
    struct Case {
        int symmetry;
        BoardPoint to;
    };
    // Column 3, row 5 goes to each of its eight places once.
    const Case cases[] = {{0, {3, 5}}, {1, {17, 5}}, {2, {3, 15}}, {3, {17, 15}},
                          {4, {5, 3}}, {5, {5, 17}}, {6, {15, 3}}, {7, {15, 17}}};
    for (const Case& c : cases)
        EXPECT_EQ(symmetricPoint({3, 5}, c.symmetry), c.to) << c.symmetry;
    // The corners stay corners and the centre stays put.
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(symmetricPoint({10, 10}, s), (BoardPoint{10, 10})) << s;
        const BoardPoint corner = symmetricPoint({1, 19}, s);
        EXPECT_TRUE((corner.column == 1 || corner.column == 19) &&
                    (corner.row == 1 || corner.row == 19))
            << s;
    }
}

struct Summary {
    std::size_t moves = 0;
    std::size_t erased = 0;
};

Summary summaryOf(const std::vector<MoveRecord>& records) {
    Summary s;
    for (const MoveRecord& r : records) {
        s.moves += r.kind == kind::Black || r.kind == kind::White;
        s.erased += r.kind == kind::Erase;
    }
    return s;
}

// Each file made from each public record converts, and is that record: the same players,
// its moves under the file's symmetry, as many stones taken off; the half game is the first
// half of them, the game with variations still follows its main line, and the GB2312 copy
// reads back to the same text.
TEST(SgfSet, EveryFileIsItsRecordUnderItsSymmetry) {
    const fs::path folder = test_support::publicRecordFolder();
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no public game records in " << folder;
    std::size_t files = 0;
    std::size_t encoded = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".sgf")
            continue;
        const std::string bytes = readWholeFile(entry.path().string(), 1 << 22, "an SGF file");
        const SgfGame original = readSgfGame(bytes);
        std::vector<SgfWarning> warnings;
        const Summary whole = summaryOf(gameToRecords(original, warnings));
        for (const SgfSetFile& file : sgfSetFromRecord(entry.path().stem().string(), bytes)) {
            SCOPED_TRACE(file.name);
            ++files;
            const int symmetry = file.name[file.name.find("-r") + 2] - '0';
            const std::string variant = file.name.substr(file.name.rfind('-') + 1);
            const SgfGame game = readSgfGame(file.bytes);
            EXPECT_EQ(game.playerBlack, original.playerBlack);
            EXPECT_EQ(game.playerWhite, original.playerWhite);
            EXPECT_EQ(game.result, original.result);
            const std::size_t moves =
                variant == "half.sgf" ? original.moves.size() / 2 : original.moves.size();
            ASSERT_EQ(game.moves.size(), moves);
            for (std::size_t n = 0; n < moves; ++n) {
                ASSERT_EQ(game.moves[n].colour, original.moves[n].colour) << n;
                ASSERT_EQ(game.moves[n].point, symmetricPoint(original.moves[n].point, symmetry))
                    << n;
            }
            const Summary converted = summaryOf(gameToRecords(game, warnings));
            EXPECT_EQ(converted.moves, moves);
            if (variant != "half.sgf") {
                EXPECT_EQ(converted.erased, whole.erased);
            }
            if (variant == "gb.sgf") {
                ++encoded;
                EXPECT_EQ(game.encoding, "GB18030");
            }
        }
    }
    if (files == 0)
        GTEST_SKIP() << "no public game records in " << folder;
    EXPECT_GT(encoded, 0U) << "no record with text beyond ASCII";
}

}  // namespace
}  // namespace kifuban
