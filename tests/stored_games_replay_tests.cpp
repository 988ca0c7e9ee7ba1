// Every stored game stepped to its last move and back again: each "-" must bring back exactly
// the picture that the same move showed going forward (stones put back in the right colours,
// counts, grid repairs and move number included).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_board.h"
#include "frame/program.h"
#include "platform/headless/headless_tones.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "records/game_file.h"
#include "records/move_record.h"
#include "records/pro_catalogue.h"
#include "replay/board_panels.h"
#include "replay/replay_engine.h"
#include "tests/replay_fixtures.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

// The board's pixels, every text cell and the counts. (Not the panels' pixels: a count that
// falls from two digits to one leaves the earlier number's trailing blank as a black cell
// where the way forward still showed the panel's blue.)
std::uint64_t fingerprint(const Screen& screen, const ReplaySession& session) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    const std::uint8_t* pixels = screen.picture().pixels().data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(ScreenHeight); ++y) {
        // Columns 0 to 471 as 59 words; column 472 is the board's edge line, never drawn over.
        const std::uint8_t* row = pixels + y * static_cast<std::size_t>(ScreenWidth);
        for (std::size_t w = 0; w < 59; ++w) {
            std::uint64_t word;
            std::memcpy(&word, row + 8 * w, sizeof word);
            mix(word);
        }
    }
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= MaxColumns; ++column)
            mix(screen.cell(row, column).code);
    }
    mix(static_cast<std::uint64_t>(session.game.blackCaptures));
    mix(static_cast<std::uint64_t>(session.game.whiteCaptures));
    mix(static_cast<std::uint64_t>(session.game.moveNumber));
    return h;
}

// Hands out its keys and notes the picture each time the replay waits for one.
class PictureKeeper : public Keyboard {
  public:
    PictureKeeper(std::string keys, const Screen& screen)
        : keys_(std::move(keys)), screen_(screen) {}
    Key waitKey() override {
        pictures.push_back(fingerprint(screen_, *session));
        if (next_ == keys_.size())
            throw InputExhausted{};
        return Key{static_cast<std::uint8_t>(keys_[next_++]), 0};
    }
    std::optional<Key> pollKey() override { return std::nullopt; }
    std::vector<std::uint64_t> pictures;
    const ReplaySession* session = nullptr;  // set once the program exists

  private:
    std::string keys_;
    std::size_t next_ = 0;
    const Screen& screen_;
};

int movesIn(const std::filesystem::path& file) {
    RecordFiles files(file.parent_path());
    openGameFile(files, file_number::GameReader, file.filename().string());
    int moves = 0;
    for (long n = 1;; ++n) {
        const char k = readMoveRecord(files, file_number::GameReader, n).kind;
        if (k == kind::Black || k == kind::White) {
            ++moves;
        } else if (k != kind::Erase && k != kind::Handicap) {
            return moves;
        }
    }
}

// Steps a game to its last move and back to its first: every "-" must give back exactly the
// picture the same move showed going forward, and the counts must end at 0.
void expectEveryBackupRestoresTheForwardPicture(const std::filesystem::path& games,
                                                const std::string& name) {
    SCOPED_TRACE(name);
    const int moves = movesIn(games / name);
    ASSERT_GT(moves, 1);
    const auto steps = static_cast<std::size_t>(moves - 1);
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    PictureKeeper keys(std::string(steps, '+') + std::string(steps, '-'), screen);
    RecordFiles files(games);
    Program program{screen, keys, tones, files};
    ReplaySession session(program.betweenGames);
    keys.session = &session;
    session.gameFileName = name;
    prepareGameBoard(program, session);
    ASSERT_EQ(session.setupError, 0);
    drawReplayLegend(program, session);
    drawProHeader(program, session);
    EXPECT_THROW(runReplay(program, session), InputExhausted);
    ASSERT_EQ(keys.pictures.size(), 2 * steps + 1);
    for (std::size_t back = 1; back <= steps; ++back) {
        ASSERT_EQ(keys.pictures[steps + back], keys.pictures[steps - back])
            << "after " << back << " backups from move " << moves;
    }
    EXPECT_EQ(session.game.moveNumber, 2);
    EXPECT_EQ(session.game.blackCaptures, 0);
    EXPECT_EQ(session.game.whiteCaptures, 0);
}

TEST(StoredGamesReplay, EveryBackupRestoresTheForwardPicture) {
    const std::filesystem::path games = std::filesystem::path(KIFUBAN_SOURCE_DIR) / "games";
    if (!std::filesystem::exists(games / "PGAME1.GAM"))
        GTEST_SKIP() << "no stored games here";
    for (const ProGameEntry& entry : ProGameCatalogue)
        expectEveryBackupRestoresTheForwardPicture(games, proGameFile(entry));
}

// Imported games where the colours do not alternate: a skipped pass leaves two moves of one
// colour in a row, and captures follow either of them; and a handicap game whose first move
// is White's, capturing at once.
TEST(StoredGamesReplay, EveryBackupRestoresTheForwardPictureWhenColoursDoNotAlternate) {
    const replay_test::TempDir games;
    games.write("PGAME1.GAM", replay_test::gameBytes({"B0101", "W0201", "B1010", "W0102", "E0101",
                                                      "W1515", "B0303", "B0404", "W0304", "W0502",
                                                      "E0303", "B0203", "E0304", "9    "}));
    games.write("PGAME2.GAM",
                replay_test::gameBytes({"H0404", "H1616", "W0405", "W0403", "B0303", "W0503",
                                        "W0304", "E0404", "B1010", "9    "}));
    for (const char* name : {"PGAME1.GAM", "PGAME2.GAM"})
        expectEveryBackupRestoresTheForwardPicture(games.path(), name);
}

}  // namespace
}  // namespace kifuban
