// Recording games headless: the board screen of move entry, the cursor, every entry's
// record on disk, cancels, handicap stones, slots, and the game replayed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "recorder/details_form.h"
#include "recorder/move_entry.h"
#include "tests/recorder_fixtures.h"

namespace kifuban {
namespace {

using namespace recorder_test;
using Cues = std::vector<std::string>;

// The cues after the board's AcceptCue (form and instructions take two before it).
Cues entryCues(const ScreenRun& run) {
    Cues cues = run.cues();
    EXPECT_GE(cues.size(), 3u);
    return Cues(cues.begin() + 3, cues.end());
}

std::string snapText(const test_support::Snapshot& snap, int row, int column, int len) {
    std::string text;
    for (int c = column; c < column + len; ++c)
        text.push_back(static_cast<char>(snap.cell(row, c).code));
    return text;
}

std::string moveNumberBox(const Screen& s) {
    return cellText(s, 14, 71, 5);
}

TEST(RecorderMoveEntry, BoardPanelsLegendAndCursorAtTheStart) {
    TempDir games;
    ScreenRun run = record(games, noHandicap());
    const Screen& s = run.screen();
    ASSERT_EQ(s.mode(), VideoMode::Graphics);
    const Picture& p = s.picture();
    EXPECT_EQ(cursorPoint(p), (BoardPoint{10, 9}));
    EXPECT_EQ(cellText(s, 11, 71, 4), "Next");
    EXPECT_EQ(cellText(s, 12, 71, 4), "Move");
    EXPECT_EQ(s.cell(11, 71).fg, Green);
    EXPECT_EQ(moveNumberBox(s), "  1  ");
    EXPECT_EQ(s.cell(14, 73).fg, LightBlue);
    const char* legend[][3] = {{"18", "63", "ENTER=Place stone"}, {"19", "63", " 'E' =Erase stone"},
                               {"20", "69", "for capture"},       {"21", "63", " '-' =Cancel the"},
                               {"22", "69", "last move"},         {"23", "63", " '9' =Game over"}};
    for (auto& line : legend) {
        const int row = std::stoi(line[0]);
        const int column = std::stoi(line[1]);
        EXPECT_EQ(cellText(s, row, column, static_cast<int>(std::string(line[2]).size())), line[2]);
        EXPECT_EQ(s.cell(row, column + 1).fg, Magenta) << row;
    }
    for (int row : {18, 19, 21, 23}) {
        EXPECT_EQ(s.cell(row, 68).code, '=');
        EXPECT_EQ(s.cell(row, 68).fg, White);
    }
    // The frames: two brown outlines each.
    for (auto [x, y] : {std::pair{547, 135},
                        {548, 136},
                        {603, 200},
                        {602, 199},
                        {489, 230},
                        {490, 231},
                        {639, 326},
                        {638, 325},
                        {575, 135},
                        {489, 280}}) {
        EXPECT_EQ(p.at(x, y), Brown) << x << "," << y;
    }
    EXPECT_EQ(p.at(549, 137), Black);
    // The CAPTURES panel with both counts 0, and nothing written yet.
    EXPECT_EQ(cellText(s, 7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(s, 7, 75, 3), " 0 ");
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), "");
    EXPECT_EQ(entryCues(run), Cues{});
}

TEST(RecorderMoveEntry, CursorBoxIsTheGreenRectangleOverTheSavedCell) {
    TempDir games;
    ScreenRun run = record(games, noHandicap());
    const Picture& p = run.screen().picture();
    // Cell of (10, 9): x 225-245, y 147-161; the box 228-242, 149-159.
    for (int y = 147; y <= 161; ++y) {
        for (int x = 225; x <= 245; ++x) {
            const bool inBox = x >= 228 && x <= 242 && y >= 149 && y <= 159;
            EXPECT_EQ(p.at(x, y) == Green, inBox) << x << "," << y;
        }
    }
}

TEST(RecorderMoveEntry, CursorMoveChangesOnlyTheTwoCellsAndPutsTheOldOneBack) {
    TempDir games;
    ScreenRun start = record(games, noHandicap());
    ScreenRun moved = record(games, noHandicap() + "<RIGHT>");
    ScreenRun back = record(games, noHandicap() + "<RIGHT><LEFT>");
    const Picture& a = start.screen().picture();
    const Picture& b = moved.screen().picture();
    EXPECT_EQ(cursorPoint(b), (BoardPoint{11, 9}));
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inCells = y >= 147 && y <= 161 && x >= 225 && x <= 270;
            if (!inCells) {
                ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(back.screen().picture(), a);  // exactly the picture before, pixel for pixel
    EXPECT_EQ(entryCues(moved), Cues{});
}

std::string times(int n, const char* key) {
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += key;
    return keys;
}

struct EdgeCase {
    std::string name;
    std::string toEdge;  // from column 10, row 9
    std::string past;
    BoardPoint at;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}
class RecorderCursorEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RecorderCursorEdges, StopWithRejectCueAndNeverWrap) {
    const EdgeCase& c = GetParam();
    TempDir games;
    ScreenRun atEdge = record(games, noHandicap() + c.toEdge);
    ScreenRun refused = record(games, noHandicap() + c.toEdge + c.past);
    EXPECT_EQ(cursorPoint(atEdge.screen().picture()), c.at);
    EXPECT_EQ(entryCues(atEdge), Cues{});
    EXPECT_EQ(entryCues(refused), (Cues{"Reject"}));
    EXPECT_EQ(refused.screen().picture(), atEdge.screen().picture());
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecorderCursorEdges,
    ::testing::Values(
        EdgeCase{"Right", times(9, "<RIGHT>"), "<RIGHT>", {19, 9}},
        EdgeCase{"Left", times(9, "<LEFT>"), "<LEFT>", {1, 9}},
        EdgeCase{"Top", times(8, "<UP>"), "<UP>", {10, 1}},
        // Eighteen presses from row 1 reach row 19.
        EdgeCase{"Bottom", times(8, "<UP>") + times(18, "<DOWN>"), "<DOWN>", {10, 19}},
        EdgeCase{"Corner", times(9, "<LEFT>") + times(10, "<DOWN>"), "<LEFT>", {1, 19}}),
    [](const ::testing::TestParamInfo<EdgeCase>& edge) { return edge.param.name; });

// The sequence without handicap: Enter, right, Enter, left, E, '-', '-'.
TEST(RecorderGames, TwoStonesAnEraseAndTwoCancels) {
    TempDir games;
    const std::string keys = noHandicap() + "<ENTER><RIGHT><ENTER><LEFT>E--";
    ScreenRun run = record(games, keys);
    const Screen& s = run.screen();
    const Picture& p = s.picture();
    EXPECT_EQ(pointShows(p, 10, 9), PointShows::BlackStone);
    EXPECT_EQ(cursorPoint(p), (BoardPoint{11, 9}));
    EXPECT_EQ(cellText(s, 7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(s, 7, 75, 3), " 0 ");
    EXPECT_EQ(moveNumberBox(s), "  2  ");
    EXPECT_EQ(entryCues(run), (Cues{"Clack"}));
    // Each cancel cut its record off the file again: only the black stone is left.
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009"}));

    // White is to play, on the point of the cancelled stone.
    TempDir next;
    ScreenRun white = record(next, keys + "<ENTER>");
    EXPECT_EQ(fileOf(next, "UGAME1.GAM"), gameBytes({"B1009", "W1109"}));
    EXPECT_EQ(pointShows(white.screen().picture(), 10, 9), PointShows::BlackStone);
    EXPECT_EQ(pointShows(white.screen().picture(), 11, 9), PointShows::Other);  // under the cursor
    ScreenRun whiteAway = record(next, keys + "<ENTER><RIGHT>");
    EXPECT_EQ(pointShows(whiteAway.screen().picture(), 11, 9), PointShows::WhiteStone);

    TempDir fresh;
    ScreenRun ended = record(fresh, keys + "9");
    EXPECT_FALSE(ended.keysRanOut);
    EXPECT_EQ(fileOf(fresh, "UGAME1.GAM"), gameBytes({"B1009", "99   "}));
    EXPECT_EQ(fileOf(fresh, "UGAME1.GAM").substr(7, 7), "\x39\x39\x20\x20\x20\x0D\x0A");
    EXPECT_EQ(entryCues(ended), (Cues{"Clack", "Leave"}));
}

// The stone shape does not cover the whole cursor box; no green may stay behind.
TEST(RecorderGames, StonesAndErasesUnderTheCursorLeaveNoTraceOfIt) {
    TempDir games;
    ScreenRun run = record(games, noHandicap() + "<ENTER><RIGHT><ENTER>E<RIGHT>");
    const Picture& p = run.screen().picture();
    EXPECT_EQ(cursorPoint(p), (BoardPoint{12, 9}));
    // Left of the cursor cell at (12, 9), which spans x 275 to 295.
    for (int y = 0; y < 344; ++y) {
        for (int x = 0; x < 275; ++x)
            ASSERT_NE(p.at(x, y), Green) << x << "," << y;
    }
    EXPECT_EQ(pointShows(p, 10, 9), PointShows::BlackStone);
    EXPECT_EQ(pointShows(p, 11, 9), PointShows::Empty);
}

TEST(RecorderGames, EveryEntryIsInTheFileBeforeTheNextKey) {
    std::string keys = noHandicap();
    std::string want;
    const char* entries[][2] = {{"<ENTER>", "B1009"},
                                {"<DOWN><ENTER>", "W1010"},
                                {"<UP><UP>e", "E1008"},
                                {"<LEFT><ENTER>", "B0908"}};
    for (auto& entry : entries) {
        keys += entry[0];
        want += gameBytes({entry[1]});
        TempDir games;
        ScreenRun run = record(games, keys);  // the keys run out in the next key wait
        EXPECT_TRUE(run.keysRanOut);
        EXPECT_EQ(fileOf(games, "UGAME1.GAM"), want) << entry[0];
    }
}

// A keyboard that notes at every key read how often the files had been synced to the disk.
class SyncWatchingKeyboard : public Keyboard {
  public:
    SyncWatchingKeyboard(std::string_view script, const RecordFiles& files) : files_(files) {
        for (const headless::ScriptItem& item : headless::parseKeyScript(script))
            keys_.push_back(std::get<Key>(item));
    }
    Key waitKey() override {
        if (next_ == keys_.size())
            throw InputExhausted{};
        seen.push_back(files_.syncCounts());
        return keys_[next_++];
    }
    std::optional<Key> pollKey() override { return waitKey(); }
    std::vector<RecordFiles::SyncCounts> seen;

  private:
    const RecordFiles& files_;
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

TEST(RecorderGames, EveryRecordIsSyncedToTheDiskBeforeTheNextKeyIsRead) {
    TempDir games;
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    RecordFiles files(games.path());
    const std::string form = noHandicap();
    SyncWatchingKeyboard keyboard(form + "<ENTER><RIGHT><ENTER>E-9", files);
    Program program{screen, keyboard, tones, files};
    RecordNewGame(program);
    using Counts = RecordFiles::SyncCounts;
    // The form's keys: nothing written, nothing synced.
    const std::size_t formKeys = keyboard.seen.size() - 6;
    for (std::size_t i = 0; i < formKeys; ++i)
        EXPECT_EQ(keyboard.seen[i], (Counts{0, 0})) << i;
    // Before the first entry: the new game file with the folder that it (and the index) was
    // created in, then the index record, through a new copy of the index renamed into place
    // (the copy and the folder). Then one sync per record written and one per cancel, which
    // cuts the file: none for the cursor key.
    const std::vector<Counts> entry(keyboard.seen.begin() + static_cast<long>(formKeys),
                                    keyboard.seen.end());
    EXPECT_EQ(entry, (std::vector<Counts>{{2, 2}, {3, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
    EXPECT_EQ(files.syncCounts(), (Counts{7, 2}));  // the end record
    EXPECT_FALSE(files.syncedWrites());             // other writers go on as before
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009", "W1109", "99   "}));
}

TEST(RecorderGames, EraseOnAnEmptyPointCountsForThePlayerWhoMovedLast) {
    TempDir games;
    ScreenRun first = record(games, noHandicap() + "E");
    // No stone yet: White counts as having moved last, so White's count rises.
    EXPECT_EQ(cellText(first.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(first.screen(), 7, 75, 3), " 1 ");
    EXPECT_EQ(moveNumberBox(first.screen()), "  1  ");
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"E1009"}));

    TempDir again;
    ScreenRun afterBlack = record(again, noHandicap() + "<ENTER><RIGHT>EE");
    EXPECT_EQ(cellText(afterBlack.screen(), 7, 67, 3), " 2 ");
    EXPECT_EQ(moveNumberBox(afterBlack.screen()), "  2  ");
    EXPECT_EQ(entryCues(afterBlack), (Cues{"Clack", "Clack"}));
}

TEST(RecorderGames, ErasingAStoneOnAStarPointBringsTheMarkBack) {
    TempDir games;
    // Column 10, row 10 is the centre star point.
    ScreenRun empty = record(games, noHandicap() + "<DOWN><RIGHT>");
    ScreenRun erased = record(games, noHandicap() + "<DOWN><ENTER>E<RIGHT>");
    EXPECT_EQ(cursorPoint(erased.screen().picture()), (BoardPoint{11, 10}));
    EXPECT_EQ(cursorPoint(empty.screen().picture()), (BoardPoint{11, 10}));
    EXPECT_EQ(erased.screen().picture().at(235, 172), Black);
    // Apart from the capture count the board is as it was.
    const Picture& a = empty.screen().picture();
    const Picture& b = erased.screen().picture();
    for (int y = 0; y < 344; ++y) {
        for (int x = 0; x < 473; ++x)
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    }
}

TEST(RecorderGames, CancellingAnEraseAfterBlackBringsBackAWhiteStone) {
    TempDir games;
    // Black at (10, 9), White at (11, 9), Black at (12, 9) erases the white stone.
    const std::string keys = noHandicap() + "<ENTER><RIGHT><ENTER><RIGHT><ENTER><LEFT>E";
    ScreenRun erased = record(games, keys);
    EXPECT_EQ(cellText(erased.screen(), 7, 67, 3), " 1 ");
    ScreenRun cancelled = record(games, keys + "-<LEFT>");
    const Picture& p = cancelled.screen().picture();
    EXPECT_EQ(pointShows(p, 11, 9), PointShows::WhiteStone);
    EXPECT_EQ(cellText(cancelled.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(cellText(cancelled.screen(), 7, 75, 3), " 0 ");
    EXPECT_EQ(moveNumberBox(cancelled.screen()), "  4  ");
    // After White's move the erased stone comes back black and White's count falls.
    const std::string byWhite = noHandicap() + "<ENTER><RIGHT><ENTER><LEFT>E";
    ScreenRun white = record(games, byWhite + "-<RIGHT>");
    EXPECT_EQ(pointShows(white.screen().picture(), 10, 9), PointShows::BlackStone);
    EXPECT_EQ(cellText(white.screen(), 7, 75, 3), " 0 ");
}

// The board area of two runs, pixel for pixel: the first few that differ, as "x,y" texts.
std::vector<std::string> boardDifferences(const Picture& a, const Picture& b) {
    std::vector<std::string> out;
    for (int y = 0; y < 344 && out.size() < 8; ++y) {
        for (int x = 0; x < 473 && out.size() < 8; ++x) {
            if (a.at(x, y) != b.at(x, y))
                out.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    }
    return out;
}

// A cancel puts back exactly what the point showed before the entry: the board after the
// entry and its cancel is the board of the same game without them, the cursor moved on.
struct CancelCase {
    const char* name;
    const char* keys;       // an entry and its cancel, then the cursor moved on
    const char* untouched;  // the same game without the entry and the cancel
    BoardPoint point;       // the point of the entry
    PointShows shows;       // what it shows again
};
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}
class RecorderCancelPutsBack : public ::testing::TestWithParam<CancelCase> {};

TEST_P(RecorderCancelPutsBack, WhatThePointShowedBefore) {
    const CancelCase& c = GetParam();
    TempDir games;
    ScreenRun cancelled = record(games, noHandicap() + c.keys);
    TempDir other;
    ScreenRun untouched = record(other, noHandicap() + c.untouched);
    // Both runs are still in move entry when their keys run out.
    ASSERT_TRUE(cancelled.keysRanOut && untouched.keysRanOut);
    const Picture& p = cancelled.screen().picture();
    EXPECT_EQ(pointShows(p, c.point.column, c.point.row), c.shows);
    EXPECT_EQ(boardDifferences(p, untouched.screen().picture()), std::vector<std::string>{});
    EXPECT_EQ(cellText(cancelled.screen(), 7, 67, 3), cellText(untouched.screen(), 7, 67, 3));
    EXPECT_EQ(cellText(cancelled.screen(), 7, 75, 3), cellText(untouched.screen(), 7, 75, 3));
    EXPECT_EQ(moveNumberBox(cancelled.screen()), moveNumberBox(untouched.screen()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderCancelPutsBack,
    ::testing::Values(
        // "E" where no stone stands, then '-': the empty point, no stone of any colour.
        CancelCase{"EraseOfAnEmptyPoint",
                   "<ENTER><RIGHT>E-<RIGHT>",
                   "<ENTER><RIGHT><RIGHT>",
                   {11, 9},
                   PointShows::Empty},
        // Black's own stone erased by mistake, then '-': the black stone, not a white one.
        CancelCase{"EraseOfTheMoversOwnStone",
                   "<ENTER>E-<RIGHT>",
                   "<ENTER><RIGHT>",
                   {10, 9},
                   PointShows::BlackStone},
        // White's own stone erased by mistake after White moved: white again.
        CancelCase{"EraseOfWhitesOwnStone",
                   "<ENTER><RIGHT><ENTER>E-<RIGHT>",
                   "<ENTER><RIGHT><ENTER><RIGHT>",
                   {11, 9},
                   PointShows::WhiteStone},
        // Black entered over White's stone, then '-': the white stone beneath.
        CancelCase{"StoneOnAnOccupiedPoint",
                   "<ENTER><RIGHT><ENTER><ENTER>-<RIGHT>",
                   "<ENTER><RIGHT><ENTER><RIGHT>",
                   {11, 9},
                   PointShows::WhiteStone},
        // Two entries on one point taken back one after the other: each cancel puts back
        // the picture before its own entry, down to the empty point.
        CancelCase{"TwoEntriesOnOnePoint",
                   "<ENTER><RIGHT><ENTER>E<ENTER>---<RIGHT>",
                   "<ENTER><RIGHT><RIGHT>",
                   {11, 9},
                   PointShows::Empty}),
    [](const ::testing::TestParamInfo<CancelCase>& c) { return std::string(c.param.name); });

TEST(RecorderGames, CancelIsRefusedWithNothingToTakeBack) {
    TempDir games;
    ScreenRun first = record(games, noHandicap() + "-");
    EXPECT_EQ(entryCues(first), (Cues{"Reject"}));
    ScreenRun all = record(games, noHandicap() + "<ENTER><ENTER>---");
    EXPECT_EQ(entryCues(all), (Cues{"Reject"}));
    EXPECT_EQ(moveNumberBox(all.screen()), "  1  ");
    // Both stones taken back: the board is the empty board of the start again.
    ScreenRun start = record(games, noHandicap());
    EXPECT_EQ(all.screen().picture(), start.screen().picture());

    const std::string handicap = detailsKeys("A", "B", "C", "D", "3");
    ScreenRun onStone = record(games, handicap + "-");
    EXPECT_EQ(entryCues(onStone), (Cues{"Reject"}));
    ScreenRun back = record(games, handicap + "<ENTER>--");
    EXPECT_EQ(entryCues(back), (Cues{"Reject"}));
    EXPECT_EQ(pointShows(back.screen().picture(), 16, 16), PointShows::BlackStone);
    EXPECT_EQ(moveNumberBox(back.screen()), "  1  ");
}

TEST(RecorderGames, OtherKeysAreRefusedAndEscDoesNotLeave) {
    TempDir games;
    ScreenRun run = record(games, noHandicap() + "<ESC>x+W<F1><HOME> 8<ENTER>");
    EXPECT_EQ(entryCues(run), Cues(8, "Reject"));
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009"}));
    EXPECT_TRUE(run.keysRanOut);
}

// The keypad with Num Lock on moves the cursor with 8, 4, 6 and 2 and never ends the game
// with its 9; with Num Lock off its keys come as the arrows and PgUp. A held Enter or E
// enters one record however long it repeats; held arrows go on moving.
TEST(RecorderGames, KeypadArrowsMoveAndKeypadNineNeverEndsTheGame) {
    TempDir games;
    ScreenRun run = record(games, noHandicap() + "<KP6><KP6><KP2><KP9><KP4><ENTER><PGUP><UP>");
    EXPECT_TRUE(run.keysRanOut) << "the keypad's 9 or PgUp ended the recording";
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1110"}));
    EXPECT_EQ(cursorPoint(run.screen().picture()), (BoardPoint{11, 9}));
    EXPECT_EQ(entryCues(run), (Cues{"Reject", "Reject"}));
}

TEST(RecorderGames, AHeldEnterOrEEntersOneRecordAndHeldArrowsRepeat) {
    TempDir games;
    ScreenRun run =
        record(games, noHandicap() + "<ENTER>" + times(10, "<REPEAT:ENTER>") + "<RIGHT>" +
                          times(3, "<REPEAT:RIGHT>") + "E" + times(10, "<REPEAT:E>") + "<ENTER>");
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009", "E1409", "W1409"}));
    EXPECT_EQ(entryCues(run), (Cues{"Clack"}));  // no refusal for the repeats
}

TEST(RecorderGames, MoveNumberOneHundredReachesColumnSeventyFive) {
    TempDir games;
    ScreenRun nine = record(games, noHandicap() + times(9, "<ENTER>"));
    EXPECT_EQ(cellText(nine.screen(), 14, 71, 5), " 10  ");
    ScreenRun run = record(games, noHandicap() + times(99, "<ENTER>"));
    const Screen& s = run.screen();
    EXPECT_EQ(cellText(s, 14, 71, 5), " 100 ");
    EXPECT_EQ(s.cell(14, 72).fg, LightBlue);
    ScreenRun eight = record(games, noHandicap() + times(8, "<ENTER>"));
    EXPECT_EQ(cellText(eight.screen(), 14, 72, 3), " 9 ");
}

struct HandicapGame {
    int count;
    std::vector<std::string> records;
};
void PrintTo(const HandicapGame& c, std::ostream* os) {
    *os << c.count;
}
class RecorderHandicap : public ::testing::TestWithParam<HandicapGame> {};

TEST_P(RecorderHandicap, StonesInPatternOrderThenWhite) {
    const HandicapGame& c = GetParam();
    TempDir games;
    const std::string keys = detailsKeys("A", "B", "C", "D", std::to_string(c.count));
    ScreenRun board = record(games, keys);
    std::string want;
    for (const std::string& r : c.records)
        want += r + "\r\n";
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), want);
    EXPECT_EQ(moveNumberBox(board.screen()), "  1  ");
    for (const std::string& r : c.records) {
        const int column = std::stoi(r.substr(1, 2));
        const int row = std::stoi(r.substr(3, 2));
        EXPECT_EQ(pointShows(board.screen().picture(), column, row), PointShows::BlackStone) << r;
    }
    EXPECT_EQ(cellText(board.screen(), 7, 67, 3), " 0 ");
    EXPECT_EQ(entryCues(board), Cues{});  // handicap stones make no sound

    TempDir next;
    ScreenRun white = record(next, keys + "<ENTER>");
    EXPECT_EQ(fileOf(next, "UGAME1.GAM"), want + "W1009\r\n");
    EXPECT_EQ(moveNumberBox(white.screen()), "  2  ");
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RecorderHandicap,
    ::testing::Values(HandicapGame{2, {"H1604", "H0416"}},
                      HandicapGame{5, {"H1604", "H0416", "H1616", "H0404", "H1010"}},
                      HandicapGame{9,
                                   {"H1604", "H0416", "H1616", "H0404", "H0410", "H1610", "H1004",
                                    "H1016", "H1010"}}),
    [](const ::testing::TestParamInfo<HandicapGame>& game) {
        return "Stones" + std::to_string(game.param.count);
    });

// The form's answer as the recorder takes it: the stones written are the count it gives.
TEST(RecorderHandicapAnswers, TheFirstCharacterOfTheFirstItemIsTheCount) {
    const std::vector<std::pair<std::string, std::size_t>> answers{
        {" 7", 7}, {"7 more", 7}, {"10", 0}, {"3,5", 3}, {"<ENTER>x<ENTER>2", 2}};
    for (const auto& [answer, stones] : answers) {
        SCOPED_TRACE(answer);
        TempDir games;
        record(games, detailsKeys("A", "B", "C", "D", answer) + "9");
        const std::string game = fileOf(games, "UGAME1.GAM");
        ASSERT_EQ(game.size(), 7 * (stones + 1));
        EXPECT_EQ(game.substr(7 * stones), "99   \r\n");
        for (std::size_t i = 0; i < stones; ++i)
            EXPECT_EQ(game[7 * i], 'H') << i;
    }
}

TEST(RecorderHandicapOne, CountsZeroAndOneLetBlackBegin) {
    for (const char* count : {"0", "1"}) {
        TempDir games;
        ScreenRun run = record(games, detailsKeys("A", "B", "C", "D", count) + "<ENTER>9");
        EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009", "99   "})) << count;
    }
}

TEST(RecorderHandicapEnd, NineRightAfterTheStonesAndAsTheFirstKey) {
    TempDir games;
    record(games, detailsKeys("A", "B", "C", "D", "2") + "9");
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"H1604", "H0416", "99   "}));
    TempDir empty;
    record(empty, noHandicap() + "9");
    EXPECT_EQ(fileOf(empty, "UGAME1.GAM"), "99   \r\n");
}

TEST(RecorderIndex, EmptyAnswersStoreTheDefaults) {
    TempDir games;
    ScreenRun run = record(games, detailsKeys("", "", "", "", "0") + "9");
    EXPECT_FALSE(run.keysRanOut);
    EXPECT_EQ(fileOf(games, "UFILE.GAM"),
              std::string("Player #1  Player #2  Date unknown Winner unknown"));
    TempDir blanks;
    record(blanks, detailsKeys(" x", "-y", "  ", "!", "0") + "9");
    EXPECT_EQ(fileOf(blanks, "UFILE.GAM"),
              std::string("Player #1  Player #2  Date unknown Winner unknown"));
}

struct SlotCase {
    int earlier;  // games in the index before
    const char* file;
};
void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.file;
}
class RecorderSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(RecorderSlots, NextRecordingGoesToTheFirstFreeSlot) {
    TempDir games;
    for (int i = 0; i < GetParam().earlier; ++i)
        addUserGame(games, "P" + std::to_string(i), "Q", "D", "W", {"B0101", "9    "});
    auto before = folderBytes(games.path());
    before.try_emplace("UFILE.GAM");  // created empty on the first run
    ScreenRun run = record(games, detailsKeys("New", "Game", "Today", "Jigo", "0") + "<ENTER>9");
    EXPECT_FALSE(run.keysRanOut);
    auto after = folderBytes(games.path());
    EXPECT_EQ(after[GetParam().file], gameBytes({"B1009", "99   "}));
    const std::string index = after["UFILE.GAM"];
    ASSERT_EQ(index.size(), 49u * static_cast<std::size_t>(GetParam().earlier + 1));
    EXPECT_EQ(index.substr(0, index.size() - 49), before.at("UFILE.GAM"));
    EXPECT_EQ(index.substr(index.size() - 49), indexRecordBytes("New", "Game", "Today", "Jigo"));
    after.erase(GetParam().file);
    after.erase("UFILE.GAM");
    auto unchanged = before;
    unchanged.erase("UFILE.GAM");
    EXPECT_EQ(after, unchanged);
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderSlots,
                         ::testing::Values(SlotCase{0, "UGAME1.GAM"}, SlotCase{1, "UGAME2.GAM"},
                                           SlotCase{9, "UGAME0.GAM"}, SlotCase{10, "UGAMEA.GAM"},
                                           SlotCase{13, "UGAMED.GAM"}),
                         [](const ::testing::TestParamInfo<SlotCase>& slot) {
                             return std::string(slot.param.file).substr(0, 6);
                         });

// A longer game left in the free slot (an older set's, a cut import's) is cut to nothing
// before the index lists the new game: a recording cut short never replays its moves.
TEST(RecorderSlotsOld, AnOldGameFileInTheSlotIsCutBeforeTheNewGame) {
    const std::string old = gameBytes({"B0101", "W0202", "B0303", "W0404", "9    "});
    TempDir games;
    games.write("UGAME1.GAM", old);
    ScreenRun cut = record(games, noHandicap());  // killed before the first entry
    EXPECT_TRUE(cut.keysRanOut);
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), "");
    TempDir one;
    one.write("UGAME1.GAM", old);
    record(one, noHandicap() + "<ENTER>");
    EXPECT_EQ(fileOf(one, "UGAME1.GAM"), gameBytes({"B1009"}));
    TempDir ended;
    ended.write("UGAME1.GAM", old);
    record(ended, noHandicap() + "<ENTER>9");
    EXPECT_EQ(fileOf(ended, "UGAME1.GAM"), gameBytes({"B1009", "99   "}));
}

TEST(RecorderReplay, TheNewGameIsListedAndReplaysMoveForMove) {
    TempDir games;
    // Black, White, Black captures White, then the end.
    const std::string game = "<ENTER><RIGHT><ENTER><RIGHT><ENTER><LEFT>E9";
    const auto run = test_support::runHeadless(
        test_support::keysToMainMenu() + "3" +
            detailsKeys("Alice", "Bob", "May 1, 2026", "Black", "0") + game +
            "<SNAP:menu>2<SNAP:list>1<SNAP:first>+<SNAP:second>+<SNAP:third>",
        games.path());
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    EXPECT_NE(run.text("menu").find(" FUNCTION Number"), std::string::npos);
    EXPECT_NE(run.text("list").find(" 1. Alice       vs Bob        "), std::string::npos);
    const Picture first = run.picture("first");
    EXPECT_EQ(pointShows(first, 10, 9), PointShows::BlackStone);
    EXPECT_EQ(pointShows(first, 11, 9), PointShows::Empty);
    EXPECT_EQ(pointShows(run.picture("second"), 11, 9), PointShows::WhiteStone);
    const Picture third = run.picture("third");
    EXPECT_EQ(pointShows(third, 12, 9), PointShows::BlackStone);
    EXPECT_EQ(pointShows(third, 11, 9), PointShows::Empty);
    EXPECT_NE(run.text("third").find("Next Move = 4"), std::string::npos);
    EXPECT_EQ(snapText(run.snapshot("third"), 7, 67, 3), " 1 ");
}

TEST(RecorderReplay, AHandicapGameReplaysItsStonesWithWhitesFirstMove) {
    TempDir games;
    const auto run = test_support::runHeadless(
        test_support::keysToMainMenu() + "3" + detailsKeys("Kuro", "Shiro", "", "", "2") +
            "<ENTER><DOWN><ENTER>9" + "21<SNAP:first>+<SNAP:second>--<SNAP:back>",
        games.path());
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    const Picture first = run.picture("first");
    EXPECT_EQ(pointShows(first, 16, 4), PointShows::BlackStone);
    EXPECT_EQ(pointShows(first, 4, 16), PointShows::BlackStone);
    EXPECT_EQ(pointShows(first, 10, 9), PointShows::WhiteStone);
    EXPECT_NE(pointShows(first, 10, 10), PointShows::BlackStone);  // Black's reply is next
    EXPECT_NE(run.text("first").find("Next Move = 2"), std::string::npos);
    // "+" shows Black's reply on the star point; "-" takes it back, and then White's move.
    EXPECT_EQ(pointShows(run.picture("second"), 10, 10), PointShows::BlackStone);
    EXPECT_EQ(pointShows(run.picture("back"), 10, 9), PointShows::Empty);
    EXPECT_EQ(pointShows(run.picture("back"), 16, 4), PointShows::BlackStone);
}

// For the child process: the file fault of KIFUBAN_TEST_FILE_FAULT, on the operations of
// KIFUBAN_TEST_FILE_FAULT_ON only.
class FaultInTheChild {
  public:
    FaultInTheChild(const char* fault, const char* on) {
        ::setenv("KIFUBAN_TEST_FILE_FAULT", fault, 1);
        ::setenv("KIFUBAN_TEST_FILE_FAULT_ON", on, 1);
    }
    ~FaultInTheChild() {
        ::unsetenv("KIFUBAN_TEST_FILE_FAULT");
        ::unsetenv("KIFUBAN_TEST_FILE_FAULT_ON");
    }
    FaultInTheChild(const FaultInTheChild&) = delete;
    FaultInTheChild& operator=(const FaultInTheChild&) = delete;
};

test_support::RunResult recordInChild(TempDir& games, const std::string& entries, const char* fault,
                                      const char* on) {
    const FaultInTheChild faulty(fault, on);
    return test_support::runHeadless(
        test_support::keysToMainMenu() + "3" + detailsKeys("Alice", "Bob", "", "", "0") + entries,
        games.path());
}

// A full disk while recording: the program stops with one line naming the file and the
// reason, status 1; what was written before stays as it was. A write that filled the disk
// part of the way has its part cut off again, and the message says so: no torn record.
TEST(RecorderWriteFailure, AGameFileOnAFullDiskStopsTheProgramAndKeepsWholeRecords) {
    struct Case {
        const char* fault;
        const char* message;
    };
    for (const Case& c :
         {Case{"2:ENOSPC", "kifuban: UGAME2.GAM: cannot write: No space left on device\n"},
          Case{"2:ENOSPC:torn",
               "kifuban: UGAME2.GAM: cannot write: No space left on device; the "
               "part of the record written was cut off again\n"},
          Case{"2:zero", "kifuban: UGAME2.GAM: cannot write: Input/output error\n"}}) {
        TempDir games;
        addUserGame(games, "Old", "Game", "1999", "W", {"B0101", "9    "});
        const auto run =
            recordInChild(games, "<ENTER><RIGHT><ENTER><SNAP:after>9", c.fault, "write:UGAME2.GAM");
        EXPECT_EQ(run.exitCode, 1) << c.fault;
        EXPECT_EQ(run.stderrText, c.message);
        EXPECT_FALSE(run.hasSnapshot("after"));  // nothing after the failed write
        EXPECT_EQ(fileOf(games, "UFILE.GAM"), indexRecordBytes("Old", "Game", "1999", "W") +
                                                  indexRecordBytes("Alice", "Bob", "", ""));
        EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B0101", "9    "}));
        EXPECT_EQ(fileOf(games, "UGAME2.GAM"), gameBytes({"B1009"})) << c.fault;
    }
}

// The index record is written after the game file is made (empty): a failure there leaves
// the slot free, the index as it was, and no torn record.
TEST(RecorderWriteFailure, AnIndexOnAFullDiskStopsTheProgramWithTheSlotStillFree) {
    for (const char* fault : {"1:ENOSPC", "1:ENOSPC:torn"}) {
        TempDir games;
        addUserGame(games, "Old", "Game", "1999", "W", {"B0101", "9    "});
        const auto run = recordInChild(games, "<ENTER>9", fault, "write:UFILE.GAM");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.stderrText.rfind("kifuban: the user game index UFILE.GAM: cannot write: "
                                       "No space left on device",
                                       0),
                  0U)
            << run.stderrText;
        EXPECT_EQ(fileOf(games, "UFILE.GAM"), indexRecordBytes("Old", "Game", "1999", "W"));
        EXPECT_EQ(fileOf(games, "UGAME2.GAM"), "");
    }
}

// The recording cuts the file at every cancel; a cut that fails stops the program, and
// what is left is the game before the cancel.
TEST(RecorderWriteFailure, ACancelThatCannotCutTheFileStopsTheProgram) {
    TempDir games;
    const auto run =
        recordInChild(games, "<ENTER><RIGHT><ENTER>-<SNAP:after>9", "1:EIO", "truncate:UGAME1.GAM");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.stderrText, "kifuban: UGAME1.GAM: cannot write: Input/output error\n");
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"B1009", "W1109"}));
}

// The user's files are plain files of the folder: a link is refused in one line before
// anything is written, and what it points at stays as it was.
TEST(RecorderLinks, ALinkInTheSlotOrAsTheIndexIsRefusedAndItsTargetUnchanged) {
    TempDir outside;
    const std::filesystem::path target = outside.write("target.txt", "keep these bytes, all 21");
    {
        TempDir games;
        std::filesystem::create_symlink(target, games.path() / "UGAME1.GAM");
        const auto run = test_support::runHeadless(
            test_support::keysToMainMenu() + "3" + noHandicap() + "<ENTER>9", games.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.stderrText, "kifuban: UGAME1.GAM: cannot open: a link, not a plain file\n");
        EXPECT_EQ(fileOf(games, "UFILE.GAM"), "");  // the game is not listed
    }
    {
        TempDir games;
        std::filesystem::create_symlink(outside.path() / "missing.GAM",
                                        games.path() / "UGAME1.GAM");
        const auto run = test_support::runHeadless(
            test_support::keysToMainMenu() + "3" + noHandicap() + "<ENTER>9", games.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(outside.path() / "missing.GAM"));
    }
    {
        TempDir games;
        std::filesystem::create_symlink(target, games.path() / "UFILE.GAM");
        const auto run =
            test_support::runHeadless(test_support::keysToMainMenu() + "<ESC>x", games.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(
            run.stderrText,
            "kifuban: the user game index UFILE.GAM: cannot open: a link, not a plain file\n");
    }
    EXPECT_EQ(fileOf(outside, "target.txt"), "keep these bytes, all 21");
}

}  // namespace
}  // namespace kifuban
