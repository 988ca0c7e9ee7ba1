// The three opening screens shown once at start-up: the notice, the glossary and the title.
// Each is drawn in full, then waits for one key; keys typed ahead are left in the keyboard
// buffer for the screens that follow.
#include <array>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"

namespace kifuban {

namespace {

// The text is a view, so it must point at storage that outlives the table, as string literals do.
// The column is left out because the lines of a block share one.
struct PlacedLine {
    int row;
    std::string_view text;
};

constexpr int NoticeColumn = 5;
// Leaves 20 columns, 61 to 80, for each contact line. The questions line shares row 20 with this
// block and, with 42 characters from column 5, ends at column 46.
constexpr int ContactColumn = 61;

// Rows 1-4. Row 2 carries "NOT" at column 21, where it is printed again in cyan.
constexpr std::array<PlacedLine, 4> termsLines{{
    {1, "kifuban is an open project: anyone may use, copy, study and share its"},
    {2, "source. This is NOT a product for sale and it comes with no warranty:"},
    {3, "use it at your own risk. Copies and changed versions must keep these"},
    {4, "terms. The README that comes with kifuban gives the project's full terms."},
}};
// Tied to the wording of row 2: "source. This is " is 16 characters, so from column 5 the word
// "NOT" starts at 5 + 16 = 21. A change to the text before it, or to NoticeColumn, has to move
// this too.
constexpr int NotRow = 2;
constexpr int NotColumn = 21;

// Rows 6-15.
constexpr std::array<PlacedLine, 10> goLines{{
    {6, "Go is played on a board of 19 by 19 lines by two players, one with black"},
    {7, "stones and one with white, who take turns to place one stone on a point."},
    {8, "Stones that lose their last free point are captured; the player who walls"},
    {9, "in more of the board wins. The rules fit on a postcard, yet the game has"},
    {10, "been studied for well over two thousand years, first in China, then in"},
    {11, "Korea and Japan, and now everywhere. No two games are alike: the number"},
    {12, "of possible games is beyond counting. Go teaches patience, balance and"},
    {13, "respect for the other side, and it rewards a light, flexible touch over"},
    {14, "greed. Replaying the games of strong players, move by move, is one of the"},
    {15, "oldest and best ways to learn it, and that is what this program is for."},
}};

// Rows 17-18.
constexpr std::array<PlacedLine, 2> contributeLines{{
    {17, "If kifuban gives you pleasure, please give something back of your choice:"},
    {18, "a game record worth replaying, a fix, or an idea that makes it better."},
}};

// Kept apart from the line tables because it is a single line in a colour different from that of
// the paragraph above it.
constexpr PlacedLine questionsLine{20, "Questions and comments are always welcome."};

// Rows 20-23 at column 61: the project's own contact points, no person.
constexpr std::array<PlacedLine, 4> contactLines{{
    {20, "Project: kifuban"},
    {21, "Read: the README"},
    {22, "Write to us on the"},
    {23, "issue tracker"},
}};

// N is deduced from the table, so one function serves blocks of different lengths and a line added
// to a table needs no change here.
template <std::size_t N>
void printLines(Screen& screen, int column, int colour, const std::array<PlacedLine, N>& lines) {
    for (const PlacedLine& line : lines) {
        printAt(screen, line.row, column, colour, Black, line.text);
    }
}

// The three downward directions put each letter one row below the last; they differ in how the
// column moves.
enum class Direction { Across, Down, DownRight, DownLeft };

// Row and column place the first letter, and the word runs on from there without any check against
// the screen's edge. A new term must fit 40 columns: "Iki" across from column 38 ends exactly at
// 40, and "Dame" going down-left from column 4 ends at column 1.
struct GlossaryTerm {
    std::string_view term;
    int row;
    int column;
    Direction direction;
    int colour;  // plus Blink for the blinking terms
};

constexpr std::array<GlossaryTerm, 29> glossaryTerms{{
    {"Kiru", 1, 23, Direction::Across, Blue},
    {"Shicho", 2, 2, Direction::DownRight, Yellow},
    {"Miai", 1, 33, Direction::Down, Green},
    {"Wataru", 2, 7, Direction::Across, Green},
    {"Joseki", 1, 17, Direction::DownLeft, Cyan},
    {"Tesuji", 5, 18, Direction::Across, LightRed},
    {"Sente", 4, 28, Direction::DownRight, Yellow + Blink},
    {"Kuroi", 5, 36, Direction::Across, DarkGrey},
    {"Aji", 7, 2, Direction::Down, LightBlue + Blink},
    {"Atari", 9, 10, Direction::Across, Magenta},
    {"Nobiru", 8, 22, Direction::Down, Green},
    {"Shiroi", 10, 26, Direction::Across, White},
    {"Seki", 10, 18, Direction::DownLeft, Red},
    {"Hane", 8, 39, Direction::DownLeft, Cyan},
    {"Omoi", 11, 7, Direction::DownRight, LightCyan},
    {"Ko", 12, 1, Direction::Across, DarkGrey},
    {"Dame", 14, 4, Direction::DownLeft, Brown},
    {"Karui", 16, 14, Direction::Across, LightMagenta + Blink},
    {"Iki", 14, 38, Direction::Across, Red + Blink},
    {"Kikashi", 13, 32, Direction::DownRight, Yellow},
    {"Sabaki", 15, 27, Direction::DownLeft, LightBlue},
    {"Gote", 18, 9, Direction::DownRight, Green},
    {"SanSan", 18, 5, Direction::Down, Cyan},
    {"Shinda", 23, 9, Direction::Across, LightRed},
    {"Nozoku", 18, 18, Direction::Down, Yellow},
    {"Semiai", 19, 29, Direction::Across, LightGreen},
    {"Me", 22, 33, Direction::Down, White + Blink},
    {"Jigo", 22, 37, Direction::Across, Brown},
    {"Komi", 20, 26, Direction::DownRight, Magenta},
}};

// A word across is a single print; the others are printed letter by letter. "Dame", down-left from
// row 14, column 4, lands on (14,4), (15,3), (16,2) and (17,1).
void printTerm(Screen& screen, const GlossaryTerm& term) {
    if (term.direction == Direction::Across) {
        printAt(screen, term.row, term.column, term.colour, Black, term.term);
        return;
    }
    const int columnStep = term.direction == Direction::DownRight  ? 1
                           : term.direction == Direction::DownLeft ? -1
                                                                   : 0;
    int row = term.row;
    int column = term.column;
    for (char letter : term.term) {
        // The view covers one char and needs its explicit length, since a lone char has no
        // terminating zero. It points at the loop variable, so it is valid for this call only.
        printAt(screen, row, column, term.colour, Black, std::string_view(&letter, 1));
        ++row;
        column += columnStep;
    }
}

// Both ends are inclusive, for rows and columns alike: {6, 8, 7, 18} is three rows of twelve
// blocks.
struct BlockBar {
    int firstRow, lastRow, firstColumn, lastColumn;
};

// The word GO in solid blocks.
constexpr std::array<BlockBar, 9> titleBlocks{{
    {6, 8, 7, 18},     // top bar of G
    {6, 8, 23, 34},    // top bar of O
    {9, 15, 7, 9},     // left side of G
    {12, 13, 13, 18},  // inner bar of G
    {14, 15, 16, 18},  // inner stroke of G
    {9, 15, 23, 25},   // left side of O
    {9, 15, 32, 34},   // right side of O
    {16, 18, 7, 18},   // bottom bar of G
    {16, 18, 23, 34},  // bottom bar of O
}};

constexpr char SmallDot = '\xF9';

}  // namespace

void NoticeScreen(Program& program) {
    Screen& screen = program.screen;
    // The width is the one the system started in (80 columns).
    screen.setColour(Green, Black);
    // Sets no width, unlike setTextMode; the layout counts on 80 columns, as the contact block
    // begins at 61.
    screen.selectTextMode();

    printLines(screen, NoticeColumn, Green, termsLines);
    // Must follow the terms, whose green "NOT" it covers with a cyan one in the same three cells.
    printAt(screen, NotRow, NotColumn, Cyan, Black, "NOT");
    printLines(screen, NoticeColumn, Green, goLines);
    printLines(screen, NoticeColumn, Cyan, contributeLines);
    printAt(screen, questionsLine.row, NoticeColumn, Green, Black, questionsLine.text);
    printLines(screen, ContactColumn, LightBlue, contactLines);

    readKey(program.keyboard);
}

// Switches to 40 columns, for which the term table is laid out. The title screen that follows
// relies on this width as well.
void GlossaryScreen(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(LightGrey, Black);
    screen.setTextMode(40);
    for (const GlossaryTerm& term : glossaryTerms)
        printTerm(screen, term);
    readKey(program.keyboard);
}

// Clears the screen but sets no text mode, so it keeps the 40 columns left by GlossaryScreen.
// Shown after an 80-column screen, its picture would sit in the left half.
void TitleScreen(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(LightGrey, Black);
    screen.clearScreen();

    printAt(screen, 1, 14, LightBlue, Black, "In other words,");

    for (const BlockBar& bar : titleBlocks) {
        // The + 1 counts the last column too: columns 7 to 18 give 12 blocks. A lastColumn below
        // firstColumn must not occur, as a negative width would become a huge size in the cast.
        const std::string blocks(static_cast<std::size_t>(bar.lastColumn - bar.firstColumn + 1),
                                 FullBlock);
        for (int row = bar.firstRow; row <= bar.lastRow; ++row) {
            printAt(screen, row, bar.firstColumn, Green, Black, blocks);
        }
    }

    printAt(screen, 23, 5, LightBlue, Black, "The GREATEST game in the world");
    // The sentence has 30 characters from column 5, so it ends at 34 and the mark follows directly
    // at 35.
    printAt(screen, 23, 35, LightBlue, Black, "!");

    // 38 dots from column 2 end at 39, in line with the right side. With rows 3 and 21 they frame
    // the letters, which stay within rows 6 to 18 and columns 7 to 34.
    const std::string dots(38, SmallDot);
    const std::string dot(1, SmallDot);
    printAt(screen, 3, 2, Magenta + Blink, Black, dots);
    printAt(screen, 21, 2, Magenta + Blink, Black, dots);
    // Rows 3 and 21 are left out because the full lines of dots already include their end points.
    for (int row = 4; row <= 20; ++row) {
        printAt(screen, row, 2, Magenta + Blink, Black, dot);
        printAt(screen, row, 39, Magenta + Blink, Black, dot);
    }

    readKey(program.keyboard);
}

}  // namespace kifuban
