// The main menu: keys that change nothing, the cue of each key, and the menu drawn afresh
// (what it shows, cell by cell, the session goldens in tests/sessions keep).
// The menu runs in-process on the headless services, so the opening screens before it do
// not matter here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frame/texts.h"
#include "platform/stop.h"
#include "recorder/recorder.h"
#include "replay/game_menus.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_names.h"

namespace kifuban {
namespace {

// Runs MainMenu on scripted keys and judges it by what it leaves behind: snapshots of the screen
// as json and png, and the log of tones with their start times. These three functions are handed
// to the menu for its choices, and the same set serves each in-process run. Such a run ends by
// exception, when the script is used up or the program ends, and its output is read afterwards.
// The last tests go through the whole program with a games folder instead, and compare its menu
// with the in-process one or with its own first menu.
const MainMenuChoices TheChoices{ProGameMenu, UserGameMenu, RecordNewGame};

using test_support::HeadlessProgram;
using test_support::readFile;
using test_support::ToneLine;

// Runs the main menu until the keys run out or the program ends.
void runMenu(HeadlessProgram& run) {
    // Both exceptions are ordinary ends of a run, so they are swallowed; the snapshots and tones
    // stay with run for the caller to read. Anything else goes on to the test and fails it.
    try {
        MainMenu(run.program(), TheChoices);
    } catch (const InputExhausted&) {
    } catch (const ProgramEnd&) {
    }
}

TEST(MainMenuScreen, IsDrawnFromScratchWhateverTheDisplayWasLeftIn) {
    HeadlessProgram clean("<SNAP:menu>");
    runMenu(clean);
    // 40 stands for 40-column text with colours and cursor set, 0 for the graphics screen. The
    // menu has to set mode, colours and cursor itself, or one of these would show through.
    for (const int leftIn : {40, 0}) {
        HeadlessProgram run("<SNAP:menu>");
        Screen& screen = run.screen();
        if (leftIn == 40) {
            screen.setTextMode(40);
            screen.setColour(12 + 16, 5);
            screen.locate(24, 1);
            screen.printText("left over from another screen");
            screen.showCursor(true);
        } else {
            screen.setGraphicsMode();
            // Fills the whole 640 x 350 picture, so a pixel that the menu does not draw again
            // differs in the png.
            screen.filledBox(0, 0, 639, 349, 12);
            screen.locate(25, 1);
            screen.printText("board");
        }
        runMenu(run);
        EXPECT_EQ(readFile(run.outDir() / "menu.json"), readFile(clean.outDir() / "menu.json"))
            << leftIn;
        EXPECT_EQ(readFile(run.outDir() / "menu.png"), readFile(clean.outDir() / "menu.png"))
            << leftIn;
    }
}

TEST(MainMenuScreen, BorderFrameHelperDrawsTheFrameInOneColour) {
    Screen screen;
    drawBorderFrame(screen, 12);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The bars cover rows 1 and 23; the sides are two columns wide, at 1-2 and 78-79, in
            // rows 2 to 22. Column 80 and rows 24 and 25 stay blank.
            const bool bar = (row == 1 || row == 23) && column <= 79;
            const bool side =
                row >= 2 && row <= 22 && (column <= 2 || column == 78 || column == 79);
            const TextCell& cell = screen.cell(row, column);
            if (bar || side) {
                EXPECT_EQ(cell.code, 219) << row << "," << column;
                EXPECT_EQ(cell.fg, 12) << row << "," << column;
                EXPECT_FALSE(cell.blink) << row << "," << column;
            } else {
                EXPECT_EQ(cell.code, ' ') << row << "," << column;
            }
        }
    }
    // The colours stay set, the background too (taken modulo 8), for whatever prints next.
    EXPECT_EQ(screen.foreground(), 12);
    EXPECT_EQ(screen.background(), 12 % 8);
}

// Other screens compare with these constants, so their values are pinned here once.
TEST(ConstantTexts, HoldTheirCharactersBlanksIncluded) {
    EXPECT_EQ(std::string(PromptEscExit), " Press ESC to exit this function ");
    // 31 characters of text and a blank at each end; a lost blank would show here.
    EXPECT_EQ(std::string(PromptEscExit).size(), 33u);
    EXPECT_EQ(std::string(PromptAnyKey), " Press any key to continue ");
    EXPECT_EQ(std::string(PromptAnyKey).size(), 27u);
    EXPECT_EQ(EscChar, 27);
    EXPECT_EQ(CrChar, 13);
    EXPECT_EQ(LfChar, 10);
    struct Glyph {
        const char* text;
        int code;
    };
    for (const Glyph g : {Glyph{BoxGlyphs::TopLeft, 218}, Glyph{BoxGlyphs::TopRight, 191},
                          Glyph{BoxGlyphs::BottomLeft, 192}, Glyph{BoxGlyphs::BottomRight, 217},
                          Glyph{BoxGlyphs::Vertical, 179}}) {
        ASSERT_EQ(std::string(g.text).size(), 1u) << g.code;
        // Without the cast, 218 would read as -38 where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(g.text[0]), g.code);
    }
}

// Keys the menu refuses leave every cell and pixel as it was.
class RefusedKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedKeys, LeaveTheScreenUnchangedAndBuzz) {
    HeadlessProgram run(std::string("<SNAP:before>") + GetParam() + "<SNAP:after>");
    runMenu(run);
    EXPECT_EQ(readFile(run.outDir() / "after.json"), readFile(run.outDir() / "before.json"));
    EXPECT_EQ(readFile(run.outDir() / "after.png"), readFile(run.outDir() / "before.png"));
    const std::vector<ToneLine> tones = run.toneLines();
    // One refusal gives three tones and no more; taking the snapshots sounds nothing.
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0].frequency_hz, 100);
    EXPECT_EQ(tones[1].frequency_hz, 37);
    EXPECT_EQ(tones[2].frequency_hz, 7000);
}

// 1, 2, 3 and ESC are not in the table since the menu acts on them. The last entry is é in UTF-8,
// a character outside ASCII.
INSTANTIATE_TEST_SUITE_P(Table, RefusedKeys,
                         ::testing::Values("x", "X", "0", "4", "9", " ", "<ENTER>", "<TAB>", "<BS>",
                                           "<UP>", "<DOWN>", "<LEFT>", "<RIGHT>", "<F1>", "<F10>",
                                           "<HOME>", "<DEL>", "<LT>", "\xC3\xA9"),
                         test_support::TextParamName());

TEST(MainMenuKeys, ARefusedKeyBuzzesFor112Then176Then1Units) {
    HeadlessProgram run("q");
    runMenu(run);
    const std::vector<ToneLine> t = run.toneLines();
    ASSERT_EQ(t.size(), 3u);
    // Pairs of frequency and length in units; toneUnits turns the logged milliseconds into units.
    const double expected[3][2] = {{100, 112}, {37, 176}, {7000, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].frequency_hz, expected[i][0]);
        EXPECT_EQ(test_support::toneUnits(t[i].duration_ms), expected[i][1]);
    }
}

TEST(MainMenuKeys, TwoRefusedKeysTypedAheadDoNotOverlap) {
    HeadlessProgram run("qq");
    runMenu(run);
    const std::vector<ToneLine> t = run.toneLines();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[3].frequency_hz, 100);
    // The first buzz lasts 112 + 176 + 1 = 289 units, so the second begins just as it ends.
    EXPECT_EQ(test_support::toneUnits(t[3].start_ms - t[0].start_ms), 289);
}

struct ChoiceCase {
    const char* keys;
    std::vector<double> frequencies;  // the cue that must sound first
};

class MenuChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoices, PlayTheirCue) {
    HeadlessProgram run(GetParam().keys);
    runMenu(run);
    const std::vector<ToneLine> t = run.toneLines();
    const std::vector<double>& want = GetParam().frequencies;
    // At least, not exactly: the chosen function goes on after the cue and may sound tones of its
    // own.
    ASSERT_GE(t.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(t[i].frequency_hz, want[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Table, MenuChoices,
                         ::testing::Values(ChoiceCase{"1", {570, 615, 32000}},
                                           ChoiceCase{"2", {570, 615, 32000}},
                                           ChoiceCase{"3", {570, 615, 32000}},
                                           ChoiceCase{"<ESC>", {200, 5000, 1000, 2100, 5000}}),
                         [](const auto& param) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so the brackets around a key name cannot stay.
                             return test_support::nameOfText(param.param.keys);
                         });

TEST(MainMenuKeys, EscClacksWithItsPauseAndLeavesTheMenu) {
    HeadlessProgram run("<ESC>");
    // Stays false if MainMenu simply returns; runMenu does not tell how the run ended, so the
    // calls are repeated here.
    bool ended = false;
    try {
        MainMenu(run.program(), TheChoices);
    } catch (const ProgramEnd&) {
        ended = true;
    } catch (const InputExhausted&) {
        ended = true;  // a closing screen that waits for its own key
    }
    EXPECT_TRUE(ended);
    const std::vector<ToneLine> t = run.toneLines();
    ASSERT_GE(t.size(), 5u);
    // Measured from the start of the first tone to the start of the third, so the time of the
    // first two tones counts along with any pause between. These are milliseconds, not whole
    // units, hence the tolerance.
    EXPECT_NEAR(t[2].start_ms - t[0].start_ms, 82.388, 0.01);
}

TEST(MainMenuThroughStartUp, TheWholeProgramShowsTheSameMenuAndRefusesAlike) {
    test_support::TempDir games;
    const test_support::RunResult run = test_support::runHeadless(
        test_support::keysToMainMenu() + "<SNAP:menu>x<F3><SNAP:refused><ESC>", games.path());
    HeadlessProgram alone("<SNAP:menu>");
    runMenu(alone);
    ASSERT_TRUE(run.hasSnapshot("menu")) << run.stderrText;
    EXPECT_EQ(readFile(run.outDir / "menu.json"), readFile(alone.outDir() / "menu.json"));
    EXPECT_EQ(readFile(run.outDir / "menu.png"), readFile(alone.outDir() / "menu.png"));
    EXPECT_EQ(readFile(run.outDir / "refused.json"), readFile(run.outDir / "menu.json"));
    // Two buzzes, the second 289 units after the first, then the clack of ESC.
    const std::vector<ToneLine> t = run.tones();
    std::vector<ToneLine> buzzes;
    for (const ToneLine& line : t) {
        // A buzz starts with the tone at 100, so this picks one line for each buzz and passes over
        // its later tones and the other sounds of the whole program.
        if (line.frequency_hz == 100)
            buzzes.push_back(line);
    }
    ASSERT_EQ(buzzes.size(), 2u);
    EXPECT_EQ(test_support::toneUnits(buzzes[1].start_ms - buzzes[0].start_ms), 289);
    // The clack of ESC begins with the tone at 200. The end iterator is ruled out before the
    // result is used.
    const auto knock = std::find_if(t.begin(), t.end(),
                                    [](const ToneLine& line) { return line.frequency_hz == 200; });
    ASSERT_NE(knock, t.end());
    EXPECT_GT(knock->start_ms, buzzes[1].start_ms);
}

// Each function of the menu, entered and left through the whole program: whatever display it
// leaves behind, the menu that follows is the menu of start-up, cell for cell and pixel for
// pixel.
struct ReturnCase {
    const char* name;
    const char* into;        // keys from the main menu into the function
    const char* insideMode;  // the display the function shows before it is left
    const char* out;         // keys that leave it again
};

class MenuAfterAFunction : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(MenuAfterAFunction, IsDrawnAgainInFull) {
    const ReturnCase& c = GetParam();
    test_support::TempDir games;
    // Puts one game in the folder for the keys 11 to open. No user game is written, so the keys 21
    // ask for one that is missing.
    games.write("PGAME1.GAM", std::string("B0404\r\nW1616\r\n9    \r\n"));
    const test_support::RunResult run =
        test_support::runHeadless(test_support::keysToMainMenu() + "<SNAP:menu>" + c.into +
                                      "<SNAP:inside>" + c.out + "<SNAP:back>",
                                  games.path());
    ASSERT_TRUE(run.hasSnapshot("back")) << run.stderrText;
    // Without this check a key that the menu refused would leave the screen as it was and the test
    // would still pass; the graphics mode shows that the function was really entered.
    EXPECT_EQ(run.snapshot("inside").mode, c.insideMode);
    EXPECT_EQ(readFile(run.outDir / "back.json"), readFile(run.outDir / "menu.json"));
    EXPECT_EQ(readFile(run.outDir / "back.png"), readFile(run.outDir / "menu.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuAfterAFunction,
    ::testing::Values(ReturnCase{"Catalogue", "1", "text80", "<ESC>"},
                      ReturnCase{"ReplayOnTheBoard", "11+", "graphics", "<ESC><ESC>"},
                      ReturnCase{"ResultPanel", "11++", "graphics", "<ESC><ESC>"},
                      ReturnCase{"UserGames", "2", "text80", "<ESC>"},
                      ReturnCase{"MissingUserGame", "21", "text80", "x<ESC>"},
                      ReturnCase{"RecordNewGameCancelled", "3", "text80",
                                 "<ENTER><ENTER><ENTER><ENTER>0<ENTER><ESC>"},
                      ReturnCase{"RecordNewGameEnded", "3<ENTER><ENTER><ENTER><ENTER>2<ENTER>xyz",
                                 "graphics", "<ENTER>9"}),
    [](const ::testing::TestParamInfo<ReturnCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace kifuban
