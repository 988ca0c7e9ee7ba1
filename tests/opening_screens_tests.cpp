// The notice, glossary and title screens, seen through the headless runner's snapshots: the
// contact lines, the double-width cells of 40 columns and keys typed ahead (what each screen
// shows, cell by cell, the session goldens keep).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colours.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using test_support::runHeadless;
using test_support::RunResult;
using test_support::Snapshot;
using test_support::TempDir;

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
