// The 18 stored games in games/ against the catalogue and the public records they come from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/sgf_convert.h"
#include "records/sgf_game.h"
#include "replay/pro_catalogue.h"
#include "support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;

fs::path recordFolder() {
    const char* shared = std::getenv("KIFUBAN_SHARED_DIR");
    return fs::path(shared != nullptr ? shared : KIFUBAN_SOURCE_DIR "/../shared") / "data" /
           "pro-games";
}

bool namesFeaturedPlayer(const std::string& name) {
    return name.find("Shusaku") != std::string::npos || name.find("秀策") != std::string::npos;
}

TEST(StoredGames, EveryCatalogueGameIsInGamesAndPassesTheCheck) {
    for (const ProGameEntry& entry : ProGameCatalogue) {
        const fs::path file = fs::path(KIFUBAN_SOURCE_DIR) / "games" / proGameFile(entry);
        ASSERT_TRUE(fs::exists(file)) << file;
        const GameFileReading reading = readGameFileBytes(test_support::readFile(file));
        EXPECT_TRUE(reading.findings.empty()) << file << ": " << reading.findings.front().message;
        EXPECT_TRUE(checkCaptures(reading.records).empty()) << file;
        ASSERT_GT(reading.records.size(), 100U) << file;
        EXPECT_EQ(reading.records.front().kind, kind::Black) << file;  // Black moves first
    }
}

TEST(StoredGames, TheMarkedColourIsTheOneTheFeaturedPlayerHad) {
    if (!fs::is_directory(recordFolder())) {
        GTEST_SKIP() << "no public game records in " << recordFolder();
    }
    for (const ProGameEntry& entry : ProGameCatalogue) {
        const fs::path sgf = recordFolder() / ("PGAME" + std::string(1, entry.key) + ".sgf");
        const SgfGame game = readSgfGame(test_support::readFile(sgf));
        ASSERT_FALSE(game.moves.empty()) << sgf;
        EXPECT_EQ(game.moves.front().colour, 'B') << sgf;
        EXPECT_NE(namesFeaturedPlayer(game.playerBlack), namesFeaturedPlayer(game.playerWhite))
            << sgf;
        char featured = namesFeaturedPlayer(game.playerBlack) ? 'B' : 'W';
        // The record of key 3 has its player labels the wrong way round: Black was Shusaku.
        if (entry.key == '3')
            featured = featured == 'B' ? 'W' : 'B';
        EXPECT_EQ(std::string("(") + featured + ")", entry.colourMarker) << sgf;
    }
}

}  // namespace
}  // namespace kifuban
