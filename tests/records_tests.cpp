// Game move files: 7-byte records read by number, the point codes, writing in place, and
// the file names of the stored and the user games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/record_files.h"
#include "records/game_file.h"
#include "records/move_record.h"
#include "records/user_index.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using kifuban::test_support::TempDir;

// The five text bytes of a record, NUL bytes shown as dots for readable failures.
std::string text(const MoveRecord& record) {
    // Kind, column code and row code make up the first five bytes; the CR and LF behind them are
    // cut off.
    std::string out = record.bytes().substr(0, 5);
    // Only NUL bytes change. Blanks stay blanks, so an end record reads "99   " while a record
    // from beyond the end of a file reads ".....".
    for (char& ch : out)
        ch = ch == '\0' ? '.' : ch;
    return out;
}

TEST(MoveRecordBytes, BlackAtSixteenFourIsStoredAsSevenTextBytes) {
    const MoveRecord record{'B', {'1', '6'}, {'0', '4'}};
    EXPECT_EQ(record.bytes(), std::string("\x42\x31\x36\x30\x34\x0D\x0A"));
    EXPECT_EQ(MoveRecord::fromBytes(record.bytes()), record);
    // Input shorter than a record is accepted: the bytes that are there fill the fields in order
    // and the remaining ones become NUL. The closing CR and LF are not needed either.
    EXPECT_EQ(MoveRecord::fromBytes("W1"), (MoveRecord{'W', {'1', '\0'}, {'\0', '\0'}}));
}

TEST(PointCodes, OneToEighteenAreThemselvesEverythingElseIsNineteen) {
    struct Case {
        const char* code;
        int value;
    };
    // Only the exact two-digit forms "01" to "18" give their own number. A blank is not read as a
    // zero, so " 1" and "1 " both give 19 and not 1, and no code is reported as an error.
    const Case cases[] = {
        {"01", 1},  {"09", 9},  {"10", 10}, {"16", 16},       {"18", 18}, {"19", 19},
        {"20", 19}, {"00", 19}, {"  ", 19}, {" 1", 19},       {"1 ", 19}, {"9 ", 19},
        {"0a", 19}, {"-1", 19}, {"99", 19}, {"\x01\x02", 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodePointCode({c.code[0], c.code[1]}), c.value) << '"' << c.code << '"';
    }
    EXPECT_EQ(decodePointCode({'\0', '\0'}), 19);
}

TEST(PointCodes, EveryLineIsWrittenAsTwoDigitsAndReadBackAsItself) {
    EXPECT_EQ(encodePointCode(1), (std::array<char, 2>{'0', '1'}));
    EXPECT_EQ(encodePointCode(9), (std::array<char, 2>{'0', '9'}));
    EXPECT_EQ(encodePointCode(10), (std::array<char, 2>{'1', '0'}));
    EXPECT_EQ(encodePointCode(19), (std::array<char, 2>{'1', '9'}));
    for (int column = 1; column <= 19; ++column) {
        for (int row = 1; row <= 19; ++row) {
            // Goes through all 361 points. Wherever column and row differ, a mix-up of the two
            // codes would show.
            const MoveRecord record = pointRecord(kind::White, {column, row});
            EXPECT_EQ(record.kind, kind::White);
            EXPECT_EQ(pointOfRecord(record), (BoardPoint{column, row}));
        }
    }
    // Codes off the board name line 19, and so does a record read past the end of a file.
    EXPECT_EQ(pointOfRecord(MoveRecord{'E', {'2', '0'}, {'0', '0'}}), (BoardPoint{19, 19}));
    EXPECT_EQ(pointOfRecord(MoveRecord{}), (BoardPoint{19, 19}));
    // The end record therefore has the same point as a real stone at (19, 19). Code that walks
    // through a game must look at the kind to find the end, never at the point.
    EXPECT_EQ(pointOfRecord(EndRecord), (BoardPoint{19, 19}));
}

TEST(MoveRecordBytes, TheEndRecordIsNineNineAndThreeBlanks) {
    // The first 9 sits in the place of the kind and the second begins the column code, whose other
    // half and the row code are blanks.
    EXPECT_EQ(EndRecord.bytes(), std::string("\x39\x39\x20\x20\x20\x0d\x0a"));
}

TEST(GameFileNames, StoredAndUserGamesHaveTheirKeyInTheName) {
    EXPECT_EQ(proGameFileName('1'), "PGAME1.GAM");
    EXPECT_EQ(proGameFileName('0'), "PGAME0.GAM");
    EXPECT_EQ(proGameFileName('H'), "PGAMEH.GAM");
    // One key for each slot in order: slot 9 has '9', slot 10 has '0', slot 11 has 'A' and slot 14
    // has 'D'. The string must be as long as UserSlots, since the loop takes its character at slot
    // - 1.
    const std::string keys = "1234567890ABCD";
    for (int slot = 1; slot <= UserSlots; ++slot) {
        const char key = keys[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(slotKey(slot), key) << slot;
        EXPECT_EQ(slotFileName(slot), std::string("UGAME") + key + ".GAM") << slot;
    }
}

class GameFile : public ::testing::Test {
  protected:
    TempDir folder;
    // Must stay below folder: members are built in the order of declaration, and this one needs
    // the folder's path. They are destroyed in reverse, so the files go before the folder.
    RecordFiles files{folder.path()};
};

TEST_F(GameFile, ReadsTheRecordsOfAGameUpToItsFirstEndRecord) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> game;            // the records read, as their five text bytes
        std::vector<std::pair<int, int>> points;  // decoded column and row of each
    };
    const std::string end = "99   \r\n";
    // The end record itself is part of the result, and reading stops right behind it, so stale
    // records and the lone "9" at the very end do not appear. Without an end record, reading stops
    // at the end of the file and nothing is added.
    const Case cases[] = {
        {"only the end record", end, {"99   "}, {{19, 19}}},
        {"handicap then end",
         "H0404\r\nH1616\r\n" + end,
         {"H0404", "H1616", "99   "},
         {{4, 4}, {16, 16}, {19, 19}}},
        {"codes 20, 00 and blanks",
         "B2000\r\nW    \r\nE0020\r\n" + end,
         {"B2000", "W    ", "E0020", "99   "},
         {{19, 19}, {19, 19}, {19, 19}, {19, 19}}},
        {"a move and its capture",
         "B1604\r\nW1704\r\nE1604\r\n" + end,
         {"B1604", "W1704", "E1604", "99   "},
         {{16, 4}, {17, 4}, {16, 4}, {19, 19}}},
        {"an older game behind the end record",
         "B0101\r\n" + end + "W0202\r\nE0101\r\n9",
         {"B0101", "99   "},
         {{1, 1}, {19, 19}}},
        {"no end record", "B0101\r\nW0202\r\n", {"B0101", "W0202"}, {{1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("PGAME1.GAM", c.file);
        openGameFile(files, file_number::GameReader, "PGAME1.GAM");
        const std::vector<MoveRecord> game = readGameRecords(files, file_number::GameReader);
        std::vector<std::string> texts;
        std::vector<std::pair<int, int>> points;
        for (const MoveRecord& record : game) {
            texts.push_back(text(record));
            points.emplace_back(decodePointCode(record.column), decodePointCode(record.row));
        }
        EXPECT_EQ(texts, c.game);
        EXPECT_EQ(points, c.points);
        // Each round uses the same file number and the same name again, so the file has to be
        // closed before the next case rewrites and reopens it.
        files.closeFile(file_number::GameReader);
        EXPECT_EQ(folder.read("PGAME1.GAM"), c.file) << "reading changed the file";
    }
}

TEST_F(GameFile, ReadsByRecordNumberBackwardsAndPastTheEnd) {
    // Record n starts at byte (n - 1) * 7. Four whole records take 28 bytes, and the two bytes of
    // "W1" begin a fifth, for 30 in all.
    folder.write("PGAME2.GAM", "B0304\r\nW0506\r\nE0304\r\n99   \r\nW1");
    openGameFile(files, file_number::GameReader, "PGAME2.GAM");
    // The order 3, 2, 1, 4 shows that each read finds its place from the number alone and not from
    // where the last read stopped.
    EXPECT_EQ(text(readMoveRecord(files, file_number::GameReader, 3)), "E0304");
    EXPECT_EQ(text(readMoveRecord(files, file_number::GameReader, 2)), "W0506");
    EXPECT_EQ(text(readMoveRecord(files, file_number::GameReader, 1)), "B0304");
    EXPECT_EQ(text(readMoveRecord(files, file_number::GameReader, 4)), "99   ");
    // Record 5 is cut short by the end of the file; 6 lies wholly beyond it.
    EXPECT_EQ(files.readRecord(file_number::GameReader, 5), std::string("W1\0\0\0\0\0", 7));
    // Record 6 would start at byte 35, past the 30 bytes of the file. The result is still a full
    // seven bytes, all NUL, and not a failure.
    EXPECT_EQ(files.readRecord(file_number::GameReader, 6), std::string(7, '\0'));
    const MoveRecord beyond = readMoveRecord(files, file_number::GameReader, 6);
    EXPECT_EQ(beyond, MoveRecord{});
    EXPECT_EQ(decodePointCode(beyond.column), 19);
}

TEST_F(GameFile, WritesRecordsInPlaceWithoutShorteningTheFile) {
    folder.write("UGAME1.GAM", "H0404\r\nB0505\r\nW0606\r\n99   \r\n");
    openGameFile(files, file_number::GameWriter, "UGAME1.GAM");
    writeMoveRecordAt(files, file_number::GameWriter, 1, {'B', {'1', '6'}, {'0', '4'}});
    // An end record written over the second move. Records 3 and 4 stay behind it, so the file
    // keeps its 28 bytes and a reader has to stop at the first end record.
    writeMoveRecordAt(files, file_number::GameWriter, 2, {'9', {'9', ' '}, {' ', ' '}});
    files.closeFile(file_number::GameWriter);
    EXPECT_EQ(folder.read("UGAME1.GAM"), "B1604\r\n99   \r\nW0606\r\n99   \r\n");

    openGameFile(files, file_number::GameWriter, "UGAMEA.GAM");
    // The file is new and its first write goes to record 2, so the seven bytes of the skipped
    // record 1 are filled with NUL.
    writeMoveRecordAt(files, file_number::GameWriter, 2, {'W', {'0', '1'}, {'1', '9'}});
    files.closeFile(file_number::GameWriter);
    EXPECT_EQ(folder.read("UGAMEA.GAM"), std::string(7, '\0') + "W0119\r\n");
}

}  // namespace
}  // namespace kifuban
