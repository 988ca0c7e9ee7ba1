// The notice, glossary and title screens, seen through the headless runner's snapshots.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/colours.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using test_support::runHeadless;
using test_support::RunResult;
using test_support::SnapCell;
using test_support::Snapshot;
using test_support::TempDir;

int columnsOf(const Snapshot& snap) {
    return static_cast<int>(snap.cells.at(0).size());
}

// The characters of a row from column, length cells long.
std::string textAt(const Snapshot& snap, int row, int column, int length) {
    return snap.text(row, column, length);
}

// Every screen in one run: a snapshot before each dismissing key, and the main menu after.
class OpeningScreens : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const TempDir games;
        session_ = new RunResult(
            runHeadless("<SNAP:notice>a<SNAP:glossary>b<SNAP:title>c<SNAP:menu>", games.path()));
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    static RunResult* session_;
};
RunResult* OpeningScreens::session_ = nullptr;

bool isBlank(const SnapCell& cell) {
    return cell.code == ' ' || cell.code == 0;
}

// The first and last non-blank column of a row, or {0, 0} for an empty row.
std::pair<int, int> inkedSpan(const Snapshot& snap, int row) {
    int first = 0, last = 0;
    for (int c = 1; c <= columnsOf(snap); ++c) {
        if (isBlank(snap.cell(row, c)))
            continue;
        if (first == 0)
            first = c;
        last = c;
    }
    return {first, last};
}

TEST_F(OpeningScreens, NoticeFillsItsRowsInTheirColours) {
    const Snapshot snap = session_->snapshot("notice");
    ASSERT_EQ(snap.mode, "text80");

    // Each band of rows starts at its column and ends by its last column; row 20 holds a
    // green line and, from column 61, the first contact line.
    struct Band {
        int firstRow, lastRow, column, lastColumn, colour;
    };
    const Band bands[] = {{1, 4, 5, 79, Green},
                          {6, 15, 5, 79, Green},
                          {17, 18, 5, 79, Cyan},
                          {20, 20, 5, 60, Green},
                          {20, 23, 61, 79, LightBlue}};
    for (const Band& band : bands) {
        for (int row = band.firstRow; row <= band.lastRow; ++row) {
            int first = 0;
            for (int c = band.column; c <= band.lastColumn; ++c) {
                const auto& cell = snap.cell(row, c);
                if (isBlank(cell))
                    continue;
                if (first == 0)
                    first = c;
                const bool isNot = row == 2 && c >= 21 && c <= 23;
                EXPECT_EQ(cell.fg, isNot ? Cyan : band.colour) << "row " << row << " column " << c;
                EXPECT_EQ(cell.bg, Black);
                EXPECT_FALSE(cell.blink);
            }
            EXPECT_EQ(first, band.column) << "row " << row;
        }
    }
    EXPECT_EQ(textAt(snap, 2, 21, 3), "NOT");
    for (int row = 1; row <= 25; ++row) {
        const auto [first, last] = inkedSpan(snap, row);
        // Below row 20 only the contact lines are left, from column 61.
        EXPECT_TRUE(first == 0 || (row <= 20 ? first == 5 : first == 61)) << "row " << row;
        EXPECT_LE(last, 79) << "row " << row;
    }

    for (int row : {5, 16, 19, 24, 25})
        EXPECT_EQ(inkedSpan(snap, row).first, 0) << "row " << row;
}

TEST_F(OpeningScreens, NoticeContactLinesPointToTheProject) {
    const Snapshot snap = session_->snapshot("notice");
    std::string contacts;
    for (int row = 20; row <= 23; ++row)
        contacts += textAt(snap, row, 61, 19) + "\n";
    EXPECT_NE(contacts.find("kifuban"), std::string::npos) << contacts;
    EXPECT_NE(contacts.find("README"), std::string::npos) << contacts;
    EXPECT_NE(contacts.find("issue tracker"), std::string::npos) << contacts;
    // No address or telephone number: the contact lines carry no digits.
    EXPECT_EQ(contacts.find_first_of("0123456789@"), std::string::npos) << contacts;
}

enum class Dir { Across, Down, DownRight, DownLeft };

struct Term {
    const char* word;
    int row, column;
    Dir dir;
    int colour;  // with 16 added for a blinking term
};

const Term glossary[] = {
    {"Kiru", 1, 23, Dir::Across, 1},      {"Shicho", 2, 2, Dir::DownRight, 14},
    {"Miai", 1, 33, Dir::Down, 2},        {"Wataru", 2, 7, Dir::Across, 2},
    {"Joseki", 1, 17, Dir::DownLeft, 3},  {"Tesuji", 5, 18, Dir::Across, 12},
    {"Sente", 4, 28, Dir::DownRight, 30}, {"Kuroi", 5, 36, Dir::Across, 8},
    {"Aji", 7, 2, Dir::Down, 25},         {"Atari", 9, 10, Dir::Across, 5},
    {"Nobiru", 8, 22, Dir::Down, 2},      {"Shiroi", 10, 26, Dir::Across, 15},
    {"Seki", 10, 18, Dir::DownLeft, 4},   {"Hane", 8, 39, Dir::DownLeft, 3},
    {"Omoi", 11, 7, Dir::DownRight, 11},  {"Ko", 12, 1, Dir::Across, 8},
    {"Dame", 14, 4, Dir::DownLeft, 6},    {"Karui", 16, 14, Dir::Across, 29},
    {"Iki", 14, 38, Dir::Across, 20},     {"Kikashi", 13, 32, Dir::DownRight, 14},
    {"Sabaki", 15, 27, Dir::DownLeft, 9}, {"Gote", 18, 9, Dir::DownRight, 2},
    {"SanSan", 18, 5, Dir::Down, 3},      {"Shinda", 23, 9, Dir::Across, 12},
    {"Nozoku", 18, 18, Dir::Down, 14},    {"Semiai", 19, 29, Dir::Across, 10},
    {"Me", 22, 33, Dir::Down, 31},        {"Jigo", 22, 37, Dir::Across, 6},
    {"Komi", 20, 26, Dir::DownRight, 5},
};

TEST_F(OpeningScreens, GlossaryPlacesEveryTermLetterByLetter) {
    const Snapshot snap = session_->snapshot("glossary");
    ASSERT_EQ(snap.mode, "text40");
    ASSERT_EQ(columnsOf(snap), 40);

    std::set<std::pair<int, int>> termCells;
    for (const Term& term : glossary) {
        int row = term.row, column = term.column;
        for (const char* letter = term.word; *letter != '\0'; ++letter) {
            const auto& cell = snap.cell(row, column);
            EXPECT_EQ(cell.code, *letter) << term.word << " at " << row << ", " << column;
            EXPECT_EQ(cell.fg, term.colour & 15) << term.word;
            EXPECT_EQ(cell.blink, term.colour >= 16) << term.word;
            EXPECT_EQ(cell.bg, Black) << term.word;
            EXPECT_TRUE(termCells.emplace(row, column).second) << term.word << " shares a cell";
            if (term.dir == Dir::Across) {
                ++column;
            } else {
                ++row;
                if (term.dir == Dir::DownRight)
                    ++column;
                if (term.dir == Dir::DownLeft)
                    --column;
            }
        }
    }
    // Nothing else is on the screen.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            if (termCells.count({row, column}) == 0) {
                EXPECT_TRUE(isBlank(snap.cell(row, column))) << row << ", " << column;
            }
        }
    }
}

TEST_F(OpeningScreens, TitleShowsGoInBlocksInsideABlinkingDottedFrame) {
    const Snapshot snap = session_->snapshot("title");
    ASSERT_EQ(snap.mode, "text40");

    struct Rect {
        int top, bottom, left, right;
    };
    const Rect blocks[] = {{6, 8, 7, 18},    {6, 8, 23, 34},   {9, 15, 7, 9},
                           {12, 13, 13, 18}, {14, 15, 16, 18}, {9, 15, 23, 25},
                           {9, 15, 32, 34},  {16, 18, 7, 18},  {16, 18, 23, 34}};
    auto inBlock = [&](int row, int column) {
        for (const Rect& r : blocks) {
            if (row >= r.top && row <= r.bottom && column >= r.left && column <= r.right)
                return true;
        }
        return false;
    };
    auto onFrame = [](int row, int column) {
        const bool bar = (row == 3 || row == 21) && column >= 2 && column <= 39;
        const bool side = row >= 4 && row <= 20 && (column == 2 || column == 39);
        return bar || side;
    };
    const std::string tagLine = "The GREATEST game in the world";
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            const auto& cell = snap.cell(row, column);
            const std::string where = std::to_string(row) + ", " + std::to_string(column);
            if (inBlock(row, column)) {
                EXPECT_EQ(cell.code, 219) << where;
                EXPECT_EQ(cell.fg, Green) << where;
                EXPECT_FALSE(cell.blink) << where;
            } else if (onFrame(row, column)) {
                EXPECT_EQ(cell.code, 249) << where;
                EXPECT_EQ(cell.fg, Magenta) << where;
                EXPECT_TRUE(cell.blink) << where;
            } else if (row == 1 && column >= 14 && column < 29) {
                EXPECT_EQ(cell.code, static_cast<unsigned char>("In other words,"[column - 14]));
                EXPECT_EQ(cell.fg, LightBlue) << where;
                EXPECT_FALSE(cell.blink) << where;
            } else if (row == 23 && column >= 5 && column <= 35) {
                const char expected =
                    column == 35 ? '!' : tagLine[static_cast<std::size_t>(column - 5)];
                EXPECT_EQ(cell.code, static_cast<unsigned char>(expected)) << where;
                EXPECT_EQ(cell.fg, LightBlue) << where;
                EXPECT_FALSE(cell.blink) << where;
            } else {
                EXPECT_TRUE(isBlank(cell)) << where;
            }
        }
    }
}

TEST_F(OpeningScreens, FortyColumnPicturesHaveDoubleWidthCells) {
    // Title: the block at row 6, column 7 covers x 96-111 in 40 columns; the cell to its
    // left (column 6, x 80-95) stays black.
    const Picture title = session_->picture("title");
    for (int x = 96; x < 112; ++x)
        EXPECT_EQ(title.at(x, 5 * 14 + 7), Green) << x;
    for (int x = 80; x < 96; ++x)
        EXPECT_EQ(title.at(x, 5 * 14 + 7), Black) << x;
    // Glossary: the "K" of Kiru (row 1, column 23) inks only the pixels of x 352-367, blue.
    const Picture glossaryPicture = session_->picture("glossary");
    int blue = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 336; x < 368; ++x) {
            const int colour = glossaryPicture.at(x, y);
            if (colour == Blue) {
                ++blue;
                EXPECT_TRUE(x >= 352 && x < 368) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(blue, 10);
}

TEST_F(OpeningScreens, MainMenuFollowsInEightyColumns) {
    const Snapshot snap = session_->snapshot("menu");
    EXPECT_EQ(snap.mode, "text80");
    EXPECT_EQ(textAt(snap, 5, 26, 26), " You may choose one of    ");
}

TEST_F(OpeningScreens, EachScreenIsFollowedByAcceptCue) {
    const auto tones = session_->tones();
    ASSERT_EQ(tones.size(), 9u);
    for (std::size_t i = 0; i < tones.size(); i += 3) {
        EXPECT_EQ(tones[i].frequency_hz, 570);
        EXPECT_EQ(tones[i + 1].frequency_hz, 615);
        EXPECT_EQ(tones[i + 2].frequency_hz, 32000);
    }
}

// Keys typed ahead are not lost between screens, and every kind of key counts as one.
struct TypeAheadCase {
    const char* name;
    const char* keys;
    const char* expectedMode;
    int row, column;  // where the expected screen shows expectedText
    const char* expectedText;
};

class OpeningTypeAhead : public ::testing::TestWithParam<TypeAheadCase> {};

TEST_P(OpeningTypeAhead, KeysPassFromScreenToScreen) {
    const TypeAheadCase& c = GetParam();
    const TempDir games;
    const RunResult run = runHeadless(std::string(c.keys) + "<SNAP:after>", games.path());
    ASSERT_TRUE(run.hasSnapshot("after")) << run.stderrText;
    const Snapshot snap = run.snapshot("after");
    EXPECT_EQ(snap.mode, c.expectedMode);
    const std::string expected = c.expectedText;
    EXPECT_EQ(textAt(snap, c.row, c.column, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OpeningTypeAhead,
    ::testing::Values(
        TypeAheadCase{"OneKeyShowsGlossary", "<ENTER>", "text40", 1, 23, "Kiru"},
        // Two quick keys on the notice screen dismiss the glossary as well.
        TypeAheadCase{"TwoQuickKeys", "<SNAP:notice>ab", "text40", 1, 14, "In other words,"},
        TypeAheadCase{"EscAndArrowAreKeys", "<ESC><UP>", "text40", 1, 14, "In other words,"},
        TypeAheadCase{"ThreeKeysReachTheMenu", "<ESC><UP><F1>", "text80", 5, 26,
                      " You may choose one of    "}),
    [](const ::testing::TestParamInfo<TypeAheadCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace kifuban
