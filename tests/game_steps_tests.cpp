// The steps of the replay and the recorder as values: what each shows and where the game
// stands afterwards, and how many records a step reads.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/game_cursor.h"
#include "recorder/entry_steps.h"
#include "records/game_file.h"
#include "replay/replay_steps.h"

namespace kifuban {
namespace {

// A game's records in memory, counting the records read.
class ListedRecords final : public GameRecords {
  public:
    explicit ListedRecords(std::vector<MoveRecord> records) : records_(std::move(records)) {}
    MoveRecord record(long n) const override {
        ++reads_;
        if (n < 1 || n > static_cast<long>(records_.size()))
            return MoveRecord{};
        return records_[static_cast<std::size_t>(n - 1)];
    }
    long reads() const { return reads_; }
    void resetReads() { reads_ = 0; }

  private:
    std::vector<MoveRecord> records_;
    mutable long reads_ = 0;
};

std::vector<MoveRecord> recordsOf(std::initializer_list<std::string_view> texts) {
    std::vector<MoveRecord> records;
    for (std::string_view text : texts)
        records.push_back(MoveRecord::fromBytes(text));
    return records;
}

// The cursor of a replay that has just started: "Next Move =" 1, nothing read.
GameCursor replayStart(Stone lastStone = Stone::Empty) {
    GameCursor cursor;
    cursor.moveNumber = 1;
    cursor.lastStoneColour = lastStone;
    return cursor;
}

// How many of the shown steps put this stone (or the empty point) at the point.
long pointsShown(const Shown& shown, BoardPoint point, Stone stone) {
    long count = 0;
    for (const ShowStep& step : shown)
        count += step == ShowStep{PointChange{point, stone}};
    return count;
}

TEST(ReplaySteps, AMoveWithItsCapturesForwardAndBack) {
    const ListedRecords game(recordsOf({"B0304", "W0303", "B0302", "E0303", "W1010", "9    "}));
    const ReplayStep first = stepForward(game, replayStart(), true);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.shown,
              (Shown{MoveNumberShow{2}, PointChange{{3, 4}, Stone::Black}, GameCue::Stone}));
    const ReplayStep second = stepForward(game, first.cursor, true);
    const ReplayStep third = stepForward(game, second.cursor, true);
    // The capturing move makes no click; its capture clacks and counts for Black.
    EXPECT_EQ(third.shown,
              (Shown{MoveNumberShow{4}, PointChange{{3, 2}, Stone::Black},
                     PointChange{{3, 3}, Stone::Empty}, GameCue::Clack, CapturesShow{1, 0}}));
    EXPECT_EQ(third.cursor.recordNumber, 4);
    EXPECT_EQ(third.cursor.currentRecord, MoveRecord::fromBytes("E0303"));
    EXPECT_EQ(third.cursor.lastStoneColour, Stone::Black);

    const ReplayStep back = backUpOneMove(game, third.cursor);
    EXPECT_EQ(back.shown,
              (Shown{CapturesShow{0, 0}, PointChange{{3, 3}, Stone::White}, MoveNumberShow{3},
                     PointChange{{3, 2}, Stone::Empty}, CapturesShow{0, 0}}));
    EXPECT_EQ(back.cursor.recordNumber, 2);
    EXPECT_EQ(back.cursor.backupCount, 1);
    // Forward again shows the same move as before.
    const ReplayStep again = stepForward(game, back.cursor, true);
    EXPECT_EQ(again.shown, third.shown);
    EXPECT_EQ(again.cursor, third.cursor);

    const ReplayStep fourth = stepForward(game, third.cursor, false);
    EXPECT_EQ(fourth.shown, (Shown{MoveNumberShow{5}, PointChange{{10, 10}, Stone::White}}));
    const ReplayStep end = stepForward(game, fourth.cursor, false);
    EXPECT_TRUE(end.ended);
    EXPECT_TRUE(end.shown.empty());
}

TEST(ReplaySteps, HandicapStonesAreBlackAndNoMovesAndCannotBeTakenBack) {
    const ListedRecords game(recordsOf({"H1604", "H0416", "W1010", "9    "}));
    const ReplayStep first = stepForward(game, replayStart(Stone::White), false);
    EXPECT_EQ(first.shown,
              (Shown{PointChange{{16, 4}, Stone::Black}, PointChange{{4, 16}, Stone::Black},
                     MoveNumberShow{1}, MoveNumberShow{2}, PointChange{{10, 10}, Stone::White}}));
    const ReplayStep back = backUpOneMove(game, first.cursor);
    EXPECT_EQ(back.cursor.currentRecord.kind, kind::Handicap);
    const ReplayStep refused = backUpOneMove(game, back.cursor);
    EXPECT_EQ(refused.shown, (Shown{GameCue::Reject}));
    EXPECT_EQ(refused.cursor.recordNumber, back.cursor.recordNumber);
    EXPECT_EQ(refused.cursor.backupCount, 2);
}

// A damaged or crafted file: one move with 100,000 captures. Going forward and back over it
// reads each of its records once (the look-ahead once more), not once per capture in front.
TEST(ReplaySteps, OneHundredThousandCapturesAreReadOnceEachWay) {
    constexpr long Captures = 100'000;
    std::vector<MoveRecord> records{MoveRecord::fromBytes("B0101")};
    records.insert(records.end(), Captures, MoveRecord::fromBytes("E0202"));
    for (std::string_view text : {"W0303", "B0404", "9    "})
        records.push_back(MoveRecord::fromBytes(text));
    ListedRecords game(records);

    const ReplayStep first = stepForward(game, replayStart(), false);
    EXPECT_LE(game.reads(), 2 * (Captures + 1));
    EXPECT_EQ(first.cursor.recordNumber, Captures + 1);
    EXPECT_EQ(first.cursor.blackCaptures, Captures);
    EXPECT_EQ(pointsShown(first.shown, {2, 2}, Stone::Empty), Captures);

    // The keys "++---": two more moves, both taken back, then the captures put back.
    GameCursor at = stepForward(game, stepForward(game, first.cursor, false).cursor, false).cursor;
    at = backUpOneMove(game, backUpOneMove(game, at).cursor).cursor;
    EXPECT_EQ(at.recordNumber, Captures + 1);
    game.resetReads();
    const ReplayStep back = backUpOneMove(game, at);
    EXPECT_LE(game.reads(), Captures + 2);
    EXPECT_EQ(pointsShown(back.shown, {2, 2}, Stone::White), Captures);
    EXPECT_EQ(back.cursor.blackCaptures, 0);
    EXPECT_EQ(back.cursor.whiteCaptures, 0);
    // The first move of a game cannot be taken back: refused once its captures are back.
    EXPECT_EQ(back.shown.back(), ShowStep{GameCue::Reject});
    EXPECT_EQ(back.cursor.recordNumber, 1);
    EXPECT_EQ(back.cursor.currentRecord, MoveRecord::fromBytes("B0101"));
}

TEST(ReplaySteps, PeekNextRecordGivesTheKindAfterTheCurrentRecord) {
    const ListedRecords game(recordsOf({"B0101", "E0202", "9    "}));
    GameCursor cursor;
    EXPECT_EQ(peekNextRecord(game, cursor), kind::Black);
    cursor.recordNumber = 1;
    EXPECT_EQ(peekNextRecord(game, cursor), kind::Erase);
    cursor.recordNumber = 3;
    EXPECT_EQ(peekNextRecord(game, cursor), 0);
}

// ---- The recorder ---------------------------------------------------------------------

struct Recorded {
    GameCursor cursor;
    RecorderMemory memory;
    Shown shown;  // of the last step
};

Recorded startEntry() {
    Recorded r;
    r.cursor.moveNumber = 1;
    r.cursor.lastStoneColour = Stone::White;  // Black begins
    return r;
}
Recorded then(Recorded r, EntryStep (*step)(GameCursor, RecorderMemory, BoardPoint),
              BoardPoint point) {
    EntryStep s = step(r.cursor, std::move(r.memory), point);
    return {s.cursor, std::move(s.memory), std::move(s.shown)};
}
Recorded cancel(Recorded r) {
    EntryStep s = cancelLastEntry(r.cursor, std::move(r.memory));
    return {s.cursor, std::move(s.memory), std::move(s.shown)};
}

TEST(EntrySteps, StonesAlternateAndAnEraseCountsForTheMoverWithoutAMove) {
    Recorded r = then(startEntry(), placeStone, {10, 9});
    EXPECT_EQ(r.shown, (Shown{PointChange{{10, 9}, Stone::Black}, MoveNumberShow{2}}));
    EXPECT_EQ(r.cursor.currentRecord, MoveRecord::fromBytes("B1009"));
    r = then(std::move(r), placeStone, {11, 9});
    EXPECT_EQ(r.cursor.currentRecord, MoveRecord::fromBytes("W1109"));
    r = then(std::move(r), eraseStone, {10, 9});
    EXPECT_EQ(r.shown, (Shown{PointChange{{10, 9}, Stone::Empty}, GameCue::Clack,
                              CapturesShow{0, 1}, MoveNumberShow{3}}));
    EXPECT_EQ(r.cursor.recordNumber, 3);
    EXPECT_EQ(r.memory.at({10, 9}), Stone::Empty);
    EXPECT_EQ(r.memory.at({11, 9}), Stone::White);
    EXPECT_EQ(r.memory.entries().size(), 3u);
}

TEST(EntrySteps, ACancelPutsBackWhatThePointShowedBeforeTheEntry) {
    // "E" on an empty point, then '-': the empty point, and the capture given back.
    Recorded empty = cancel(then(then(startEntry(), placeStone, {10, 9}), eraseStone, {11, 9}));
    EXPECT_EQ(empty.shown,
              (Shown{CapturesShow{0, 0}, PointChange{{11, 9}, Stone::Empty}, MoveNumberShow{2}}));
    EXPECT_EQ(empty.memory.at({11, 9}), Stone::Empty);
    EXPECT_EQ(empty.cursor.currentRecord, MoveRecord::fromBytes("B1009"));

    // Black's own stone erased, then '-': the black stone.
    Recorded own = cancel(then(then(startEntry(), placeStone, {10, 9}), eraseStone, {10, 9}));
    EXPECT_EQ(pointsShown(own.shown, {10, 9}, Stone::Black), 1);
    EXPECT_EQ(own.memory.at({10, 9}), Stone::Black);

    // White entered over Black's stone, then '-': the black stone beneath, White to play.
    Recorded beneath = cancel(then(then(startEntry(), placeStone, {10, 9}), placeStone, {10, 9}));
    EXPECT_EQ(beneath.shown,
              (Shown{PointChange{{10, 9}, Stone::Black}, CapturesShow{0, 0}, MoveNumberShow{2}}));
    EXPECT_EQ(beneath.cursor.lastStoneColour, Stone::Black);
    EXPECT_EQ(then(std::move(beneath), placeStone, {1, 1}).cursor.currentRecord,
              MoveRecord::fromBytes("W0101"));
}

TEST(EntrySteps, CancelsOneAfterAnotherGiveBackTheEmptyBoard) {
    Recorded r = startEntry();
    const BoardPoint points[] = {{10, 9}, {10, 9}, {3, 3}, {10, 9}};
    for (BoardPoint p : points)
        r = then(std::move(r), placeStone, p);
    r = then(std::move(r), eraseStone, {3, 3});
    r = then(std::move(r), eraseStone, {3, 3});
    for (int i = 0; i < 6; ++i)
        r = cancel(std::move(r));
    EXPECT_EQ(r.cursor.recordNumber, 0);
    EXPECT_TRUE(r.memory.entries().empty());
    EXPECT_EQ(r.cursor.blackCaptures, 0);
    EXPECT_EQ(r.cursor.whiteCaptures, 0);
    EXPECT_EQ(r.cursor.moveNumber, 1);
    EXPECT_EQ(r.cursor.lastStoneColour, Stone::White);  // Black to play again
    for (int column = 1; column <= 19; ++column) {
        for (int row = 1; row <= 19; ++row)
            EXPECT_EQ(r.memory.at({column, row}), Stone::Empty) << column << "," << row;
    }
}

TEST(EntrySteps, HandicapStonesAreBlackAndLeaveWhiteToPlay) {
    EntryStep s = placeHandicapStone(GameCursor{}, RecorderMemory{}, {16, 4});
    EXPECT_EQ(s.record, MoveRecord::fromBytes("H1604"));
    EXPECT_EQ(s.shown, (Shown{PointChange{{16, 4}, Stone::Black}}));
    EXPECT_EQ(s.memory.at({16, 4}), Stone::Black);
    EXPECT_EQ(s.cursor.recordNumber, 1);
    EXPECT_EQ(placeStone(s.cursor, std::move(s.memory), {1, 1}).record.kind, kind::White);
}

}  // namespace
}  // namespace kifuban
