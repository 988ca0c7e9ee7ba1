// The replay engine driven through the stored-game menu: forward and backward steps, the
// colours of stones put back, sounds, the end of a game and the failure screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "frame/screens.h"
#include "platform/colours.h"
#include "platform/file_faults.h"
#include "records/game_file.h"
#include "replay/game_menus.h"
#include "tests/replay_fixtures.h"

namespace kifuban {
namespace {

using namespace replay_test;
using Cues = std::vector<std::string>;

// Runs the stored-game menu over the folder with the given keys. The first key picks a game, the
// following ones go to its replay, and after ESC they reach the menu again, which is why tests
// about returning to the menu use this helper.
ScreenRun proMenu(const TempDir& games, std::string_view keys) {
    return runScreen(games, keys, [](Program& p) { ProGameMenu(p); });
}

// Fourteen cells hold "Next Move = 2 " with its trailing blank, so expected texts must include
// that blank. The digit is the thirteenth cell, at column 65 + 12 = 77.
std::string nextMoveLine(const Screen& screen) {
    return cellText(screen, 17, 65, 14);
}

// Board area only: the panels at the right change with every step.
bool sameBoard(const Picture& a, const Picture& b) {
    for (int y = 0; y < ScreenHeight; ++y) {
        // Compares columns 0 to 472. The panel frame furthest to the left among those tested below
        // starts at 505, so changes in the panels do not count.
        for (int x = 0; x < 473; ++x) {
            if (a.at(x, y) != b.at(x, y))
                return false;
        }
    }
    return true;
}

TEST(ReplayEntry, GameWithoutHandicapShowsFirstMoveAndNextMoveTwo) {
    TempDir games;
    // A record is a kind letter, then two digits for each coordinate: W0607 is a white stone at
    // 6,7. The record starting with 9 ends the game.
    games.write("PGAME1.GAM", gameBytes({"B0505", "W0607", "B0708", "9    "}));
    ScreenRun run = storedGame(games, "1");
    // The run stopped because the keys did, so the replay was still waiting for input. The first
    // move is shown without any "+", and the panel already names move 2.
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.screen().mode(), VideoMode::Graphics);
    EXPECT_EQ(nextMoveLine(run.screen()), "Next Move = 2 ");
    EXPECT_EQ(run.screen().cell(17, 77).fg, LightBlue);
    EXPECT_EQ(pointShows(run.screen().picture(), 5, 5), PointShows::BlackStone);
    EXPECT_EQ(pointShows(run.screen().picture(), 6, 7), PointShows::Empty);
    EXPECT_EQ(run.session().game.recordNumber, 1);
    EXPECT_EQ(run.cues(), (Cues{"Accept"}));

    // The first move of a game without handicap cannot be taken back.
    ScreenRun refused = storedGame(games, "1-");
    // A refused step gives the Reject cue and leaves picture and record number as they were.
    EXPECT_EQ(refused.cues(), (Cues{"Accept", "Reject"}));
    EXPECT_EQ(refused.screen().picture(), run.screen().picture());
    EXPECT_EQ(refused.session().game.recordNumber, 1);

    // Keys the loop does not know, those without a character among them, do nothing at all.
    ScreenRun ignored = storedGame(games, "1x9<UP><F1><ENTER> =");
    ASSERT_TRUE(ignored.keysRanOut);
    EXPECT_EQ(ignored.cues(), (Cues{"Accept"}));
    EXPECT_EQ(ignored.screen().picture(), run.screen().picture());
    EXPECT_EQ(ignored.session().game.recordNumber, 1);
}

// With handicap stones the first move can be taken back once, unlike in a game without them. The
// board then holds the handicap stones alone and the panel names move 1; another "-" is refused.
TEST(ReplayEntry, HandicapStonesComeWithWhitesFirstMoveAndStay) {
    TempDir games;
    games.write("PGAME1.GAM",
                gameBytes({"H0303", "H1717", "H0317", "W0511", "B0612", "W0713", "9    "}));
    // The three H records are shown together with W0511 on entry. They do not count as moves, so
    // the next move is 2 and not 5.
    ScreenRun first = proMenu(games, "1");
    const Picture& board = first.screen().picture();
    for (auto [c, r] : {std::pair{3, 3}, {17, 17}, {3, 17}}) {
        EXPECT_EQ(pointShows(board, c, r), PointShows::BlackStone) << c << "," << r;
    }
    EXPECT_EQ(pointShows(board, 5, 11), PointShows::WhiteStone);
    EXPECT_EQ(pointShows(board, 6, 12), PointShows::Empty);
    EXPECT_EQ(nextMoveLine(first.screen()), "Next Move = 2 ");
    EXPECT_EQ(first.cues(), (Cues{"Accept"}));  // handicap stones are silent, sound is off

    // Taking back White's first move gives no Reject cue, which tells this step from the refused
    // one below.
    ScreenRun back = storedGame(games, "1-");
    const Picture& after = back.screen().picture();
    EXPECT_EQ(pointShows(after, 5, 11), PointShows::Empty);
    for (auto [c, r] : {std::pair{3, 3}, {17, 17}, {3, 17}}) {
        EXPECT_EQ(pointShows(after, c, r), PointShows::BlackStone) << c << "," << r;
    }
    EXPECT_EQ(nextMoveLine(back.screen()), "Next Move = 1 ");
    EXPECT_EQ(back.cues(), (Cues{"Accept"}));

    ScreenRun again = storedGame(games, "1--");
    EXPECT_EQ(again.cues(), (Cues{"Accept", "Reject"}));
    // The refused second "-" must change nothing, neither the picture nor the position in the
    // file.
    EXPECT_EQ(again.screen().picture(), after);
    EXPECT_EQ(again.session().game.recordNumber, back.session().game.recordNumber);
}

// Move 7 (Black at 14,14) captures the white stones of moves 2, 4 and 6.
const std::string ThreeCaptures = gameBytes({"B0505", "W0606", "B0707", "W0808", "B1212", "W1313",
                                             "B1414", "E0606", "E0808", "E1313", "W0202", "9    "});

// Six "+" after the opening move reach move 7. Its three E records belong to it and are read in
// the same step, so the position is 7 + 3 = 10 records while the next move is 8.
TEST(ReplayCaptures, ForwardErasesAllThreeWithAClackEach) {
    TempDir games;
    games.write("PGAME1.GAM", ThreeCaptures);
    ScreenRun run = storedGame(games, "1++++++");
    const Picture& board = run.screen().picture();
    for (auto [c, r] : {std::pair{6, 6}, {8, 8}, {13, 13}}) {
        EXPECT_EQ(pointShows(board, c, r), PointShows::Empty) << c << "," << r;
    }
    EXPECT_EQ(pointShows(board, 14, 14), PointShows::BlackStone);
    // Captures are counted for the player who makes them: Black took three white stones, so
    // blackCaptures rises. The panel shows Black's count at column 67 and White's at column 75.
    EXPECT_EQ(run.session().game.blackCaptures, 3);
    EXPECT_EQ(run.session().game.whiteCaptures, 0);
    EXPECT_EQ(cellText(run.screen(), 7, 67, 3), " 3 ");
    EXPECT_EQ(cellText(run.screen(), 7, 75, 3), " 0 ");
    EXPECT_EQ(nextMoveLine(run.screen()), "Next Move = 8 ");
    EXPECT_EQ(run.session().game.recordNumber, 10);  // the move's last record
    // Sound was not switched on with "s", and still each captured stone gives its clack; only the
    // stone clicks depend on that switch.
    EXPECT_EQ(run.cues(), (Cues{"Accept", "Clack", "Clack", "Clack"}));
}

TEST(ReplayCaptures, BackupPutsTheStonesBackAndTakesTheMoveAway) {
    TempDir games;
    games.write("PGAME1.GAM", ThreeCaptures);
    // Five "+" stop at move 6, the state that the backup from move 7 has to restore.
    ScreenRun before = proMenu(games, "1+++++");
    ScreenRun run = storedGame(games, "1++++++-");
    const Picture& board = run.screen().picture();
    for (auto [c, r] : {std::pair{6, 6}, {8, 8}, {13, 13}}) {
        EXPECT_EQ(pointShows(board, c, r), PointShows::WhiteStone) << c << "," << r;
    }
    EXPECT_EQ(pointShows(board, 14, 14), PointShows::Empty);
    EXPECT_EQ(run.session().game.blackCaptures, 0);
    EXPECT_EQ(cellText(run.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(nextMoveLine(run.screen()), "Next Move = 7 ");
    // One "-" goes back over four records, the move and its three captures: from 10 to 6.
    EXPECT_EQ(run.session().game.recordNumber, 6);
    // The three clacks come from the way forward. Putting stones back is silent.
    EXPECT_EQ(run.cues(), (Cues{"Accept", "Clack", "Clack", "Clack"}));
    // Nothing of the taken-back move is left: the picture is the one before it, grid included.
    EXPECT_EQ(board, before.screen().picture());
}

// Move 3 captures one stone of move 2; move 4 captures the stones of moves 1 and 3. With the
// colours swapped the same records test the other half of the table.
struct TwoBackups {
    const char* name;
    // True exchanges B and W in all the records, so White makes the first capture.
    bool swapColours;
};

// GoogleTest finds this by its name in the parameter's namespace and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const TwoBackups& c, std::ostream* os) {
    *os << c.name;
}

class ReplayTwoBackups : public ::testing::TestWithParam<TwoBackups> {};

// Move 3 is B0707 with one capture record, move 4 is W1111 with two, and B0303 follows so that
// move 4 is not the last. Only the kind letter at the start of each record is exchanged; E and 9
// stay as they are.
std::string twoCaptureGame(bool swap) {
    std::string bytes = gameBytes(
        {"B0505", "W0606", "B0707", "E0606", "W1111", "E0707", "E0505", "B0303", "9    "});
    if (swap) {
        for (std::size_t i = 0; i < bytes.size(); i += MoveRecordLength) {
            // The two tests must exclude each other: two separate ifs would turn a B into W and
            // straight back into B.
            if (bytes[i] == 'B') {
                bytes[i] = 'W';
            } else if (bytes[i] == 'W') {
                bytes[i] = 'B';
            }
        }
    }
    return bytes;
}

TEST_P(ReplayTwoBackups, SecondBackupPutsBackTheColourOfTheMoveTakenBack) {
    const bool swap = GetParam().swapColours;
    // The colour of moves 1 and 3, and below it the colour of moves 2 and 4. The expectations are
    // written in these two, so one body serves both cases.
    const PointShows first = swap ? PointShows::WhiteStone : PointShows::BlackStone;
    const PointShows second = swap ? PointShows::BlackStone : PointShows::WhiteStone;
    TempDir games;
    games.write("PGAME1.GAM", twoCaptureGame(swap));

    ScreenRun shown = storedGame(games, "1+++");
    // One stone taken at move 3 and two at move 4 make three, whichever colour began.
    EXPECT_EQ(shown.session().game.blackCaptures + shown.session().game.whiteCaptures, 3);

    ScreenRun once = storedGame(games, "1+++-");
    const Picture& one = once.screen().picture();
    EXPECT_EQ(pointShows(one, 5, 5), first);
    EXPECT_EQ(pointShows(one, 7, 7), first);
    // The stone at 6,6 stays away after one backup, because move 3, which captured it, is still on
    // the board.
    EXPECT_EQ(pointShows(one, 6, 6), PointShows::Empty);
    EXPECT_EQ(pointShows(one, 11, 11), PointShows::Empty);
    // The first player's capture of move 3 stays counted; the second player's two are gone.
    EXPECT_EQ(swap ? once.session().game.whiteCaptures : once.session().game.blackCaptures, 1);
    EXPECT_EQ(swap ? once.session().game.blackCaptures : once.session().game.whiteCaptures, 0);

    // The second backup takes back move 3, so the stone it captured returns in the other player's
    // colour. A backup that kept using the colour of the first one would fail here.
    ScreenRun twice = storedGame(games, "1+++--");
    const Picture& two = twice.screen().picture();
    EXPECT_EQ(pointShows(two, 5, 5), first);
    EXPECT_EQ(pointShows(two, 6, 6), second);
    EXPECT_EQ(pointShows(two, 7, 7), PointShows::Empty);
    EXPECT_EQ(twice.session().game.blackCaptures, 0);
    EXPECT_EQ(twice.session().game.whiteCaptures, 0);
    EXPECT_EQ(nextMoveLine(twice.screen()), "Next Move = 3 ");
    // One clack for move 3 and two for move 4, all from the three "+"; neither backup adds any.
    EXPECT_EQ(twice.cues(), (Cues{"Accept", "Clack", "Clack", "Clack"}));
    // Going forward to move 4 and back twice must give the same picture, pixel for pixel, as
    // stopping at move 2.
    EXPECT_EQ(two, proMenu(games, "1+").screen().picture());
}

// The last argument builds each test's name from its case. Such names must be unique and made of
// letters and digits, so a new case needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Colours, ReplayTwoBackups,
                         ::testing::Values(TwoBackups{"BlackCapturesFirst", false},
                                           TwoBackups{"WhiteCapturesFirst", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// An imported game skips passes, so two moves of one colour can follow each other: here
// White's 1515 follows White's 0102, which captured Black's stone at 0101. Taking both back
// must put that stone back black and lower White's count, as the capturing record says.
TEST(ReplayBackup, CapturesComeBackOppositeToTheirMoverWhenColoursDoNotAlternate) {
    TempDir games;
    games.write("PGAME1.GAM",
                gameBytes({"B0101", "W0201", "B1010", "W0102", "E0101", "W1515", "9    "}));
    // Four "+" reach W1515 as move 5. The first "-" removes it, the second removes W0102 and puts
    // back the stone at 1,1, which leaves move 3 on the board. That is why the last line compares
    // with "1++".
    ScreenRun run = storedGame(games, "1++++--");
    const Picture& picture = run.screen().picture();
    EXPECT_EQ(pointShows(picture, 1, 1), PointShows::BlackStone);
    EXPECT_EQ(pointShows(picture, 1, 2), PointShows::Empty);
    EXPECT_EQ(pointShows(picture, 15, 15), PointShows::Empty);
    EXPECT_EQ(run.session().game.blackCaptures, 0);
    EXPECT_EQ(run.session().game.whiteCaptures, 0);
    EXPECT_EQ(cellText(run.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(run.screen(), 7, 75, 3), " 0 ");
    EXPECT_EQ(picture, storedGame(games, "1++").screen().picture());
}

// A damaged or crafted file: one move followed by 10,000 captures of one point. The third
// "-" puts all of them back and is then refused at the game's first move. Every step reads
// the records it touches once, so the whole run makes a few file operations per record (it
// once read the captures in front of each capture again, 50 million reads here).
TEST(ReplayBackup, ManyCapturesOfOneMoveArePutBackInOneStep) {
    constexpr long Captures = 10'000;
    TempDir games;
    std::string bytes = gameBytes({"B0101"});
    for (long k = 0; k < Captures; ++k)
        bytes += gameBytes({"E0202"});
    games.write("PGAME1.GAM", bytes + gameBytes({"W0303", "B0606", "9    "}));
    // The game is written before the hook is installed, so only the file operations of the replay
    // run are counted.
    FileFaultHook counting;  // fails nothing, counts every operation on a file
    installFileFaultHook(&counting);
    ScreenRun run = storedGame(games, "1++---");
    // The hook is a local object, so it has to be taken out before the test ends and the pointer
    // to it goes stale.
    installFileFaultHook(nullptr);
    // The limit is 30,000 operations for a file of about 10,000 records. Reading earlier captures
    // again for each capture would go far beyond it.
    EXPECT_LE(counting.count, 3 * Captures);
    const Picture& picture = run.screen().picture();
    EXPECT_EQ(pointShows(picture, 1, 1), PointShows::BlackStone);
    EXPECT_EQ(pointShows(picture, 2, 2), PointShows::WhiteStone);
    EXPECT_EQ(pointShows(picture, 3, 3), PointShows::Empty);
    EXPECT_EQ(pointShows(picture, 6, 6), PointShows::Empty);
    EXPECT_EQ(cellText(run.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(run.session().game.recordNumber, 1);
    // moveNumber is the number of the next move, so 2 means that the first move is still on the
    // board after the refusal.
    EXPECT_EQ(run.session().game.moveNumber, 2);
    // Kept in one variable so that begin() and end() below belong to the same vector.
    const Cues cues = run.cues();
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back(), "Reject");
    // One clack for each capture on the way forward; the backup that puts them all back adds none.
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "Clack"), 10'000);
}

TEST(ReplaySound, StoneClicksOnlyForMovesWithoutCapturesAndStaysOnForTheNextGame) {
    TempDir games;
    games.write("PGAME1.GAM", twoCaptureGame(false));
    // Off at the start: the first move is silent. Move 2 clicks; move 3 captures, so only its
    // clack is heard. ESC, and the next replay's first move clicks; O silences move 2.
    ScreenRun run = proMenu(games, "1s++<ESC>1o+");
    // In order: the game chosen, move 2 with its click, move 3 with its clack alone, ESC, the game
    // chosen again and its first move clicking. Nothing follows for the last "+", because "o" came
    // before it.
    EXPECT_EQ(run.cues(), (Cues{"Accept", "Stone", "Clack", "Leave", "Accept", "Stone"}));
    // The switch is kept in the program's state between games and not in the replay, so it holds
    // the last setting after a replay has ended.
    EXPECT_FALSE(run.program().betweenGames.replaySoundOn);

    // The capital letters work the same way.
    games.write("PGAME2.GAM", gameBytes({"B0505", "W0606", "B0707", "W0808", "9    "}));
    // "S" lets move 2 click and "O" keeps move 3 silent, so one Stone cue is expected for two
    // moves.
    ScreenRun capitals = storedGame(games, "2S+O+");
    EXPECT_EQ(capitals.cues(), (Cues{"Accept", "Stone"}));
    EXPECT_FALSE(capitals.program().betweenGames.replaySoundOn);
}

TEST(ReplaySound, LastMoveBeforeTheEndOfTheFileClicks) {
    TempDir games;
    // A move's captures stand in the records after it, so whether it clicks depends on what
    // follows. Here nothing follows, and the end of the file has to count as no capture.
    games.write("PGAME1.GAM", gameBytes({"B0505", "W0606"}));  // no end record
    ScreenRun run = proMenu(games, "1S+");
    EXPECT_EQ(run.cues(), (Cues{"Accept", "Stone"}));
}

TEST(ReplayStop, EscInTheMiddleReturnsToAFullyRedrawnMenu) {
    TempDir games;
    games.write("PGAME1.GAM", gameBytes({"B0505", "W0606", "B0707", "9    "}));
    // The menu as it looks when first opened, to compare with the one drawn after a replay.
    ScreenRun fresh = proMenu(games, "");
    ScreenRun run = proMenu(games, "1+<ESC>");
    ASSERT_TRUE(run.keysRanOut);  // back at the menu's prompt
    EXPECT_EQ(run.screen().mode(), VideoMode::Text80);
    EXPECT_EQ(allCells(run.screen()), allCells(fresh.screen()));
    // ESC leaves the replay before the end of its file, so the file must be closed on this way out
    // too.
    EXPECT_FALSE(run.program().files.isOpen(file_number::GameReader));
    EXPECT_EQ(run.cues(), (Cues{"Accept", "Leave"}));
}

TEST(ReplayEnd, GameOfOnlyTheEndRecordShowsBoardHeaderAndResultAtOnce) {
    TempDir games;
    games.write("PGAME1.GAM", gameBytes({"9    "}));
    // No key follows the game's digit: with no move to show, the result panel comes up on entry
    // instead of after a "+".
    ScreenRun run = proMenu(games, "1");
    EXPECT_EQ(run.screen().mode(), VideoMode::Graphics);
    EXPECT_EQ(cellText(run.screen(), 11, 68, 11), "Shusaku (W)");
    EXPECT_EQ(cellText(run.screen(), 19, 66, 12), "-- Result --");
    EXPECT_EQ(cellText(run.screen(), 20, 65, 14), " White, +1 pt ");
    for (int c = 1; c <= 19; ++c) {
        EXPECT_EQ(pointShows(run.screen().picture(), c, 3), PointShows::Empty) << c;
    }
}

// Records the replay cannot show end it as the end record does, instead of blanking holes in
// the board and counting them as moves.
struct BadTail {
    const char* name;
    // The whole game file, not just its tail: two good moves, then whatever the replay cannot go
    // on with.
    std::string bytes;
};

void PrintTo(const BadTail& c, std::ostream* os) {
    *os << c.name;
}

class ReplayBadRecord : public ::testing::TestWithParam<BadTail> {};

// The first "+" shows move 2 and the second meets the bad tail. Only the board area is compared,
// since the result panel changes the right side of the screen.
TEST_P(ReplayBadRecord, EndsTheGameWithTheResultPanel) {
    TempDir games;
    games.write("PGAME1.GAM", GetParam().bytes);
    ScreenRun shown = storedGame(games, "1+");
    ScreenRun ended = storedGame(games, "1++");
    EXPECT_EQ(cellText(ended.screen(), 19, 66, 12), "-- Result --");
    EXPECT_TRUE(sameBoard(ended.screen().picture(), shown.screen().picture()));
    // The same number as after move 2: the record that ended the game was not counted as a move.
    EXPECT_EQ(ended.session().game.moveNumber, 3);

    // After the result panel, ESC goes back to the menu and closes the file, just as it does in
    // the middle of a game.
    ScreenRun back = proMenu(games, "1++<ESC>");
    ASSERT_TRUE(back.keysRanOut);
    EXPECT_EQ(back.screen().mode(), VideoMode::Text80);
    EXPECT_EQ(cellText(back.screen(), 5, 28, 25), " PRO Games for Selection ");
    EXPECT_FALSE(back.program().files.isOpen(file_number::GameReader));
    EXPECT_EQ(back.cues(), (Cues{"Accept", "Leave"}));
}

// The three cases are no record at all, a letter that is no kind, and a lower-case b. The last one
// shows that kinds are matched by exact case, so b0707 ends the game and places no stone.
INSTANTIATE_TEST_SUITE_P(
    Tails, ReplayBadRecord,
    ::testing::Values(BadTail{"FileWithoutEndRecord", gameBytes({"B0505", "W0606"})},
                      BadTail{"UnknownKind", gameBytes({"B0505", "W0606", "X1919", "9    "})},
                      BadTail{"LowerCaseKind", gameBytes({"B0505", "W0606", "b0707", "9    "})}),
    [](const auto& param) { return std::string(param.param.name); });

// Expected text and colour at a place of a failure screen.
struct Line {
    int row;
    int column;
    std::string text;
    // Foreground colour, with Blink added for text that blinks.
    int fg;
};

// Checks the text as a whole first, then every cell for its colour and a black background. Blanks
// inside a text are checked for colour as well.
void expectLines(const Screen& screen, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(cellText(screen, line.row, line.column, static_cast<int>(line.text.size())),
                  line.text);
        for (int i = 0; i < static_cast<int>(line.text.size()); ++i) {
            const TextCell& cell = screen.cell(line.row, line.column + i);
            // A cell keeps blinking apart from its colour, so the two are joined here to match the
            // form used in Line.
            EXPECT_EQ(cell.fg + (cell.blink ? Blink : 0), line.fg) << "column " << line.column + i;
            EXPECT_EQ(cell.bg, Black);
        }
    }
}

TEST(ReplayOpenFailure, MissingFileShowsFileMissingScreenThenTheMenu) {
    TempDir games;
    // The keys run out while the failure screen waits for one, so that screen is what the checks
    // below see.
    ScreenRun run = storedGame(games, "1");
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.screen().mode(), VideoMode::Text80);
    // The number recorded for a file that is missing. The directory test below gets a different
    // number and a different screen.
    EXPECT_EQ(run.session().setupError, 53);
    // The top and bottom rows are a corner, 46 of these and another corner. From column 13 that
    // puts the right edge at 13 + 1 + 46 = 60, the column used for the bars below.
    const std::string rule(46, '\xC4');
    const std::string bar(1, '\xB3');
    std::vector<Line> lines{
        {4, 13, "\xDA" + rule + "\xBF", Red},
        {10, 13, "\xC0" + rule + "\xD9", Red},
        {5, 15, "Sorry, but the file for your selection", Green},
        {6, 15, "(", Green},
        {6, 16, "PGAME1.GAM", Magenta},
        {6, 26, "), was not available for opening.", Green},
        {8, 15, "Please make another choice when the program", Green},
        {9, 15, "returns to the screen.", Green},
        {17, 22, " Press any key to continue", LightBlue},
        {17, 48, "....", LightBlue + Blink},
    };
    // Rows 5 to 9 lie between the frame's top at row 4 and its bottom at row 10.
    for (int row = 5; row <= 9; ++row) {
        lines.push_back({row, 13, bar, Red});
        lines.push_back({row, 60, bar, Red});
    }
    expectLines(run.screen(), lines);
    EXPECT_EQ(run.cues(), (Cues{"Leave"}));

    ScreenRun fresh = proMenu(games, "");
    // The "x" only dismisses the failure screen. The menu must then be drawn again in full, cell
    // for cell as when first opened.
    ScreenRun after = proMenu(games, "1x");
    EXPECT_EQ(after.cues(), (Cues{"Leave", "Accept"}));
    EXPECT_EQ(allCells(after.screen()), allCells(fresh.screen()));
}

TEST(ReplayOpenFailure, DirectoryNamedLikeTheGameShowsFileErrorScreenWithItsNumber) {
    TempDir games;
    // A directory with the game's name exists but cannot be opened as a game file, which leads to
    // the screen for errors other than a missing file.
    std::filesystem::create_directory(games.path() / "PGAME2.GAM");
    ScreenRun run = storedGame(games, "2");
    ASSERT_TRUE(run.keysRanOut);
    const int error = run.session().setupError;
    EXPECT_NE(error, 0);
    EXPECT_NE(error, 53);
    // The expected number is not written out but comes from testOpen on the same name, so the test
    // does not fix which one it is.
    EXPECT_EQ(error, RecordFiles(games.path()).testOpen("PGAME2.GAM"));
    // The blanks on both sides belong to the red text. "ERROR #" fills columns 37 to 43, so a
    // two-digit number with its blanks fills 44 to 47, right up to "when I" at 48.
    const std::string number = " " + std::to_string(error) + " ";
    expectLines(run.screen(), {
                                  {5, 15, "Sorry, but I received", Green},
                                  {5, 37, "ERROR #" + number, Red},
                                  {5, 48, "when I", Green},
                                  {6, 15, "tried to open the file (", Green},
                                  {6, 39, "PGAME2.GAM", Magenta},
                                  {6, 49, ") for your", Green},
                                  {7, 15, "selection.", Green},
                                  {9, 15, "Please make another choice when the", Green},
                                  {10, 15, "program returns to the screen.", Green},
                                  {17, 23, " Press any key to continue", LightBlue},
                                  {17, 49, "....", LightBlue + Blink},
                              });
    EXPECT_EQ(run.cues(), (Cues{"Leave"}));
    EXPECT_FALSE(run.program().files.isOpen(file_number::GameReader));

    // ENTER works as the "any key" here: it dismisses the screen and is not taken as a choice in
    // the menu.
    ScreenRun after = proMenu(games, "2<ENTER>");
    EXPECT_EQ(after.screen().mode(), VideoMode::Text80);
    EXPECT_EQ(cellText(after.screen(), 5, 28, 25), " PRO Games for Selection ");
    EXPECT_EQ(after.cues(), (Cues{"Leave", "Accept"}));
}

TEST(ReplayPanels, LegendNextMoveLineAndHeaderInTheirColoursAndFrames) {
    TempDir games;
    // The file holds only move records, so the names and the date expected below cannot come from
    // it.
    games.write("PGAME3.GAM", gameBytes({"B0505", "W0606", "9    "}));
    ScreenRun run = proMenu(games, "3");
    ASSERT_TRUE(run.keysRanOut);
    // A line is split wherever its colour changes, as with the white "=" between two magenta or
    // light blue parts.
    expectLines(run.screen(), {
                                  {20, 65, " +  ", Magenta},
                                  {20, 69, "=", White},
                                  {20, 70, " Next move", Magenta},
                                  {21, 65, " -  ", Magenta},
                                  {21, 69, "=", White},
                                  {21, 70, " Backup 1 ", Magenta},
                                  {22, 71, "move", Magenta},
                                  {23, 65, "ESC ", Magenta},
                                  {23, 69, "=", White},
                                  {23, 70, " Stop game", Magenta},
                                  {17, 65, "Next Move ", LightBlue},
                                  {17, 75, "=", White},
                                  {17, 76, " 2 ", LightBlue},
                                  {11, 68, "Shusaku (B)", Green},
                                  {12, 72, "vs", Green},
                                  {13, 66, "  Ota Yuzo", Green},
                                  {14, 66, "Sept 30, 1849", Green},
                              });
    const Picture& p = run.screen().picture();
    struct Frame {
        // Opposite corners, both of them part of the frame, hence the <= in the loops below.
        int x1, y1, x2, y2;
    };
    // Each panel has a double brown frame: two nested outlines, nothing inside them.
    for (const Frame& f : {Frame{505, 262, 639, 326}, Frame{514, 135, 634, 199}}) {
        SCOPED_TRACE(std::to_string(f.x1) + "," + std::to_string(f.y1));
        // Step d moves the outline in by d pixels on every side: for the first frame the top edge
        // runs from 505 to 639 at d = 0 and from 506 to 638 at d = 1.
        for (int d : {0, 1}) {
            for (int x = f.x1 + d; x <= f.x2 - d; ++x) {
                EXPECT_EQ(p.at(x, f.y1 + d), Brown) << x;
                EXPECT_EQ(p.at(x, f.y2 - d), Brown) << x;
            }
            for (int y = f.y1 + d; y <= f.y2 - d; ++y) {
                EXPECT_EQ(p.at(f.x1 + d, y), Brown) << y;
                EXPECT_EQ(p.at(f.x2 - d, y), Brown) << y;
            }
        }
        // Two pixels in from a corner is the first place inside both outlines, so a third line or
        // a filled panel would show up here. The last check does the same for the pixel just
        // outside the top left corner.
        EXPECT_EQ(p.at(f.x1 + 2, f.y1 + 2), Black);
        EXPECT_EQ(p.at(f.x2 - 2, f.y2 - 2), Black);
        EXPECT_EQ(p.at(f.x1 - 1, f.y1 - 1), Black);
    }
}

}  // namespace
}  // namespace kifuban
