// The screens before the board: the 14-game limit, the new game's details form with its
// confirmation, and the two instruction screens. All in 80-column text mode.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/colours.h"

namespace kifuban {

struct Program;

// The answers of the details form, exactly as typed (empty texts included); defaults and
// field widths are applied when the index record is stored.
struct NewGameDetails {
    std::string player1;
    std::string player2;
    std::string date;
    std::string winner;
    int handicapCount = 0;  // 0-9; 0 and 1 both mean no handicap stones
};

// Row 7 of the note box: the start of the sentence that row 8 goes on with.
inline constexpr char NoteRow7[] = "Although the line input lets you";

// The handicap count of an answer: its first item (leading blanks and tabs skipped, ended
// by a comma) counts by its first character alone, when that is a digit. Nothing otherwise.
std::optional<int> handicapCountOf(std::string_view answer);

// A piece of a refusal screen's advice: cyan, or the colour given.
struct AdviceLine {
    int row;
    int column;
    std::string_view text;
    int colour = Cyan;
};
// The look of a refusal to record, on the cleared screen: the light red border, RejectCue,
// the advice lines and the blinking any-key prompt. The caller waits for the key.
void showRefusal(Program& program, std::span<const AdviceLine> advice);
// All 14 slots used: the border, RejectCue and the advice, on the cleared screen. The caller
// waits for the key.
void LimitScreen(Program& program);
// Asks for the players, date, winner and handicap count on the cleared screen; a handicap
// answer without a digit is refused with RejectCue and asked again.
NewGameDetails GameDetailsForm(Program& program);
// The last chance to cancel, printed under the note box: false for ESC, true for any other
// key, extended keys included.
bool confirmDetails(Program& program);
// What the keys of move entry do, and that the program does not check the moves; waits for
// a key.
void NotationScreen(Program& program);
// How the cursor is moved; waits for a key, no cue.
void CursorHelpScreen(Program& program);

}  // namespace kifuban
