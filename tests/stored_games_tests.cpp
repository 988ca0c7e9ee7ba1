// The 18 stored games in games/ against the catalogue and the public records they come from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "frame/game_board.h"
#include "platform/stop.h"
#include "records/pro_catalogue.h"
#include "replay/board_panels.h"
#include "replay/replay_engine.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "support/headless_run.h"
#include "support/public_records.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::publicRecordFolder;

// The match is on bytes and case, anywhere in the name, so a rank or title around it does no harm;
// an empty name gives false.
bool namesFeaturedPlayer(const std::string& name) {
    return name.find("Shusaku") != std::string::npos || name.find("秀策") != std::string::npos;
}

TEST(StoredGames, EveryCatalogueGameIsInGamesAndPassesTheCheck) {
    for (const ProGameEntry& entry : ProGameCatalogue) {
        const fs::path file = fs::path(KIFUBAN_SOURCE_DIR) / "games" / proGameFile(entry);
        ASSERT_TRUE(fs::exists(file)) << file;
        const GameFileReading reading = readGameFileBytes(test_support::readFile(file));
        // gtest evaluates the streamed text only on failure, so front() is reached just when
        // findings has an entry.
        EXPECT_TRUE(reading.findings.empty()) << file << ": " << reading.findings.front().message;
        EXPECT_TRUE(checkCaptures(reading.records).empty()) << file;
        ASSERT_GT(reading.records.size(), 100U) << file;
        EXPECT_EQ(reading.records.front().kind, kind::Black) << file;  // Black moves first
    }
}

TEST(StoredGames, TheMarkedColourIsTheOneTheFeaturedPlayerHad) {
    if (!fs::is_directory(publicRecordFolder())) {
        GTEST_SKIP() << "no public game records in " << publicRecordFolder();
    }
    for (const ProGameEntry& entry : ProGameCatalogue) {
        const fs::path sgf = publicRecordFolder() / ("PGAME" + std::string(1, entry.key) + ".sgf");
        const SgfGame game = readSgfGame(test_support::readFile(sgf));
        ASSERT_FALSE(game.moves.empty()) << sgf;
        EXPECT_EQ(game.moves.front().colour, 'B') << sgf;
        // Exactly one of the two names must match. Otherwise the choice below would mean nothing:
        // it answers B when both match and W when neither does.
        EXPECT_NE(namesFeaturedPlayer(game.playerBlack), namesFeaturedPlayer(game.playerWhite))
            << sgf;
        char featured = namesFeaturedPlayer(game.playerBlack) ? 'B' : 'W';
        // The record of key 3 has its player labels the wrong way round: Black was Shusaku.
        if (entry.key == '3')
            featured = featured == 'B' ? 'W' : 'B';
        // For key 3 a name found under White gives W, swapped to B, so the catalogue's marker must
        // read "(B)".
        EXPECT_EQ(std::string("(") + featured + ")", entry.colourMarker) << sgf;
    }
}

// --- against GNU Go -----------------------------------------------------------------------

std::string gnugoProgram() {
    // The first path that can be executed wins; an empty result makes the caller skip the
    // comparison.
    for (const char* candidate : {"/usr/games/gnugo", "/usr/bin/gnugo", "/usr/local/bin/gnugo"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// A final position as 19 lines of 19 characters from the top row, "X" black, "O" white, "."
// empty, with the stones each colour has taken off.
struct FinalPosition {
    // Starts as an empty board, so gnugoPosition sets just the occupied points. Row r, column c is
    // rows[r - 1][c - 1].
    std::vector<std::string> rows = std::vector<std::string>(19, std::string(19, '.'));
    int takenByBlack = 0;
    int takenByWhite = 0;
    std::string diagram() const {
        std::string out;
        for (const std::string& row : rows)
            out += row + "\n";
        return out;
    }
};

// GNU Go's position after loading the whole record.
FinalPosition gnugoPosition(const std::string& gnugo, const fs::path& sgf) {
    const test_support::TempDir scratch;
    // Six commands bring six answers in this order: index 0 is the load, 1 and 2 the stone lists,
    // 3 and 4 the captures, 5 the quit.
    const fs::path script =
        scratch.write("load.gtp", "loadsgf " + sgf.string() +
                                      "\nlist_stones black\nlist_stones white\ncaptures black\n"
                                      "captures white\nquit\n");
    std::FILE* pipe =
        ::popen((gnugo + " --mode gtp --gtp-input '" + script.string() + "'").c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start " + gnugo);
    std::vector<std::string> answers;
    char line[8192];
    // An answer begins with '=' on success or '?' on failure; other lines are dropped, which keeps
    // the indexes in step with the commands. The buffer holds the longest list: 361 points of up
    // to four characters with the space come to 1,444.
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty() && (text[0] == '=' || text[0] == '?'))
            answers.push_back(text);
    }
    ::pclose(pipe);
    if (answers.size() != 6 || answers[0][0] != '=')
        throw std::runtime_error("GNU Go did not load " + sgf.string());
    FinalPosition position;
    const std::string letters = "ABCDEFGHJKLMNOPQRST";  // GTP columns have no I
    for (std::size_t colour = 1; colour <= 2; ++colour) {
        std::istringstream vertices(answers[colour].substr(1));
        std::string vertex;
        while (vertices >> vertex) {
            const auto column = letters.find(vertex[0]);
            // GTP numbers rows from the bottom, the diagram from the top: Q16 has column index 15
            // and row 20 - 16 = 4, so it sets rows[3][15]. A letter outside the list makes at()
            // throw.
            const int row = 20 - std::stoi(vertex.substr(1));
            position.rows.at(static_cast<std::size_t>(row - 1)).at(column) =
                colour == 1 ? 'X' : 'O';
        }
    }
    // substr drops the '=' and stoi skips the space after it, so "= 3" reads as 3.
    position.takenByBlack = std::stoi(answers[3].substr(1));
    position.takenByWhite = std::stoi(answers[4].substr(1));
    return position;
}

// The position the program shows after stepping a stored game to its last move, read from
// the screen's pixels, with the CAPTURES panel's counts.
FinalPosition replayedPosition(const fs::path& games, const std::string& name) {
    const GameFileReading reading = readGameFileBytes(test_support::readFile(games / name));
    std::size_t moves = 0;
    for (const MoveRecord& r : reading.records)
        moves += r.kind == kind::Black || r.kind == kind::White ? 1 : 0;
    // The first move shows before a key is asked for, so a game of 3 moves needs two '+' and ends
    // with move number 4. There must be at least one move, as moves - 1 is unsigned and would wrap
    // at 0.
    test_support::HeadlessProgram run(std::string(moves - 1, '+'), games);
    Program& program = run.program();
    ReplaySession session(program.betweenGames);
    session.gameFileName = name;
    prepareGameBoard(program, session);
    if (session.setupError != 0)
        throw std::runtime_error(name + ": the replay could not open the game");
    drawReplayLegend(program, session);
    drawProHeader(program, session);
    // Running out of keys is what ends the replay here; the screen and session keep the last
    // move's state for reading below.
    EXPECT_THROW(runReplay(program, session), InputExhausted) << name;
    EXPECT_EQ(session.game.moveNumber, static_cast<int>(moves) + 1) << name;

    FinalPosition position;
    const Picture& picture = run.screen().picture();
    for (int row = 1; row <= 19; ++row) {
        for (int column = 1; column <= 19; ++column) {
            const BoardPixel at = pixelOfPoint({column, row});
            const int colour = picture.at(at.x + 5, at.y + 3);  // in a stone, off the grid
            position.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
                colour == 0             ? 'X'
                : colour == 15          ? 'O'
                : colour == BoardColour ? '.'
                                        : '?';
        }
    }
    position.takenByBlack = session.game.blackCaptures;
    position.takenByWhite = session.game.whiteCaptures;
    return position;
}

TEST(StoredGames, ReplayedToTheLastMoveEachShowsGnuGosPositionAndCaptures) {
    const std::string gnugo = gnugoProgram();
    if (gnugo.empty())
        GTEST_SKIP() << "GNU Go is not installed: no independent rules engine to compare with";
    if (!fs::is_directory(publicRecordFolder()))
        GTEST_SKIP() << "no public game records in " << publicRecordFolder();
    const fs::path games = fs::path(KIFUBAN_SOURCE_DIR) / "games";
    for (const ProGameEntry& entry : ProGameCatalogue) {
        const std::string name = proGameFile(entry);
        SCOPED_TRACE(name);
        // This side comes from the public record and ours from the stored game, so a difference
        // may lie in the stored moves as well as in the replay. The counts are compared separately
        // because the diagram holds just the stones left on the board.
        const FinalPosition theirs = gnugoPosition(
            gnugo, publicRecordFolder() / ("PGAME" + std::string(1, entry.key) + ".sgf"));
        const FinalPosition ours = replayedPosition(games, name);
        EXPECT_EQ(ours.diagram(), theirs.diagram());
        EXPECT_EQ(ours.takenByBlack, theirs.takenByBlack);
        EXPECT_EQ(ours.takenByWhite, theirs.takenByWhite);
    }
}

}  // namespace
}  // namespace kifuban
