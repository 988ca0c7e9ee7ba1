// The closing screen: the face and its texts, the wink and the tongue, and the keys that end
// the program.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frame/screens.h"
#include "platform/colours.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/screen.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

using test_support::runHeadless;
using test_support::RunResult;
using test_support::TempDir;
using test_support::ToneLine;

// Pixels where two pictures differ, as "(x, y)" for failure messages (at most 10).
std::string differingPixels(const Picture& a, const Picture& b) {
    std::string out;
    int shown = 0;
    for (int y = 0; y < ScreenHeight && shown < 10; ++y) {
        for (int x = 0; x < ScreenWidth && shown < 10; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
                ++shown;
            }
        }
    }
    return out;
}

// The headless tone player, keeping a copy of the screen at every pause so that the
// animation can be looked at while it holds still.
class WatchingTones : public ToneGenerator {
  public:
    // One pause: the clock when it began, its length, and a copy of the picture that stays as it
    // was while the screen is drawn on further.
    struct Held {
        double at_ms;
        double seconds;
        Picture picture;
    };

    explicit WatchingTones(const Screen& screen) : inner(&log), screen_(screen) {}

    void tone(double frequency_hz, double duration_ticks) override {
        inner.tone(frequency_hz, duration_ticks);
    }
    void tune(std::string_view command) override { inner.tune(command); }
    // The record is made before the pause is passed on, so at_ms is the start of the pause and not
    // its end. The picture is the one that stands on the screen for the whole pause.
    void delay(double seconds) override {
        held.push_back({inner.now_ms(), seconds, screen_.picture()});
        inner.delay(seconds);
    }
    std::string timeOfDay() override { return inner.timeOfDay(); }
    void playOut() override { inner.playOut(); }

    // Reads the log back as triples of start, frequency and duration. Reading stops at the first
    // triple that cannot be read in full, which is normally the end of the log.
    std::vector<ToneLine> logged() const {
        std::vector<ToneLine> tones;
        std::istringstream in(log.str());
        ToneLine t{};
        while (in >> t.start_ms >> t.frequency_hz >> t.duration_ms)
            tones.push_back(t);
        return tones;
    }
    // The pauses of the wink (0.19 s), leaving out those of the cues.
    std::vector<const Held*> winks() const {
        // The pointers lead into `held`, so they hold only until another pause is recorded; the
        // tests ask for them once the run is over.
        std::vector<const Held*> out;
        for (const Held& h : held) {
            // Exact comparison of doubles works here because the length is stored just as it was
            // passed in, with no arithmetic. The raspberry's pauses, a little over 0.192 s, are
            // left out by it.
            if (h.seconds == 0.19)
                out.push_back(&h);
        }
        return out;
    }

    // Declared before `inner`, which is given its address, so that the stream is built first and
    // destroyed last.
    std::ostringstream log;
    headless::HeadlessTones inner;
    std::vector<Held> held;

  private:
    // Only a reference: the screen must outlive this object, which ClosingRun ensures by declaring
    // its screen before its tones.
    const Screen& screen_;
};

// The closing screen entered directly, with keys; it ends either by ending the program or by
// waiting for a key the script does not have.
struct ClosingRun {
    // Plays the entire screen inside the constructor, so a finished object is ready to be
    // examined. The keyboard gets the inner tone player and not the watching one, so a pause made
    // through it would not appear among the held pictures.
    explicit ClosingRun(const std::string& keys)
        : tones(screen),
          keyboard(headless::parseKeyScript(keys), screen, tones.inner, scratch.path()) {
        Program program{screen, keyboard, tones, files};
        // Gives the closing screen an open file to close; the state of file number 1 is read again
        // after the run, whichever way it ended.
        files.openRecordFile(1, (scratch.path() / "UFILE.GAM").string(), 49);
        try {
            ClosingScreen(program);
        } catch (const ProgramEnd&) {
            ended = true;
        } catch (const InputExhausted&) {
            // The screen asked for a key after the script's last one, so the picture is left as it
            // stood at that wait. With an empty script this is the moment right after the arrival
            // animation.
            ended = false;
        }
        fileLeftOpen = files.isOpen(1);
    }

    // Members are built in the order they are declared here. The keyboard needs the folder, the
    // screen and the tones, and the files need the folder, so these come before them.
    TempDir scratch;
    Screen screen;
    WatchingTones tones;
    headless::HeadlessKeyboard keyboard;
    RecordFiles files{scratch.path()};
    bool ended = false;
    bool fileLeftOpen = true;
};

// All four edges belong to the rectangle, so {190, 13, 470, 217} is 281 pixels wide, not 280.
struct Rect {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Pixels of colour outside every one of the given rectangles, for failure messages.
std::string strayPixels(const Picture& picture, int colour, std::initializer_list<Rect> allowed) {
    // Every stray pixel is counted but only the first five are listed. With none the result is the
    // empty string, so a test compares with "" and a failure prints the places.
    std::string out;
    int count = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (picture.at(x, y) != colour)
                continue;
            bool inside = false;
            for (const Rect& r : allowed)
                inside = inside || r.contains(x, y);
            if (inside)
                continue;
            if (++count <= 5)
                out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
        }
    }
    return count == 0 ? "" : std::to_string(count) + " stray: " + out;
}

// The text cell rectangles of a run of characters on the graphics screen.
Rect cells(int row, int column, int length) {
    // Rows and columns count from 1 and a cell is 8 pixels wide and 14 high, with inclusive edges.
    // Row 23, column 15, length 5 gives left 8 x 14 = 112, top 14 x 22 = 308, right 8 x 19 - 1 =
    // 151 and bottom 14 x 23 - 1 = 321.
    return {8 * (column - 1), 14 * (row - 1), 8 * (column - 1 + length) - 1, 14 * row - 1};
}

// The characters of a snapshot row from column, length cells long.
std::string textAt(const test_support::Snapshot& snap, int row, int column, int length) {
    return snap.text(row, column, length);
}

// Areas where a colour may appear in the stray-pixel checks. The last two hold texts in white and
// light blue that stay on the screen throughout, so a search for remains of the eye in those
// colours has to leave them out.
const Rect RightEye{365, 57, 430, 93};
const Rect MouthArea{255, 175, 360, 230};
const Rect WhiteDots = cells(23, 15, 5);
const Rect Credit = cells(22, 69, 11);

struct FeaturePixel {
    const char* feature;
    int x, y;
    int colour;
};

// The picture left at the first wait for a key, so the eyes are closed again and there is no
// tongue. Many entries come in pairs on either side of an edge, which catches a shape that is one
// pixel too large or too small: with the centre at (330, 115), x = 470 is still face and 471 is
// not.
const FeaturePixel arrivalPixels[] = {
    // The face: a round yellow disc, its edge at radius 140 across and 102 up and down.
    {"face right edge", 470, 115, Yellow},
    {"beyond right edge", 471, 115, Black},
    {"face left edge", 190, 115, Yellow},
    {"beyond left edge", 189, 115, Black},
    {"face bottom", 330, 217, Yellow},
    {"below face", 330, 218, Black},
    {"fill start", 235, 145, Yellow},
    {"cheek", 440, 130, Yellow},
    // Hair: strands on even columns, gaps between them.
    {"left strand", 212, 30, Brown},
    {"left strand top", 212, 4, Brown},
    {"above hair", 212, 3, Black},
    {"below left strand", 212, 57, Black},
    {"gap between strands", 213, 30, Black},
    {"fringe strand", 330, 17, Brown},
    {"forehead arcs over the strand", 330, 18, Yellow},
    {"right strand", 450, 40, Brown},
    {"right of hair", 451, 40, Black},
    // Hairline and the yellow arcs under it.
    {"between strands above the head", 331, 12, Black},
    {"hairline", 331, 14, Brown},
    {"forehead arcs", 331, 21, Yellow},
    // Closed eyes: lids curving down, four pixels thick at the bottom.
    {"left lid top", 269, 80, DarkGrey},
    {"left lid bottom", 269, 83, DarkGrey},
    {"above left lid", 269, 79, Yellow},
    {"below left lid", 269, 84, Yellow},
    {"right lid top", 396, 80, DarkGrey},
    {"right lid bottom", 396, 83, DarkGrey},
    {"above right lid", 396, 79, Yellow},
    // Nose and mouth.
    {"nose top", 330, 127, DarkGrey},
    {"nose bottom", 330, 130, DarkGrey},
    {"below nose", 330, 131, Yellow},
    {"mouth top", 330, 188, DarkGrey},
    {"mouth bottom", 330, 191, DarkGrey},
    {"above mouth", 330, 187, Yellow},
    {"below mouth", 330, 192, Yellow},
    // The notice's three boxes.
    {"notice outer corner", 0, 286, Brown},
    {"notice outer far corner", 159, 328, Brown},
    {"notice middle corner", 1, 287, Brown},
    {"notice inner corner", 2, 288, Brown},
    {"notice inner far corner", 157, 326, Brown},
    {"notice top edge", 80, 286, Brown},
    {"inside notice boxes", 3, 289, Black},
    {"right of notice", 160, 300, Black},
    // The credits' three boxes and the lens below the credits.
    {"credits outer corner", 535, 261, Brown},
    {"credits outer far corner", 639, 328, Brown},
    {"credits inner corner", 537, 263, Brown},
    {"credits inner far corner", 637, 326, Brown},
    {"left of credits", 534, 261, Black},
    {"inside credits boxes", 538, 264, Black},
    {"lens top", 585, 310, Green},
    {"lens top inner", 585, 311, Green},
    {"lens bottom", 585, 321, Green},
    {"lens bottom inner", 585, 320, Green},
    {"inside lens", 585, 315, Black},
};

// One run without keys serves all tests of this suite. They share its screen and its recorded
// pauses, so they may read them but must not change them, or the result would depend on the order
// of the tests.
class ClosingArrival : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { run_ = new ClosingRun(""); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static ClosingRun* run_;
};
ClosingRun* ClosingArrival::run_ = nullptr;

TEST_F(ClosingArrival, DrawsEveryFeature) {
    ASSERT_FALSE(run_->ended);
    EXPECT_EQ(run_->screen.mode(), VideoMode::Graphics);
    const Picture& picture = run_->screen.picture();
    for (const FeaturePixel& p : arrivalPixels) {
        EXPECT_EQ(picture.at(p.x, p.y), p.colour) << p.feature << " at " << p.x << ", " << p.y;
    }
}

// The run stops at the first wait for a key, so the file must have been closed on arrival and not
// by the key that ends the program.
TEST_F(ClosingArrival, ClosesOpenFiles) {
    EXPECT_FALSE(run_->fileLeftOpen);
}

TEST_F(ClosingArrival, WinksOnceWithoutTheTongueAndClosesTheEyeAgain) {
    // The only pause of this length so far, recorded while the eye is open; the screen itself has
    // since moved on to the closed eye.
    const auto winks = run_->tones.winks();
    ASSERT_EQ(winks.size(), 1u);
    const Picture& open = winks[0]->picture;
    EXPECT_EQ(open.at(405, 80), White) << "white of the eye";
    EXPECT_EQ(open.at(396, 72), Black) << "pupil";
    EXPECT_EQ(open.at(386, 72), LightBlue) << "iris";
    // The same pixel is dark grey in the arrival table, where the lid is down, so opening the eye
    // has to paint over the lid completely.
    EXPECT_EQ(open.at(396, 80), LightBlue) << "the closed lid is gone";
    EXPECT_EQ(open.at(269, 83), DarkGrey) << "the other eye stays closed";
    EXPECT_EQ(open.at(330, 195), Yellow) << "no tongue";
    EXPECT_EQ(run_->tones.logged().size(), 0u) << "no sound before a key";

    // Once the eye has closed, nothing of the open eye is left.
    const Picture& now = run_->screen.picture();
    // White may remain only in the dots of the notice and light blue only in the credit line.
    // Light red, the tongue's colour, may not appear anywhere.
    EXPECT_EQ(strayPixels(now, White, {WhiteDots}), "");
    EXPECT_EQ(strayPixels(now, LightBlue, {Credit}), "");
    EXPECT_EQ(strayPixels(now, LightRed, {}), "");
}

TEST_F(ClosingArrival, FillsStayInsideTheirOutlines) {
    // A fill that escapes through a gap in an outline spreads far beyond its shape, so a search of
    // the whole picture for its colour finds it. The open eye is looked at in the held picture, as
    // it is gone from the final one.
    const Picture& open = run_->tones.winks().at(0)->picture;
    EXPECT_EQ(strayPixels(open, White, {RightEye, WhiteDots}), "");
    // Black inside the eye only where the pupil is.
    std::string blackInEye;
    for (int y = RightEye.top; y <= RightEye.bottom; ++y) {
        for (int x = RightEye.left; x <= RightEye.right; ++x) {
            // The box reaches 10 across and 9 up and down from the pupil's middle at (396, 72).
            // Black anywhere else in the eye would be a place that the fills missed.
            if (open.at(x, y) == Black && !Rect{386, 63, 406, 81}.contains(x, y)) {
                blackInEye += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
            }
        }
    }
    EXPECT_EQ(blackInEye, "");
    // The face's yellow fill reaches across the whole disc but not beyond it.
    const Picture& picture = run_->screen.picture();
    // The disc's bounding box: 330 less and plus 140 across, 115 less and plus 102 down.
    EXPECT_EQ(strayPixels(picture, Yellow, {{190, 13, 470, 217}}), "");
    EXPECT_EQ(picture.at(330, 60), Yellow);
}

TEST(ClosingScreen, TongueShowsDuringTheRaspberryAndGoesAfterIt) {
    ClosingRun run("T");
    ASSERT_FALSE(run.ended);

    // Four pauses of the raspberry, then the wink's own pause.
    std::vector<const WatchingTones::Held*> raspberryPauses;
    for (const auto& h : run.tones.held) {
        // The window is narrow so that it takes the pauses between buzzes, about 0.19224 s, and
        // leaves out the wink's 0.19 s.
        if (h.seconds > 0.192 && h.seconds < 0.1923)
            raspberryPauses.push_back(&h);
    }
    // Five buzzes have four gaps between them; after the fifth comes the wink's pause in place of
    // another gap.
    ASSERT_EQ(raspberryPauses.size(), 4u);
    for (const auto* held : raspberryPauses) {
        const Picture& p = held->picture;
        EXPECT_EQ(p.at(330, 195), LightRed) << "tongue";
        EXPECT_EQ(p.at(330, 215), LightRed) << "tip of the tongue";
        EXPECT_EQ(p.at(302, 188), LightRed) << "corner of the tongue";
        EXPECT_EQ(p.at(405, 80), White) << "the eye is open";
        EXPECT_EQ(strayPixels(p, LightRed, {MouthArea}), "");
    }

    const auto winks = run.tones.winks();
    // The first wink belongs to the arrival and the second to the key, so index 1 is the one that
    // shows the tongue.
    ASSERT_EQ(winks.size(), 2u);
    EXPECT_EQ(winks[1]->picture.at(330, 195), LightRed) << "tongue still out before the eye closes";

    // The eye closes 0.19 s after the fifth buzz has begun.
    std::vector<ToneLine> buzzes;
    for (const ToneLine& t : run.tones.logged()) {
        if (t.frequency_hz == 37)
            buzzes.push_back(t);
    }
    ASSERT_EQ(buzzes.size(), 5u);
    // The pause has to begin at the very moment the last buzz starts, not when it ends: the buzz
    // sounds for about 110 ms within the 190 ms for which the eye stays open.
    EXPECT_DOUBLE_EQ(winks[1]->at_ms, buzzes[4].start_ms);

    // A run without keys gives the picture to return to. Comparing whole pictures finds any trace
    // that the tongue or the eye left, even at places no other check looks at.
    ClosingRun arrival("");
    EXPECT_TRUE(run.screen.picture() == arrival.screen.picture())
        << differingPixels(run.screen.picture(), arrival.screen.picture());
}

TEST(ClosingScreen, RaspberryIsFiveLowBuzzesAboutAFifthOfASecondApart) {
    ClosingRun run("t");
    std::vector<ToneLine> buzzes;
    for (const ToneLine& t : run.tones.logged()) {
        if (t.frequency_hz == 37)
            buzzes.push_back(t);
    }
    ASSERT_EQ(buzzes.size(), 5u);
    for (std::size_t i = 0; i < buzzes.size(); ++i) {
        // With about 110 ms of sound in every 192 ms, some 82 ms of silence separate one buzz from
        // the next, which makes them five sounds and not one long tone.
        EXPECT_NEAR(buzzes[i].duration_ms, 109.9, 0.1) << "buzz " << i;
        if (i > 0) {
            EXPECT_NEAR(buzzes[i].start_ms - buzzes[i - 1].start_ms, 192.239, 0.01);
        }
    }
}

// Which keys repeat the animation and which end the program.
struct KeyCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    const char* keys;
    bool ends;
    bool raspberry;
};

class ClosingKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClosingKeys, RepeatTheAnimationOrEndWithAClack) {
    const KeyCase& c = GetParam();
    // The script holds a single key. One that repeats the animation therefore leads to a second
    // wait with nothing left to read, and the run stops there with `ended` false.
    ClosingRun run(c.keys);
    EXPECT_EQ(run.ended, c.ends);
    // The arrival always winks once; a key that repeats the animation adds one more, and a key
    // that ends the program adds none.
    EXPECT_EQ(run.tones.winks().size(), c.ends ? 1u : 2u);

    const auto tones = run.tones.logged();
    int buzzes = 0;
    for (const ToneLine& t : tones)
        buzzes += t.frequency_hz == 37 ? 1 : 0;
    EXPECT_EQ(buzzes, c.raspberry ? 5 : 0);

    const std::vector<double> clack{200, 5000, 1000, 2100, 5000};
    std::vector<double> heard;
    for (const ToneLine& t : tones)
        heard.push_back(t.frequency_hz);
    // The whole list of tones is compared, in order. A key that ends the program must sound the
    // clack and nothing besides, while W, which is silent, and T, which buzzes, must not match it.
    EXPECT_EQ(heard == clack, c.ends) << "tones heard: " << heard.size();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClosingKeys,
    ::testing::Values(KeyCase{"UpperW", "W", false, false}, KeyCase{"LowerW", "w", false, false},
                      KeyCase{"UpperT", "T", false, true}, KeyCase{"LowerT", "t", false, true},
                      KeyCase{"Esc", "<ESC>", true, false},
                      KeyCase{"Enter", "<ENTER>", true, false}, KeyCase{"Blank", " ", true, false},
                      KeyCase{"OtherLetter", "x", true, false},
                      KeyCase{"Arrow", "<UP>", true, false},
                      KeyCase{"FunctionKey", "<F1>", true, false}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// The whole road through the runner: ESC on the main menu, the animation keys, the end.
class ClosingThroughRunner : public ::testing::Test {
  protected:
    // The session runs once and its snapshots serve all tests of the suite, which only read them.
    static void SetUpTestSuite() {
        const TempDir games;
        // Each SNAP keeps the screen under its name at that point of the script: first before any
        // key of the closing screen, then after each animation key. Both cases of W and T are
        // played, and the final x ends the program.
        session_ = new RunResult(runHeadless(
            "abc<ESC><SNAP:closing>W<SNAP:afterW>w<SNAP:afterw>T<SNAP:afterT>t<SNAP:aftert>x",
            games.path()));
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    static RunResult* session_;
};
RunResult* ClosingThroughRunner::session_ = nullptr;

TEST_F(ClosingThroughRunner, EndsTheProgram) {
    EXPECT_EQ(session_->exitCode, 0) << session_->stderrText;
}

// Every later picture is compared with the first one, not with the one before it, so small remains
// that add up over several animations cannot pass.
TEST_F(ClosingThroughRunner, WinkAndTongueLeaveThePicturePixelForPixel) {
    const Picture before = session_->picture("closing");
    for (const char* name : {"afterW", "afterw", "afterT", "aftert"}) {
        const Picture after = session_->picture(name);
        EXPECT_TRUE(after == before) << name << " differs at " << differingPixels(before, after);
    }
}

TEST_F(ClosingThroughRunner, TheEndPutsBackTheTextModeFoundAtStart) {
    // As the program found the display: 80 columns, light grey on black, cursor hidden and
    // at home, nothing left of the closing screen.
    const auto snap = session_->snapshot("final");
    EXPECT_EQ(snap.mode, "text80");
    EXPECT_FALSE(snap.cursorVisible);
    EXPECT_EQ(snap.cursorRow, 1);
    EXPECT_EQ(snap.cursorCol, 1);
    // The row and column counts are asserted first, so that the loop cannot pass by having too few
    // cells to look at.
    ASSERT_EQ(snap.cells.size(), 25u);
    for (const auto& row : snap.cells) {
        ASSERT_EQ(row.size(), 80u);
        for (const auto& cell : row)
            EXPECT_EQ(cell, (test_support::SnapCell{' ', 7, 0, false}));
    }
}

// Each text is checked twice: in the character cells with their colours, and in the pixels, which
// show that it was really drawn and that no box or lens runs through it.
TEST_F(ClosingThroughRunner, ShowsTheNoticeAndTheCredits) {
    const auto snap = session_->snapshot("closing");
    EXPECT_EQ(snap.mode, "graphics");
    struct Line {
        int row, column;
        const char* text;
        int colour;
    };
    const Line lines[] = {{22, 2, "Press any key to", Magenta},
                          {23, 2, "return to DOS", Magenta},
                          {23, 15, ".....", White},
                          {20, 71, "created", LightCyan},
                          {21, 74, "by", LightCyan},
                          {22, 71, "kifuban", LightBlue}};
    const Picture picture = session_->picture("closing");
    for (const Line& line : lines) {
        const std::string text = line.text;
        const int length = static_cast<int>(text.size());
        EXPECT_EQ(textAt(snap, line.row, line.column, length), text);
        for (int c = line.column; c < line.column + length; ++c) {
            EXPECT_EQ(snap.cell(line.row, c).fg, line.colour) << text;
        }
        // Drawn in its colour on black, within its cells.
        const Rect area = cells(line.row, line.column, length);
        int inked = 0;
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = area.left; x <= area.right; ++x) {
                const int colour = picture.at(x, y);
                EXPECT_TRUE(colour == line.colour || colour == Black)
                    << text << " " << x << ", " << y;
                inked += colour == line.colour ? 1 : 0;
            }
        }
        // Asks for four lit pixels per character on average, which even a dot has to reach: the
        // five dots need 20 and "created" needs 28. A text that is present in the cells but
        // missing from the picture fails here.
        EXPECT_GE(inked, 4 * length) << text;
    }
}

}  // namespace
}  // namespace kifuban
