// The recorder's text screens where keys change them, the form's line input, the handicap
// answer and the pure decisions of move entry (what the screens show, cell by cell, the
// session goldens keep).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/game_cursor.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "recorder/details_form.h"
#include "recorder/handicap.h"
#include "recorder/move_entry.h"
#include "tests/recorder_fixtures.h"
#include "tests/support/test_names.h"

namespace kifuban {
namespace {

using namespace recorder_test;
using Cues = std::vector<std::string>;

// Checks one run of cells on a single row, text first and then each cell's colours and blink. The
// run is as long as the text has bytes, so a CP437 code such as \xDB counts as one column. Because
// blink defaults to false, a call that leaves it out also asserts that the cells are steady.
void expectText(const Screen& s, int row, int column, std::string_view text, int fg, int bg,
                bool blink = false) {
    EXPECT_EQ(cellText(s, row, column, static_cast<int>(text.size())), text)
        << "row " << row << " column " << column;
    for (int c = column; c < column + static_cast<int>(text.size()); ++c) {
        const TextCell& cell = s.cell(row, c);
        EXPECT_EQ(cell.fg, fg) << "row " << row << " column " << c;
        EXPECT_EQ(cell.bg, bg) << "row " << row << " column " << c;
        EXPECT_EQ(cell.blink, blink) << "row " << row << " column " << c;
    }
}
// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string repeat(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}

// ---- The handicap answer -------------------------------------------------------------

struct HandicapCase {
    const char* answer;
    // Empty means that the answer holds no usable digit, which is different from 0: "0" is a valid
    // answer and counts no stones.
    std::optional<int> count;
};
// GoogleTest picks this up by its name and parameter type when it prints a case. The quotes keep
// leading and trailing blanks of an answer visible in a failure.
void PrintTo(const HandicapCase& c, std::ostream* os) {
    *os << '"' << c.answer << '"';
}
class HandicapAnswer : public ::testing::TestWithParam<HandicapCase> {};

TEST_P(HandicapAnswer, CountsByTheFirstCharacterOfTheFirstItem) {
    EXPECT_EQ(handicapCountOf(GetParam().answer), GetParam().count);
}

// Leading blanks and TABs are skipped, then a single character decides: "10" gives 1, not ten. A
// comma ends the first item, so "3,5" gives 3, while ",5" and " ,5" have an empty first item and
// give no count. A sign is not a digit, so "-2" and "+3" give none either.
INSTANTIATE_TEST_SUITE_P(
    Table, HandicapAnswer,
    ::testing::Values(HandicapCase{"0", 0}, HandicapCase{"1", 1}, HandicapCase{"9", 9},
                      HandicapCase{" 7", 7}, HandicapCase{"7 more", 7}, HandicapCase{"10", 1},
                      HandicapCase{"3,5", 3}, HandicapCase{"\t 4", 4}, HandicapCase{"  \t2x", 2},
                      HandicapCase{"", std::nullopt}, HandicapCase{"   ", std::nullopt},
                      HandicapCase{"x", std::nullopt}, HandicapCase{"-2", std::nullopt},
                      HandicapCase{"+3", std::nullopt}, HandicapCase{",5", std::nullopt},
                      HandicapCase{" ,5", std::nullopt}, HandicapCase{"a3", std::nullopt}),
    [](const ::testing::TestParamInfo<HandicapCase>& answer) {
        // GoogleTest takes only letters, digits and underscores in a case name and needs each name
        // to be unique, so the raw answers cannot serve as names themselves.
        return test_support::nameOfText(answer.param.answer);
    });

// ---- Move entry's key decisions ------------------------------------------------------

struct CommandCase {
    // The braces in the table fill this in the order character, scan code, held, keypad. Keys with
    // a character have scan code 0 here, and the arrows and function keys have character 0.
    Key key;
    EntryCommand command;
    // Becomes the last part of the test's name as it stands, so it must be unique in the table and
    // free of blanks and punctuation.
    const char* name;
};
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}
class EntryKeys : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EntryKeys, MapToTheirCommand) {
    EXPECT_EQ(entryCommandOf(GetParam().key), GetParam().command);
}

// The same character can mean two things, so the keypad flag has to be looked at before the digit:
// a plain '8' is refused but keypad 8 moves up, and a plain '9' ends the game but keypad 9 is
// refused. Minus cancels from either place, and goes on cancelling while it is held.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryKeys,
    ::testing::Values(CommandCase{{0, scan::Right}, EntryCommand::Right, "right"},
                      CommandCase{{0, scan::Left}, EntryCommand::Left, "left"},
                      CommandCase{{0, scan::Up}, EntryCommand::Up, "up"},
                      CommandCase{{0, scan::Down}, EntryCommand::Down, "down"},
                      CommandCase{{13, 0}, EntryCommand::Stone, "enter"},
                      CommandCase{{'E', 0}, EntryCommand::Erase, "E"},
                      CommandCase{{'e', 0}, EntryCommand::Erase, "e"},
                      CommandCase{{'-', 0}, EntryCommand::Cancel, "minus"},
                      CommandCase{{'9', 0}, EntryCommand::End, "nine"},
                      CommandCase{{27, 0}, EntryCommand::Refused, "esc"},
                      CommandCase{{0, scan::Home}, EntryCommand::Refused, "home"},
                      CommandCase{{0, scan::F1}, EntryCommand::Refused, "f1"},
                      CommandCase{{'W', 0}, EntryCommand::Refused, "W"},
                      CommandCase{{'+', 0}, EntryCommand::Refused, "plus"},
                      CommandCase{{'8', 0}, EntryCommand::Refused, "eight"},
                      CommandCase{{' ', 0}, EntryCommand::Refused, "blank"},
                      CommandCase{{10, 0}, EntryCommand::Refused, "linefeed"},
                      // The keypad with Num Lock on: its arrows move, its other digits
                      // (9 above all) are refused; the main keyboard's 9 ends the game.
                      CommandCase{{'8', 0, false, true}, EntryCommand::Up, "keypad8"},
                      CommandCase{{'2', 0, false, true}, EntryCommand::Down, "keypad2"},
                      CommandCase{{'4', 0, false, true}, EntryCommand::Left, "keypad4"},
                      CommandCase{{'6', 0, false, true}, EntryCommand::Right, "keypad6"},
                      CommandCase{{'9', 0, false, true}, EntryCommand::Refused, "keypad9"},
                      CommandCase{{'5', 0, false, true}, EntryCommand::Refused, "keypad5"},
                      CommandCase{{'0', 0, false, true}, EntryCommand::Refused, "keypad0"},
                      CommandCase{{'-', 0, false, true}, EntryCommand::Cancel, "keypadMinus"},
                      // Num Lock off: the keypad sends the arrows' and PgUp's scan codes.
                      CommandCase{{0, scan::PgUp}, EntryCommand::Refused, "pgup"},
                      // A held Enter or E places nothing more; held arrows still move.
                      CommandCase{{13, 0, true, false}, EntryCommand::Held, "heldEnter"},
                      CommandCase{{'E', 0, true, false}, EntryCommand::Held, "heldE"},
                      CommandCase{{'e', 0, true, false}, EntryCommand::Held, "heldLowerE"},
                      CommandCase{{0, scan::Up, true, false}, EntryCommand::Up, "heldUp"},
                      CommandCase{{'6', 0, true, true}, EntryCommand::Right, "heldKeypad6"},
                      CommandCase{{'-', 0, true, false}, EntryCommand::Cancel, "heldMinus"}),
    [](const ::testing::TestParamInfo<CommandCase>& key) { return std::string(key.param.name); });

TEST(EntryCancel, NeedsARecordThatIsNotAHandicapStone) {
    // Builds a cursor with only the two values that this test varies, the number of records and
    // the kind of the current one. The point (3, 3) is the same in each case.
    auto written = [](long count, char lastKind) {
        GameCursor cursor;
        cursor.recordNumber = count;
        cursor.currentRecord = pointRecord(lastKind, {3, 3});
        return cursor;
    };
    EXPECT_FALSE(cancelAllowed(written(0, 0)));
    // The count is decisive on its own: with no records there is nothing to cancel, even if the
    // current record still looks like a Black stone.
    EXPECT_FALSE(cancelAllowed(written(0, 'B')));
    EXPECT_FALSE(cancelAllowed(written(2, 'H')));
    EXPECT_TRUE(cancelAllowed(written(1, 'B')));
    EXPECT_TRUE(cancelAllowed(written(3, 'W')));
    // A capture record can be cancelled just like a stone.
    EXPECT_TRUE(cancelAllowed(written(4, 'E')));
}

TEST(EntryCursor, StepsOnePointAndStopsAtEveryEdge) {
    using P = BoardPoint;
    // Rows count downwards from the top edge, so Up lowers the row and Down raises it. An empty
    // result stands for a refused step; the point is never clamped or wrapped to the other side.
    EXPECT_EQ(cursorStep({10, 9}, EntryCommand::Right), (P{11, 9}));
    EXPECT_EQ(cursorStep({10, 9}, EntryCommand::Left), (P{9, 9}));
    EXPECT_EQ(cursorStep({10, 9}, EntryCommand::Up), (P{10, 8}));
    EXPECT_EQ(cursorStep({10, 9}, EntryCommand::Down), (P{10, 10}));
    EXPECT_EQ(cursorStep({18, 1}, EntryCommand::Right), (P{19, 1}));
    EXPECT_EQ(cursorStep({19, 1}, EntryCommand::Right), std::nullopt);
    EXPECT_EQ(cursorStep({2, 1}, EntryCommand::Left), (P{1, 1}));
    EXPECT_EQ(cursorStep({1, 9}, EntryCommand::Left), std::nullopt);
    EXPECT_EQ(cursorStep({1, 2}, EntryCommand::Up), (P{1, 1}));
    EXPECT_EQ(cursorStep({1, 1}, EntryCommand::Up), std::nullopt);
    EXPECT_EQ(cursorStep({1, 18}, EntryCommand::Down), (P{1, 19}));
    EXPECT_EQ(cursorStep({1, 19}, EntryCommand::Down), std::nullopt);
    EXPECT_EQ(cursorStep({19, 19}, EntryCommand::Right), std::nullopt);
    EXPECT_EQ(cursorStep({19, 19}, EntryCommand::Down), std::nullopt);
    // Stone is not a direction, so it gives no step, although a move right or down would be
    // possible from this corner.
    EXPECT_EQ(cursorStep({1, 1}, EntryCommand::Stone), std::nullopt);
    // Eighteen steps down from row 1 reach row 19, the nineteenth is refused.
    P point{10, 1};
    for (int i = 0; i < 18; ++i) {
        // This has to be an ASSERT: the next line dereferences the optional, which is undefined
        // when it is empty, so the test must stop here.
        const auto next = cursorStep(point, EntryCommand::Down);
        ASSERT_TRUE(next) << i;
        point = *next;
    }
    EXPECT_EQ(point, (P{10, 19}));
    EXPECT_FALSE(cursorStep(point, EntryCommand::Down));
}

// ---- The limit screen ----------------------------------------------------------------

// An index whose 14 slots are all used.
void fillIndex(const TempDir& games) {
    std::string bytes;
    // The names run from P1 to P14, one index record for each slot, joined into one string so that
    // the file is written in one go.
    for (int slot = 1; slot <= 14; ++slot)
        bytes += indexRecordBytes("P" + std::to_string(slot), "Q", "D", "W");
    games.write("UFILE.GAM", bytes);
}

TEST(RecorderLimitScreen, AllSlotsUsedShowsTheAdviceAndWritesNothing) {
    TempDir games;
    fillIndex(games);
    // Gives slot 1 a real game, so that the folder comparison at the end would notice if the
    // recorder fell back to overwriting the first file.
    games.write("UGAME1.GAM", gameBytes({"B0101", "9    "}));
    const auto before = folderBytes(games.path());
    // With no keys at all the run stops while the limit screen is still waiting, which leaves that
    // screen to be examined.
    ScreenRun shown = record(games, "");
    const Screen& s = shown.screen();
    ASSERT_EQ(s.mode(), VideoMode::Text80);
    EXPECT_EQ(shown.cues(), (Cues{"Reject"}));
    // Four corners and one cell on each side stand for the whole frame. The sides are two columns
    // wide: column 2 and column 78 are still solid blocks.
    for (auto [row, column] : {std::pair{1, 1}, {1, 79}, {23, 1}, {23, 79}, {12, 2}, {12, 78}}) {
        EXPECT_EQ(s.cell(row, column).code, 0xDB);
        EXPECT_EQ(s.cell(row, column).fg, LightRed);
        EXPECT_EQ(s.cell(row, column).bg, LightRed % 8);  // backgrounds are 0 to 7
    }
    // The frame ends at column 79, and its left side ends before column 3.
    EXPECT_EQ(s.cell(1, 80).code, ' ');
    EXPECT_EQ(s.cell(12, 3).code, ' ');
    expectText(s, 5, 18, "I'm sorry but you have already reached the", Cyan, Black);
    expectText(s, 6, 18, "limit of 14 user games.  If you wish to enter", Cyan, Black);
    expectText(s, 7, 18, "more, you must:", Cyan, Black);
    expectText(s, 9, 23, "a)", Green, Black);
    // The pieces of a line must join without a gap: this one has 21 characters from column 25, so
    // the file name starts at 46, and its 9 characters put " file " at 55.
    expectText(s, 9, 25, " Rename your current ", Cyan, Black);
    expectText(s, 9, 46, "UFILE.GAM", Green, Black);
    expectText(s, 9, 55, " file ", Cyan, Black);
    expectText(s, 11, 23, "b)", Green, Black);
    expectText(s, 11, 25, " Rename your 14 current ", Cyan, Black);
    expectText(s, 11, 49, "UGAME.GAM", Green, Black);
    expectText(s, 11, 58, " files,", Cyan, Black);
    expectText(s, 12, 26, "so that they will not be overwritten!", Cyan, Black);
    // "...." starts on the prompt's last blank.
    expectText(s, 19, 17, " Press any key to continue", LightBlue, Black);
    expectText(s, 19, 43, "....", LightBlue, Black, true);

    // An arrow key sends no character, so this also shows that "any key" includes keys known only
    // by their scan code. The recorder then ends by itself, without asking for more keys.
    ScreenRun left = record(games, "<UP>");
    EXPECT_FALSE(left.keysRanOut);
    EXPECT_EQ(left.cues(), (Cues{"Reject", "Leave"}));
    EXPECT_EQ(folderBytes(games.path()), before);
}

// ---- The details form ----------------------------------------------------------------

TEST(RecorderDetailsForm, LineInputBackspaceEscAndALongName) {
    TempDir games;
    // The index exists but is empty, so slot 1 is free and the record stored later begins at the
    // first byte of the file.
    games.write("UFILE.GAM", "");
    ScreenRun run = record(games,
                           "Abcdefghijklmnopqrst<ENTER>"  // 20 characters
                           "Bobx<BS><ENTER>"
                           "wrong date<ESC>June<ENTER>");
    const Screen& s = run.screen();
    // The long name's echo runs on past the bar; the blanks after it reach column 41 only.
    expectText(s, 4, 23, "Abcdefghijk", Black, LightGrey);
    // The 20 typed characters fill columns 23 to 42. Eight blanks from column 34 wipe out "l" to
    // "s", and only the "t" in column 42 is left over.
    expectText(s, 4, 34, repeat(8, ' '), Black, Black);
    expectText(s, 4, 42, "t", Black, LightGrey);
    // Deleted characters leave blanks in the echo's colours.
    expectText(s, 8, 23, "Bob ", Black, LightGrey);
    // The "x" was in column 26 and is now a blank, so the untouched bar begins at 27. Its seven
    // blocks end at column 33, which makes the field 11 wide.
    expectText(s, 8, 27, repeat(7, '\xDB'), LightGrey, Black);
    // Esc clears the 10 characters of "wrong date", columns 23 to 32, and input starts again at
    // 23. "June" and six blanks cover that stretch, and three untouched blocks complete a field of
    // 13.
    expectText(s, 12, 23, "June" + repeat(6, ' '), Black, LightGrey);
    expectText(s, 12, 33, repeat(3, '\xDB'), LightGrey, Black);

    // Stored: the first 11 characters, the backspaced and the erased text gone.
    ScreenRun stored = record(games,
                              "Abcdefghijklmnopqrst<ENTER>Bobx<BS><ENTER>wrong date<ESC>June<ENTER>"
                              "W<ENTER>0<ENTER>xyz9");
    // After the handicap answer 0, the keys x, y and z leave the confirmation and the two help
    // screens, and 9 ends the game on the board. The first run stopped inside the form and stored
    // nothing, so this is the only record.
    EXPECT_FALSE(stored.keysRanOut);
    // Short answers are padded with blanks to the width of their field: 11 for each name, 13 for
    // the date.
    EXPECT_EQ(fileOf(games, "UFILE.GAM"),
              std::string("AbcdefghijkBob        June         W             "));
}

TEST(RecorderDetailsForm, ATabInAnAnswerIsKeptAsTyped) {
    TempDir games;
    ScreenRun run =
        record(games, detailsKeys("Al<TAB>Bo", "Cy", "May<TAB>1", "B<TAB>+3", "<TAB> 3") + "9");
    // A TAB takes up one byte in the stored field and is not expanded: "Al<TAB>Bo" counts as 5
    // characters and gets six blanks to reach 11.
    EXPECT_FALSE(run.keysRanOut);
    // The TABs are in the stored texts where they were typed, and the handicap answer skips
    // the leading TAB and blank: three handicap stones.
    EXPECT_EQ(fileOf(games, "UFILE.GAM"),
              std::string("Al\tBo      Cy         May\t1        B\t+3          "));
    EXPECT_EQ(fileOf(games, "UGAME1.GAM"), gameBytes({"H1604", "H0416", "H1616", "99   "}));
}

TEST(RecorderDetailsForm, HandicapAnswerWithoutADigitIsAskedAgain) {
    TempDir games;
    ScreenRun run = record(games, "A<ENTER>B<ENTER>C<ENTER>D<ENTER><ENTER>x<ENTER>  ,<ENTER>");
    const Screen& s = run.screen();
    // One Reject for each failed answer: the empty one, "x", and "  ," whose first item is empty.
    // The keys run out while the question is being asked for the fourth time.
    EXPECT_EQ(run.cues(), (Cues{"Reject", "Reject", "Reject"}));
    // Asked again from its labels: the bar is whole and the cursor waits in it.
    expectText(s, 22, 2, "# Handicap stones", Green, Black);
    expectText(s, 22, 22, repeat(2, '\xDB'), LightGrey, Black);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorRow(), 22);
    EXPECT_EQ(s.cursorColumn(), 23);
    // The other answers stay.
    expectText(s, 4, 23, "A", Black, LightGrey);
    expectText(s, 17, 23, "D", Black, LightGrey);
    EXPECT_EQ(cellText(s, 20, 54, 16), repeat(16, ' '));  // no confirmation yet
}

TEST(RecorderConfirmation, EscLeavesWithoutWritingAndTheSlotStaysFree) {
    TempDir games;
    // Takes slot 1, so the next recording has to go to slot 2.
    addUserGame(games, "Old", "Game", "1999", "W", {"B0101", "9    "});
    const auto before = folderBytes(games.path());
    // The last three characters of noHandicap() are the keys that leave the confirmation and the
    // two help screens. Cutting them off stops at the confirmation, where Esc is then pressed.
    ScreenRun run = record(games, noHandicap().substr(0, noHandicap().size() - 3) + "<ESC>");
    EXPECT_FALSE(run.keysRanOut);
    EXPECT_EQ(run.cues(), (Cues{"Leave"}));
    EXPECT_EQ(folderBytes(games.path()), before);
    // A later recording takes the same free slot.
    ScreenRun again = record(games, noHandicap() + "9");
    EXPECT_FALSE(again.keysRanOut);
    // The game was ended at once, so its file holds nothing but the end record. Had Esc used up
    // slot 2, this game would have landed in UGAME3.GAM.
    EXPECT_EQ(fileOf(games, "UGAME2.GAM"), "99   \r\n");
    EXPECT_FALSE(exists(games, "UGAME3.GAM"));
}

class RecorderConfirmationKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(RecorderConfirmationKeys, AnyOtherKeyGoesOnToTheNotationScreen) {
    TempDir games;
    const std::string form = noHandicap().substr(0, noHandicap().size() - 3);
    ScreenRun run = record(games, form + GetParam());
    EXPECT_EQ(run.cues(), (Cues{"Accept"}));
    EXPECT_EQ(cellText(run.screen(), 3, 15, 43), "Input 'ENTER' when you want to PLAY a stone");
    // Going on from the confirmation does not create the game file yet.
    EXPECT_FALSE(exists(games, "UGAME1.GAM"));
}

// The "9" belongs here because it ends a game only on the board; on the confirmation it is a key
// like the others.
INSTANTIATE_TEST_SUITE_P(Keys, RecorderConfirmationKeys,
                         ::testing::Values("x", "<ENTER>", "<UP>", "<F1>", " ", "9"),
                         test_support::TextParamName());

TEST(RecorderInstructions, CursorHelpScreenThenTheBoardWithoutACue) {
    TempDir games;
    const std::string form = noHandicap().substr(0, noHandicap().size() - 3);
    // The x leaves the confirmation and the y leaves the notation screen, so the keys run out on
    // the cursor help.
    ScreenRun help = record(games, form + "xy");
    const Screen& s = help.screen();
    EXPECT_EQ(help.cues(), (Cues{"Accept", "Accept"}));
    expectText(s, 9, 21, "After the program has drawn the board,", Green, Black);
    expectText(s, 10, 21, "you may utilize the cursor keys or a", Green, Black);
    expectText(s, 11, 21, "mouse to move/position the cursor to", Green, Black);
    expectText(s, 12, 21, "the desired location.", Green, Black);
    // Two corners and 40 line characters make the box 42 wide, from column 19 to column 60, where
    // the side lines below are checked.
    expectText(s, 8, 19, "\xDA" + repeat(40, '\xC4') + "\xBF", Red, Black);
    expectText(s, 13, 19, "\xC0" + repeat(40, '\xC4') + "\xD9", Red, Black);
    for (int row = 9; row <= 12; ++row) {
        expectText(s, row, 19, "\xB3", Red, Black);
        expectText(s, row, 60, "\xB3", Red, Black);
    }
    expectText(s, 22, 27, "Press any key to begin", LightBlue, Black);
    expectText(s, 22, 49, "....", LightBlue, Black, true);
    EXPECT_FALSE(exists(games, "UGAME1.GAM"));

    // The key that leaves it plays nothing itself; the board's AcceptCue follows.
    ScreenRun board = record(games, form + "xyz");
    EXPECT_EQ(board.cues(), (Cues{"Accept", "Accept", "Accept"}));
    EXPECT_EQ(board.screen().mode(), VideoMode::Graphics);
}

}  // namespace
}  // namespace kifuban
