// The recorder's text screens: what they print where, and the form's line input.
#include "recorder/details_form.h"

#include <string>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/texts.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace kifuban {

namespace {

// One question of the form: its labels, the bar that holds the stored width, and the blanks
// that wipe a long answer's echo right of the bar afterwards.
struct FormField {
    int row;  // of the first label and of the bar
    // A null ends the list early: askField stops at the first one, so a label after it would not
    // be printed. Labels go on consecutive rows from `row`.
    const char* labels[3];
    // One more than the longest answer the label allows, because typing skips the first cell.
    // Width 12 covers columns 22 to 33, and typing from column 23 leaves 11 cells.
    int barWidth;
    // The first cell right of the bar, so it must follow barWidth: 22 + 12 = 34 for the players,
    // 22 + 14 = 36 for the date.
    int blanksColumn;
    // Beside the note box, whose left side is column 43, the blanks must stop short: 34 + 8 ends
    // at column 41, and so does 36 + 6. The winner's row 17 lies below the box, so its blanks may
    // run to column 44.
    int blanksCount;
};

constexpr FormField Player1Field{4, {"NAME of Player #1", "(up to 11 chars)", nullptr}, 12, 34, 8};
constexpr FormField Player2Field{8, {"NAME of Player #2", "(up to 11 chars)", nullptr}, 12, 34, 8};
constexpr FormField DateField{
    12, {"DATE game played", "(up to 13 chars)", "(e.g. Sept 11, 1987)"}, 14, 36, 6};
constexpr FormField WinnerField{
    17, {"WINNER of the game", "(up to 14 chars)", "(e.g. Black, +11 pts)"}, 15, 37, 8};
constexpr FormField HandicapField{22, {"# Handicap stones", "(0, or 2 thru 9)", nullptr}, 2, 24, 7};

// Draws one question, reads its answer and tidies up after the echo. The answer comes back as
// typed: the bar only shows the limit and nothing here cuts a longer text.
std::string askField(Program& program, const FormField& field) {
    Screen& screen = program.screen;
    for (int i = 0; i < 3 && field.labels[i] != nullptr; ++i)
        printAt(screen, field.row + i, 2, Green, Black, field.labels[i]);
    // The bar is made of solid blocks in the foreground colour, so light grey on black gives the
    // same grey that the typed text then has as its background.
    printAt(screen, field.row, 22, LightGrey, Black,
            std::string(static_cast<std::size_t>(field.barWidth), FullBlock));
    // Typing starts one cell into the bar, whose first cell stays light grey, so the bar
    // holds exactly the stored width.
    screen.setColour(Black, LightGrey);
    screen.locate(field.row, 23);
    screen.showCursor(true);
    std::string answer = readLine(program.keyboard, screen);
    // Black on black, so that the blanks below paint black cells over any echo that ran past the
    // bar. The bar itself keeps the answer visible.
    screen.setColour(Black, Black);
    screen.showCursor(false);
    screen.locate(field.row, field.blanksColumn);
    screen.printText(std::string(static_cast<std::size_t>(field.blanksCount), ' '));
    return answer;
}

// Builds the title and the note box in layers: the texts go first with underscores as
// placeholders, and line characters are then printed over them. The order of the calls therefore
// matters.
void drawFormFrame(Screen& screen) {
    const std::string line(14, HorizontalLine);
    const std::string shortLine(6, HorizontalLine);
    // The text fills columns 2 to 33. Its left underscores are columns 3 to 8, its right ones
    // columns 26 to 32. The right run is seven cells long, so two rules of six overlap, at 26 and
    // at 27, to cover it.
    printAt(screen, 1, 2, Black, Brown, " ______ Input Game Info _______ ");
    printAt(screen, 1, 3, DarkGrey, Brown, shortLine);
    printAt(screen, 1, 26, DarkGrey, Brown, shortLine);
    printAt(screen, 1, 27, DarkGrey, Brown, shortLine);

    // 34 characters from column 44, ending at column 77. The 14-cell lines at 44 and 64 replace
    // the underscores and leave columns 58 to 63 for the word and its blanks.
    printAt(screen, 4, 44, Red, Black, "______________ NOTE ______________");
    for (int column : {44, 64})
        printAt(screen, 4, column, Red, Black, line);
    // The bottom edge has no word in it, so a third line at 58 closes the gap: 44 to 57, 58 to 71
    // and 64 to 77 together cover the whole edge.
    for (int column : {44, 58, 64})
        printAt(screen, 12, column, Red, Black, line);
    drawBoxCornersAndSides(screen, 4, 43, 12, 78, Red);
    // Printed over the same word in the heading to make it alone blink, so it has to come after
    // the heading.
    printAt(screen, 4, 59, Red + Blink, Black, "NOTE");

    const char* const note[] = {"For each input field, a maximum",
                                "number of characters is defined.",
                                NoteRow7,
                                "type in more than this amount,",
                                "the program will only process up",
                                "to the limit specified for the",
                                "field."};
    // Seven texts fill rows 5 to 11, exactly the space between the box's edges on rows 4 and 12.
    // One more would overwrite the bottom edge. The third text lands on row 7, as NoteRow7
    // expects.
    int row = 5;
    for (const char* text : note)
        printAt(screen, row++, 45, Cyan, Black, text);
}

}  // namespace

// Examples: "  4 stones" gives 4, "12" gives 1, and "", ",5" and "-3" give nothing.
std::optional<int> handicapCountOf(std::string_view answer) {
    std::size_t i = 0;
    while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t'))
        ++i;
    // An empty item (nothing, or a comma at once) has no first character to count.
    if (i == answer.size() || answer[i] < '0' || answer[i] > '9')
        return std::nullopt;
    // The result is 0 to 9, so it can index the ten entries of HandicapPattern. An answer of 1 is
    // accepted here and leads to no stones, like 0.
    return answer[i] - '0';
}

void showRefusal(Program& program, std::span<const AdviceLine> advice) {
    Screen& screen = program.screen;
    drawBorderFrame(screen, LightRed);
    play(program.tones, RejectCue);
    for (const AdviceLine& line : advice) {
        // Printed in the order given, so a later line may recolour part of an earlier one.
        printAt(screen, line.row, line.column, line.colour, Black, line.text);
    }
    printAt(screen, 19, 17, LightBlue, Black, PromptAnyKey);
    printAt(screen, 19, 43, LightBlue + Blink, Black, "....");
}

void LimitScreen(Program& program) {
    // The green entries repeat pieces of the cyan sentences at the same cells and must stay behind
    // them in the list. The sentence at column 23 has 23 characters before "UFILE.GAM", hence
    // column 46. Rewording a sentence means moving its green pieces too.
    static constexpr AdviceLine advice[] = {
        {5, 18, "I'm sorry but you have already reached the"},
        {6, 18, "limit of 14 user games.  If you wish to enter"},
        {7, 18, "more, you must:"},
        {9, 23, "a) Rename your current UFILE.GAM file "},
        {11, 23, "b) Rename your 14 current UGAME.GAM files,"},
        {12, 26, "so that they will not be overwritten!"},
        {9, 23, "a)", Green},
        {11, 23, "b)", Green},
        {9, 46, "UFILE.GAM", Green},
        {11, 49, "UGAME.GAM", Green},
    };
    showRefusal(program, advice);
}

// Only the handicap answer is checked. The four texts are taken whatever they hold, and an empty
// one is passed on empty.
NewGameDetails GameDetailsForm(Program& program) {
    drawFormFrame(program.screen);
    NewGameDetails details;
    details.player1 = askField(program, Player1Field);
    details.player2 = askField(program, Player2Field);
    details.date = askField(program, DateField);
    details.winner = askField(program, WinnerField);
    for (;;) {
        const std::optional<int> count = handicapCountOf(askField(program, HandicapField));
        // Tests whether there is a count, not whether it is nonzero: an answer of "0" is valid and
        // ends the form.
        if (count) {
            details.handicapCount = *count;
            return details;
        }
        // Only this question is repeated. askField redraws the bar on the same row, which wipes
        // the refused answer.
        play(program.tones, RejectCue);
    }
}

// Does not clear the screen, so the answers stay in view while the user decides. Its rows 20 to 23
// start at column 48 or further right, clear of the handicap question's labels, bar and blanks.
bool confirmDetails(Program& program) {
    Screen& screen = program.screen;
    printAt(screen, 20, 54, LightBlue, Black, "Press ESC key to");
    printAt(screen, 21, 50, LightBlue, Black, "Cancel/Exit this function");
    printAt(screen, 22, 61, Cyan, Black, "or");
    printAt(screen, 23, 48, LightBlue, Black, "Any other key to continue");
    printAt(screen, 23, 73, LightBlue + Blink, Black, "....");
    return readKey(program.keyboard) != EscChar;
}

void NotationScreen(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(Black, Black);
    screen.clearScreen();
    const std::string rule(5, HorizontalLine);
    printAt(screen, 1, 6, Black, Brown,
            "       Below is the notation format expected by the program ");
    printAt(screen, 1, 7, DarkGrey, Brown, rule);
    // Columns 66 to 70 get the rule, and the added blank carries the brown band on to column 71,
    // matching the blank at column 6 on the left.
    printAt(screen, 1, 66, DarkGrey, Brown, rule + " ");

    struct Line {
        int row, column;
        const char* text;
    };
    const Line lines[] = {
        {3, 15, "Input 'ENTER' when you want to PLAY a stone"},
        {4, 29, "at point of cursor."},
        {5, 15, "Input   'E'   when you want to ERASE a stone for"},
        {6, 29, "capture, at point of cursor."},
        {7, 28, "(Must have one such entry for EACH"},
        {8, 29, "stone captured by Black/White, just"},
        {9, 29, "AFTER Black/White's capturing move,"},
        {10, 29, "since the program is NOT a 'thinker')"},
        {11, 15, "Input   '-'   when you want the program to"},
        {12, 29, "CANCEL the previous move."},
        {13, 15, "Input   '9'   when you have entered ALL the"},
        {14, 29, "moves for the game."},
    };
    for (const Line& line : lines)
        printAt(screen, line.row, line.column, Green, Black, line.text);
    // Printed over the green lines to pick out the keys, so the columns depend on the wording
    // above: "Input 'ENTER'" starts at column 15, which puts the E of ENTER at column 22.
    const Line keys[] = {{3, 22, "ENTER"}, {5, 24, "E"}, {11, 24, "-"},
                         {13, 24, "9"},    {7, 28, "("}, {10, 65, ")"}};
    for (const Line& key : keys)
        printAt(screen, key.row, key.column, Cyan, Black, key.text);

    printAt(screen, 18, 7, Magenta, Black, "The program does NOT keep track of where stones");
    printAt(screen, 18, 55, Magenta, Black, "currently reside.");
    printAt(screen, 19, 7, Magenta, Black, "Therefore, it will allow you to 'overwrite'");
    printAt(screen, 19, 51, Magenta, Black, "an existing stone.");
    // Recolours two words of the sentence just printed on row 19, so it must follow it and keep to
    // its columns.
    printAt(screen, 19, 21, Red, Black, "will");
    printAt(screen, 19, 40, Red, Black, "overwrite");

    printAt(screen, 23, 29, LightBlue, Black, "Press any key to continue");
    printAt(screen, 23, 54, LightBlue + Blink, Black, "....");
    readKey(program.keyboard);
}

void CursorHelpScreen(Program& program) {
    Screen& screen = program.screen;
    screen.setColour(Black, Black);
    screen.clearScreen();
    printAt(screen, 9, 21, Green, Black, "After the program has drawn the board,");
    printAt(screen, 10, 21, Green, Black, "you may utilize the cursor keys or a");
    printAt(screen, 11, 21, Green, Black, "mouse to move/position the cursor to");
    printAt(screen, 12, 21, Green, Black, "the desired location.");

    // Forty cells fill columns 20 to 59, between the corners at 19 and 60.
    const std::string rule(40, HorizontalLine);
    printAt(screen, 8, 19, Red, Black, BoxGlyphs::TopLeft);
    printAt(screen, 8, 60, Red, Black, BoxGlyphs::TopRight);
    printAt(screen, 13, 19, Red, Black, BoxGlyphs::BottomLeft);
    printAt(screen, 13, 60, Red, Black, BoxGlyphs::BottomRight);
    printAt(screen, 8, 20, Red, Black, rule);
    printAt(screen, 13, 20, Red, Black, rule);
    // The sides run only between the corner rows 8 and 13, one pair for each of the four text
    // rows.
    for (int row = 9; row <= 12; ++row) {
        printAt(screen, row, 19, Red, Black, BoxGlyphs::Vertical);
        printAt(screen, row, 60, Red, Black, BoxGlyphs::Vertical);
    }

    printAt(screen, 22, 27, LightBlue, Black, "Press any key to begin");
    printAt(screen, 22, 49, LightBlue + Blink, Black, "....");
    readKey(program.keyboard);
}

}  // namespace kifuban
