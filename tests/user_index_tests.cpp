// The user game index UFILE.GAM: loading, the free-slot rule, writing new records, and the
// program stopping when the file cannot be used.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "programs/program_entry.h"
#include "records/game_file.h"
#include "records/user_index.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using kifuban::test_support::TempDir;
using Texts = std::array<std::string, 4>;  // player 1, player 2, date, winner

// Builds the expected file bytes of one slot: four fields back to back with no separator, 11 + 11
// + 13 + 14 = 49 bytes. The sizes expected in the cases below are multiples of that 49, except
// where a file ends inside a record.
std::string record(const Texts& t) {
    return setField(t[0], Player1Width) + setField(t[1], Player2Width) + setField(t[2], DateWidth) +
           setField(t[3], WinnerWidth);
}

// Puts the four fields in the order of Texts, so that one EXPECT_EQ compares a whole slot.
Texts textsOf(const IndexRecord& r) {
    return {r.player1, r.player2, r.date, r.winner};
}

// What a slot beyond the end of the file holds after a load: NULs at full field width, not empty
// strings. The lengths are written out, so they must change together with the field widths.
const Texts NulTexts{std::string(11, '\0'), std::string(11, '\0'), std::string(13, '\0'),
                     std::string(14, '\0')};

// The same four fields as record() makes, but kept apart, for comparing with a slot in memory
// instead of with file bytes.
Texts fielded(const Texts& t) {
    return {setField(t[0], Player1Width), setField(t[1], Player2Width), setField(t[2], DateWidth),
            setField(t[3], WinnerWidth)};
}

// Only the first character of player 1 varies here. The rest is ordinary text, so the result
// cannot come from the remainder of the field.
TEST(SlotRule, ASlotIsFreeWhenPlayerOneBeginsBelowTheDigitZero) {
    struct Case {
        char first;
        bool free;
    };
    // '/' and '0' are neighbours in ASCII and mark the two sides of the limit. '\x8E' and '\xFF'
    // are negative where char is signed, yet must count as used, so the rule has to compare them
    // as unsigned values.
    const Case cases[] = {{'\0', true}, {' ', true},  {'-', true},     {'/', true},
                          {'!', true},  {'0', false}, {'9', false},    {'A', false},
                          {'a', false}, {':', false}, {'\x8E', false}, {'\xFF', false}};
    for (const Case& c : cases) {
        IndexRecord r;
        // One character and ten more fill the 11 of the player 1 field.
        r.player1 = std::string(1, c.first) + "ee Sedol  ";
        // The cast through unsigned char makes a failure on '\xFF' print 255 rather than -1.
        EXPECT_EQ(slotIsFree(r), c.free) << static_cast<int>(static_cast<unsigned char>(c.first));
    }
}

// The defaults follow the same limit as the free-slot rule: a text beginning below '0' is
// replaced. A stored player 1 therefore cannot make its own slot look free.
TEST(IndexRecordText, DefaultsReplaceEmptyAndBlankOrPunctuationLedTexts) {
    EXPECT_EQ(indexRecordBytes("", " Lee", "-", "/"),
              "Player #1  Player #2  Date unknown Winner unknown");
    // The literal is split after \x8E because a hex escape takes in every hex digit that follows,
    // and the b and e of "berall" are such digits. "0dan" begins exactly at the limit and is kept.
    EXPECT_EQ(indexRecordBytes("0dan", "cho", "1999",
                               "\x8E"
                               "berall"),
              record({"0dan", "cho", "1999",
                      "\x8E"
                      "berall"}));
    // Texts that are too long lose their end and do not run into the next field: "Honinbo Shusaku"
    // keeps 11 characters, and the date keeps 13, the last of them the space before "AD".
    EXPECT_EQ(indexRecordBytes("Honinbo Shusaku", "Gennan Inseki", "11 July 1846 AD",
                               "Black by two points"),
              "Honinbo ShuGennan Inse11 July 1846 Black by two p");
}

// One run of load, writes and reload. Slots are numbered from 1, and a first free slot of 0 means
// that none is free.
struct IndexCase {
    const char* name;
    std::optional<std::string> file;  // UFILE.GAM before the first load; none when absent
    int firstFreeOnLoad;
    std::vector<Texts> writes;  // written one after another, each after a fresh load
    std::vector<int> slotsWritten;
    int firstFreeAfter;
    std::size_t sizeAfter;
    std::vector<std::pair<int, Texts>> slots;  // slot contents after the writes
};

std::string records(std::initializer_list<Texts> list) {
    std::string out;
    for (const Texts& t : list)
        out += record(t);
    return out;
}

std::vector<IndexCase> indexCases() {
    const Texts a{"Honinbo", "Go Seigen", "16 Oct 1933", "Black +2"};
    const Texts b{"Kitani", "Otake", "1960", "Resign"};
    const Texts c{"Cho Chikun", "Kobayashi", "1986", "White +R"};
    const Texts freed{" Sakata", "Fujisawa", "1962", "Black +5"};
    const Texts fresh{"Lee Sedol", "AlphaGo", "13 Mar 2016", "Lee, resign"};
    std::vector<IndexCase> cases;
    cases.push_back({"no file", std::nullopt, 1, {}, {}, 1, 0, {{1, NulTexts}, {14, NulTexts}}});
    // Three records take 3 * 49 = 147 bytes; the write appends slot 4, which makes 196, and slot 5
    // stays NUL.
    cases.push_back({"three used records",
                     records({a, b, c}),
                     4,
                     {fresh},
                     {4},
                     5,
                     196,
                     {{1, fielded(a)}, {3, fielded(c)}, {4, fielded(fresh)}, {5, NulTexts}}});
    // The freed record is replaced where it stands, so the size stays 4 * 49 = 196 and the records
    // after it do not move. The next free slot is then 5, past the end of the file.
    cases.push_back({"a player 1 beginning with a space is free and overwritten",
                     records({a, freed, b, c}),
                     2,
                     {fresh},
                     {2},
                     5,
                     196,
                     {{1, fielded(a)}, {2, fielded(fresh)}, {3, fielded(b)}, {4, fielded(c)}}});
    // The default "Player #1" begins with 'P', so slot 1 counts as used and the second write goes
    // to slot 2. "9 points" begins at or above '0' and is kept, padded to 14.
    cases.push_back({"blank or hyphen-led texts are stored as their defaults",
                     std::nullopt,
                     1,
                     {{"", " Lee", "-1999", "  "}, {"-x", "", "", "9 points"}},
                     {1, 2},
                     3,
                     98,
                     {{1, {"Player #1  ", "Player #2  ", "Date unknown ", "Winner unknown"}},
                      {2, {"Player #1  ", "Player #2  ", "Date unknown ", "9 points      "}}}});
    cases.push_back({"long texts are cut to their fields",
                     std::nullopt,
                     1,
                     {{"Twenty characters!!!", "ABCDEFGHIJKLMNOPQRST", "15 characters..",
                       "Winner by resignation"}},
                     {1},
                     2,
                     49,
                     {{1, {"Twenty char", "ABCDEFGHIJK", "15 characters", "Winner by resi"}}}});
    // Each player 1 begins with 'G', so each write uses up one slot: "Game 1" goes to slot 1 and
    // so on until the first free slot becomes 0.
    std::vector<Texts> fourteen;
    std::vector<int> allSlots;
    for (int n = 1; n <= UserSlots; ++n) {
        fourteen.push_back({"Game " + std::to_string(n), "B", "C", "D"});
        allSlots.push_back(n);
    }
    cases.push_back(
        {"fourteen writes use every slot",
         std::nullopt,
         1,
         fourteen,
         allSlots,
         0,
         14 * 49,
         {{1, fielded(fourteen[0])}, {10, fielded(fourteen[9])}, {14, fielded(fourteen[13])}}});
    // The file has 49 + 11 = 60 bytes, so slot 2 has its player 1 and nothing more. 'K' makes it a
    // used slot, which leaves 3 as the first free one, and loading does not pad the file.
    Texts partly = NulTexts;
    partly[0] = "Kim        ";
    cases.push_back({"a file ending inside a record",
                     record(a) + "Kim        ",
                     3,
                     {},
                     {},
                     3,
                     60,
                     {{1, fielded(a)}, {2, partly}, {3, NulTexts}}});
    return cases;
}

TEST(UserIndexFile, LoadsWritesAndReloadsAsTheCasesSay) {
    for (const IndexCase& c : indexCases()) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (c.file)
            folder.write(IndexFileName, *c.file);
        RecordFiles files{folder.path()};
        UserIndex index;
        loadUserIndex(index, files);
        // Loading leaves the file open for a write that may follow; a caller that does not write
        // has to close it.
        EXPECT_TRUE(files.isOpen(file_number::Index));
        EXPECT_EQ(index.firstFreeSlot, c.firstFreeOnLoad);
        closeUserIndex(files);
        EXPECT_FALSE(files.isOpen(file_number::Index));
        ASSERT_TRUE(std::filesystem::is_regular_file(folder.path() / IndexFileName));
        if (!c.file) {
            // Loading a missing index creates it empty; no blank slots are written out.
            EXPECT_EQ(std::filesystem::file_size(folder.path() / IndexFileName), 0u);
        }

        std::vector<int> written;
        for (const Texts& t : c.writes) {
            // The write closes the file, so each further write needs a load to open it again.
            loadUserIndex(index, files);
            written.push_back(writeIndexRecord(index, files, t[0], t[1], t[2], t[3]));
            EXPECT_FALSE(files.isOpen(file_number::Index));
        }
        EXPECT_EQ(written, c.slotsWritten);
        // The index has not been loaded since the last write, so this checks that the write itself
        // moved the first free slot on in memory.
        EXPECT_EQ(index.firstFreeSlot, c.firstFreeAfter);
        EXPECT_EQ(std::filesystem::file_size(folder.path() / IndexFileName), c.sizeAfter);
        for (const auto& [slot, texts] : c.slots) {
            EXPECT_EQ(textsOf(index.slot(slot)), texts) << "slot " << slot;
        }
        // What is in memory is what a fresh load sees.
        UserIndex again;
        loadUserIndex(again, files);
        closeUserIndex(files);
        EXPECT_EQ(again.firstFreeSlot, index.firstFreeSlot);
        for (int n = 1; n <= UserSlots; ++n) {
            EXPECT_EQ(textsOf(again.slot(n)), textsOf(index.slot(n))) << "slot " << n;
        }
    }
}

// A refused write must still close the file that the load left open, and must not change a byte.
TEST(UserIndexFile, AFullIndexRefusesAWriteAndKeepsTheFile) {
    TempDir folder;
    std::string full;
    for (int n = 1; n <= UserSlots; ++n)
        full += record({"Player" + std::to_string(n), "x", "y", "z"});
    folder.write(IndexFileName, full);
    RecordFiles files{folder.path()};
    UserIndex index;
    loadUserIndex(index, files);
    // Stops here if a slot is free, since the write below would then succeed and the remaining
    // checks would mean nothing.
    ASSERT_EQ(index.firstFreeSlot, 0);
    EXPECT_THROW(writeIndexRecord(index, files, "a", "b", "c", "d"), FatalError);
    EXPECT_FALSE(files.isOpen(file_number::Index));
    EXPECT_EQ(folder.read(IndexFileName), full);
}

TEST(UserIndexFile, AFolderNamedUfileStopsTheProgramWithAReportNamingIt) {
    TempDir folder;
    std::filesystem::create_directory(folder.path() / IndexFileName);
    RecordFiles files{folder.path()};
    UserIndex index;
    try {
        loadUserIndex(index, files);
        // Reached only when the load returns; without it a load that raised nothing would pass
        // unnoticed.
        ADD_FAILURE() << "loading a folder as the index did not stop the program";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("UFILE.GAM"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(files.isOpen(file_number::Index));

    // The whole program: three keys close the opening screens, then the index is loaded.
    const std::string dir = folder.path().string();
    // The arguments are views into dir, so dir must outlive them.
    const std::vector<std::string_view> args{"--dir", dir, "--out", dir, "--keys", "abcd"};
    std::ostringstream err;
    EXPECT_EQ(headless::runHeadless(args, err, runKifuban), headless::ExitError);
    EXPECT_NE(err.str().find("UFILE.GAM"), std::string::npos) << err.str();
}

TEST(UserIndexFile, StartUpCreatesAMissingIndexAndLeavesAnExistingOneAlone) {
    TempDir folder;
    const std::string dir = folder.path().string();
    const std::vector<std::string_view> args{"--dir", dir, "--out", dir, "--keys", "abc"};
    std::ostringstream err;
    // The keys run out on the main menu, after start-up has loaded and closed the index.
    EXPECT_EQ(headless::runHeadless(args, err, runKifuban), headless::ExitKeysExhausted)
        << err.str();
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.path() / IndexFileName));
    EXPECT_EQ(std::filesystem::file_size(folder.path() / IndexFileName), 0u);

    const std::string three =
        records({{"A", "B", "C", "D"}, {"E", "F", "G", "H"}, {"I", "J", "K", "L"}});
    folder.write((folder.path() / IndexFileName).string(), three);
    // The same keys end the second run at the same point, so the comparison below shows that
    // loading and closing rewrote nothing.
    EXPECT_EQ(headless::runHeadless(args, err, runKifuban), headless::ExitKeysExhausted)
        << err.str();
    EXPECT_EQ(folder.read((folder.path() / IndexFileName).string()), three);
}

}  // namespace
}  // namespace kifuban
