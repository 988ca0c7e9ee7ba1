// The key monkey: seeded random keys over every screen, from a fresh folder and from damaged
// files, through the headless runner in-process. After every run the program has not crashed,
// has ended (0) or run out of keys (3), and has left only whole records in the files it
// changed. A failing run prints its seed; KIFUBAN_MONKEY_SEED=N runs that one seed alone, in
// whichever test it names, so that it can be replayed under a debugger:
//     KIFUBAN_MONKEY_SEED=300017 build/tests/kifuban-tests --gtest_filter='KeyMonkey.*'
// With KIFUBAN_MONKEY_OUT=DIR as well, the run's snapshot, keys and files are kept in DIR.
// KIFUBAN_MONKEY_KEYS=N runs each start until the program has read N keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "programs/program_entry.h"
#include "records/move_record.h"
#include "records/user_index.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// The keys the monkey types, in script syntax, with their weights: "+" most, so that games
// get replayed far, and ESC seldom, so that a run gets deep before it leaves.
struct MonkeyKey {
    std::string_view script;
    unsigned weight;
};
constexpr MonkeyKey MonkeyKeys[] = {
    {"+", 30},     {"-", 8},       {"E", 3},    {"S", 3},     {"O", 3},    {"W", 3},
    {"T", 3},      {"1", 6},       {"2", 6},    {"3", 6},     {"4", 2},    {"5", 2},
    {"6", 1},      {"7", 1},       {"8", 1},    {"9", 3},     {"0", 1},    {"a", 2},
    {"b", 1},      {"c", 1},       {"d", 1},    {"h", 1},     {"x", 1},    {"q", 1},
    {"Z", 1},      {"A", 2},       {"B", 1},    {"C", 1},     {"D", 1},    {"H", 1},
    {" ", 2},      {"<ENTER>", 8}, {"<BS>", 3}, {"<ESC>", 3}, {"<UP>", 6}, {"<DOWN>", 6},
    {"<LEFT>", 6}, {"<RIGHT>", 6}, {"<F1>", 1}, {"<F2>", 1},  {"<F5>", 1}, {"<F10>", 1},
    {"<HOME>", 1}, {"<DEL>", 1},
};

std::string randomKeys(std::mt19937& random, int count) {
    unsigned total = 0;
    for (const MonkeyKey& k : MonkeyKeys)
        total += k.weight;
    std::string script;
    for (int i = 0; i < count; ++i) {
        unsigned pick = static_cast<unsigned>(random() % total);
        for (const MonkeyKey& k : MonkeyKeys) {
            if (pick < k.weight) {
                script += k.script;
                break;
            }
            pick -= k.weight;
        }
    }
    return script;
}

std::string randomBytes(std::mt19937& random, std::size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string indexRecord(std::string_view player1, std::string_view player2) {
    return indexRecordBytes(player1, player2, "May 14, 1844", "White, +1 pt");
}

// A small legal game: two moves, a capture, the end.
std::string smallGame() {
    return "B0102\r\nW0101\r\nB0201\r\nE0101\r\nW1010\r\n9    \r\n";
}

void copyStoredGames(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(fs::path(KIFUBAN_SOURCE_DIR) / "games"))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

// The folder a run starts from.
enum class Start {
    Fresh,           // nothing at all
    StoredAndUser,   // the stored games and three user games
    TruncatedIndex,  // an index cut inside its second record
    GarbageFiles,    // random bytes as index and as game files
    FoldersAsFiles,  // folders, a FIFO and links named like stored and user games
    FullIndex,       // all 14 slots used, some game files missing, one cut short
    OddSizes,        // an index longer than 14 records, empty and endless games
};

void prepare(Start start, const fs::path& dir, std::mt19937& random) {
    const auto write = [&dir](const std::string& name, std::string_view bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    switch (start) {
        case Start::Fresh:
            return;
        case Start::StoredAndUser:
            copyStoredGames(dir);
            write(IndexFileName, indexRecord("Shusaku", "Gennan") + indexRecord("Ota", "Yuzo") +
                                     indexRecord("Ito", "Showa"));
            write("UGAME1.GAM", smallGame());
            write("UGAME2.GAM", smallGame());
            write("UGAME3.GAM", "9    \r\n");
            return;
        case Start::TruncatedIndex: {
            copyStoredGames(dir);
            const std::string two = indexRecord("Shusaku", "Gennan") + indexRecord("Ota", "Yuzo");
            write(IndexFileName, two.substr(0, 49 + 1 + random() % 47));
            write("UGAME1.GAM", smallGame());
            return;
        }
        case Start::GarbageFiles:
            write(IndexFileName, randomBytes(random, random() % 800));
            for (const char* name : {"UGAME1.GAM", "UGAME2.GAM", "UGAME3.GAM", "UGAMEA.GAM",
                                     "PGAME1.GAM", "PGAME5.GAM", "PGAMEH.GAM"}) {
                write(name, randomBytes(random, random() % 3000));
            }
            return;
        case Start::FoldersAsFiles:
            copyStoredGames(dir);
            fs::remove(dir / "PGAME2.GAM");
            fs::create_directory(dir / "PGAME2.GAM");
            fs::create_directory(dir / "UGAME2.GAM");
            // The first free slot's file, left behind: a recording there replaces it whole.
            write("UGAME4.GAM", smallGame() + "B01");
            fs::remove(dir / "PGAME4.GAM");
            ::mkfifo((dir / "PGAME4.GAM").c_str(), 0644);  // opening it must not wait
            fs::create_symlink("/dev/zero", dir / "UGAME3.GAM");
            fs::remove(dir / "PGAME5.GAM");
            fs::create_symlink("nothing-here.GAM", dir / "PGAME5.GAM");
            write(IndexFileName, indexRecord("Shusaku", "Gennan") + indexRecord("Ota", "Yuzo") +
                                     indexRecord("Ito", "Showa"));
            write("UGAME1.GAM", smallGame());
            return;
        case Start::FullIndex: {
            std::string index;
            for (int slot = 1; slot <= UserSlots; ++slot)
                index += indexRecord("Player" + std::to_string(slot), "Other");
            write(IndexFileName, index);
            for (int slot = 1; slot <= UserSlots; slot += 2)
                write(slotFileName(slot), smallGame());
            write("UGAME4.GAM", smallGame().substr(0, 17));
            return;
        }
        case Start::OddSizes: {
            copyStoredGames(dir);
            std::string index;
            for (int record = 1; record <= 20; ++record)
                index += record % 3 == 0 ? std::string(IndexRecordLength, '\0')
                                         : indexRecord("Long" + std::to_string(record), "Index");
            write(IndexFileName, index);
            write("UGAME1.GAM", "");
            std::string endless;  // moves all over the board and no end record
            for (int n = 0; n < 3000; ++n) {
                const int point = static_cast<int>(random() % 361);
                endless += std::string(n % 2 == 0 ? "B" : "W") + (point / 19 < 9 ? "0" : "") +
                           std::to_string(point / 19 + 1) + (point % 19 < 9 ? "0" : "") +
                           std::to_string(point % 19 + 1) + "\r\n";
            }
            write("UGAME2.GAM", endless);
            write("PGAME1.GAM", test_support::readFile(dir / "PGAME1.GAM") + "trailing bytes");
            write("PGAME2.GAM", "");
            return;
        }
    }
}

// Every regular file of the folder and its bytes.
std::map<std::string, std::string> folderFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = test_support::readFile(entry.path());
    }
    return files;
}

// How deep a run got: the keys the program read, and how many of them on the board screen.
struct Depth {
    long keys = 0;
    long onBoard = 0;
    int recorded = 0;
    int ended = 0;
};

// Counts the keys the program reads, and those read while the board screen shows.
class CountingKeyboard : public Keyboard {
  public:
    CountingKeyboard(Keyboard& keyboard, const Screen& screen, Depth& depth)
        : keyboard_(keyboard), screen_(screen), depth_(depth) {}
    Key waitKey() override {
        const Key key = keyboard_.waitKey();
        count();
        return key;
    }
    std::optional<Key> pollKey() override {
        const std::optional<Key> key = keyboard_.pollKey();
        if (key)
            count();
        return key;
    }

  private:
    void count() {
        ++depth_.keys;
        if (screen_.mode() == VideoMode::Graphics && screen_.cell(2, 68).code == 'C' &&
            screen_.cell(2, 69).code == 'A')
            ++depth_.onBoard;  // the CAPTURES panel's title
    }
    Keyboard& keyboard_;
    const Screen& screen_;
    Depth& depth_;
};

// What was wrong with the files after a run, or empty.
std::string checkFiles(const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after) {
    std::string faults;
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (was != before.end() && was->second == bytes)
            continue;  // untouched: damaged files may stay as damaged as they came
        if (name == IndexFileName) {
            // A damaged index (cut inside a record, or longer than its slots) may be written
            // into where it is; else it holds whole records, 14 at most.
            const bool inPlace = was != before.end() && was->second.size() == bytes.size();
            if (!inPlace && (bytes.size() % IndexRecordLength != 0 ||
                             bytes.size() > IndexRecordLength * UserSlots))
                faults += name + " is " + std::to_string(bytes.size()) + " bytes; ";
        } else if (name.size() > 4 && name.substr(name.size() - 4) == ".GAM") {
            // A game recorded over a file left in a free slot cuts it to nothing first: a
            // game file the program wrote holds whole records, and nothing after its end.
            if (bytes.size() % MoveRecordLength != 0)
                faults += name + " is " + std::to_string(bytes.size()) + " bytes; ";
            for (std::size_t at = 0; at + MoveRecordLength < bytes.size(); at += MoveRecordLength) {
                if (bytes[at] == '9') {
                    faults += name + " holds records after its end record; ";
                    break;
                }
            }
        } else {
            faults += "a file " + name + " was left; ";
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0)
            faults += name + " is gone; ";
    }
    return faults;
}

struct RunOutcome {
    int status = -1;
    Depth depth;
    int gamesRecorded = 0;  // user game files the run wrote
    int gamesEnded = 0;     // of them, ended with "9"
};

// Counts the user game files a run wrote, and those it ended.
void countRecordings(const std::map<std::string, std::string>& before,
                     const std::map<std::string, std::string>& after, RunOutcome& outcome) {
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (name.rfind("UGAME", 0) != 0 || (was != before.end() && was->second == bytes))
            continue;
        ++outcome.gamesRecorded;
        if (bytes.find("99   \r\n") != std::string::npos)
            ++outcome.gamesEnded;
    }
}

RunOutcome runMonkey(Start start, std::uint32_t seed) {
    std::mt19937 random(seed);
    TempDir games;
    TempDir out;
    prepare(start, games.path(), random);
    const auto before = folderFiles(games.path());
    const std::string keys = randomKeys(random, 300 + static_cast<int>(random() % 900));

    RunOutcome outcome;
    const ProgramEntry entry = [&outcome](Services& services) {
        CountingKeyboard keyboard(services.keyboard, services.screen, outcome.depth);
        Services counted{services.screen, keyboard, services.tones, services.files};
        runKifuban(counted);
    };
    const std::string dir = games.path().string();
    const std::string outDir = out.path().string();
    const std::vector<std::string_view> args{"--dir", dir, "--out", outDir, "--keys", keys};
    std::ostringstream err;
    outcome.status = headless::runHeadless(args, err, entry);
    const auto after = folderFiles(games.path());
    const std::string faults = checkFiles(before, after);
    countRecordings(before, after, outcome);
    // A replayed seed leaves its last picture, its key script and its files for a look.
    if (const char* keep = std::getenv("KIFUBAN_MONKEY_OUT"); keep != nullptr && *keep != '\0') {
        fs::create_directories(keep);
        fs::copy(out.path(), keep,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(games.path(), fs::path(keep) / "games",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(fs::path(keep) / "keys.txt") << keys;
    }
    const bool statusOk =
        outcome.status == headless::ExitEnded || outcome.status == headless::ExitKeysExhausted;
    EXPECT_TRUE(statusOk && faults.empty())
        << "monkey seed " << seed << ": exit status " << outcome.status << ", " << err.str()
        << faults << "\n  replay: KIFUBAN_MONKEY_SEED=" << seed
        << " kifuban-tests --gtest_filter='KeyMonkey.*'";
    return outcome;
}

std::optional<std::uint32_t> seedToReplay() {
    const char* text = std::getenv("KIFUBAN_MONKEY_SEED");
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// Runs seeds base+0, base+1, ... until the program has read `keys` keys; each test owns the
// seeds from its base to base + 99999.
void monkeyAround(Start start, std::uint32_t base, long keys, bool reachesBoard = true) {
    if (const auto seed = seedToReplay()) {
        if (*seed / 100000 * 100000 != base)
            GTEST_SKIP() << "seed " << *seed << " belongs to another start";
        runMonkey(start, *seed);
        return;
    }
    long read = 0;
    int runs = 0;
    long onBoard = 0;
    int recorded = 0;
    int ended = 0;
    for (std::uint32_t seed = base; read < keys && runs < 100000 && !::testing::Test::HasFailure();
         ++seed, ++runs) {
        const RunOutcome outcome = runMonkey(start, seed);
        read += outcome.depth.keys;
        onBoard += outcome.depth.onBoard;
        recorded += outcome.gamesRecorded;
        ended += outcome.gamesEnded;
    }
    // A monkey that stops at the first screens tests nothing beyond them.
    EXPECT_GE(read, keys) << "only " << read << " keys read in " << runs << " runs";
    if (reachesBoard) {
        EXPECT_GT(onBoard, read / 10)
            << "only " << onBoard << " of " << read << " keys read on the board screen";
    }
    ::testing::Test::RecordProperty("keys_on_board", std::to_string(onBoard));
    ::testing::Test::RecordProperty("games_recorded", std::to_string(recorded));
    ::testing::Test::RecordProperty("games_ended", std::to_string(ended));
    ::testing::Test::RecordProperty("keys_read", std::to_string(read));
    ::testing::Test::RecordProperty("runs", std::to_string(runs));
}

// About 10^5 keys read per run of the suite, spread over the starts; KIFUBAN_MONKEY_KEYS=N
// asks for N keys per start instead, for a longer campaign.
long keysPerStart() {
    const char* text = std::getenv("KIFUBAN_MONKEY_KEYS");
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : 16000;
}

TEST(KeyMonkey, FromAFreshFolder) {
    monkeyAround(Start::Fresh, 100000, keysPerStart(), false);
}
TEST(KeyMonkey, WithStoredAndUserGames) {
    monkeyAround(Start::StoredAndUser, 200000, keysPerStart());
}
TEST(KeyMonkey, WithATruncatedIndex) {
    monkeyAround(Start::TruncatedIndex, 300000, keysPerStart());
}
TEST(KeyMonkey, WithGarbageIndexAndGameFiles) {
    monkeyAround(Start::GarbageFiles, 400000, keysPerStart());
}
TEST(KeyMonkey, WithFoldersNamedLikeGameFiles) {
    monkeyAround(Start::FoldersAsFiles, 500000, keysPerStart());
}
TEST(KeyMonkey, WithAFullIndexAndMissingGames) {
    monkeyAround(Start::FullIndex, 600000, keysPerStart());
}
TEST(KeyMonkey, WithALongIndexAndEmptyAndEndlessGames) {
    monkeyAround(Start::OddSizes, 700000, keysPerStart());
}

}  // namespace
}  // namespace kifuban
