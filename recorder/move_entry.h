// Move entry: the recorder's board screen, with the cursor that the arrow keys move over the
// points, and the keys that place, erase, cancel and finish.
#pragma once

#include <optional>

#include "platform/keyboard.h"
#include "records/board_point.h"

namespace kifuban {

class Screen;
struct EntryStep;
struct GameCursor;
struct Recording;
struct RecorderCursor;

// What a key does in move entry. Held: the repeat of a held Enter or E, which does nothing
// (no one holds Enter to enter ten moves on one point), not even a refusal.
enum class EntryCommand { Right, Left, Up, Down, Stone, Erase, Cancel, End, Refused, Held };

// The keypad's 8, 4, 6 and 2 are the arrows whatever Num Lock says; its other digits, 9
// among them, are refused: only the main keyboard's "9" ends the game.
EntryCommand entryCommandOf(Key key);
// '-' takes back a record only when one has been written and it is not a handicap stone.
bool cancelAllowed(const GameCursor& cursor);

// The point one line away in the direction of an arrow command, or nothing at the edge of
// the board (and for any other command): the cursor never wraps.
std::optional<BoardPoint> cursorStep(BoardPoint from, EntryCommand direction);

// Saves the 21 x 15 picture of the cursor cell (the point's pixel x - 10 to x + 10, y - 7
// to y + 7), then fills the cursor box (x - 7 to x + 7, y - 5 to y + 5) in green.
void drawCursor(Screen& screen, RecorderCursor& cursor);
// Puts the saved picture back exactly.
void removeCursor(Screen& screen, const RecorderCursor& cursor);
// The move-number box and the key legend with their frames.
void drawMoveEntryPanels(Screen& screen);
// recorderMoveNumber in the box: column 72 below 10, else 71.
void showRecorderMoveNumber(Screen& screen, int moveNumber);

// Shows an entry's step, writes its record as the next one and takes its cursor and memory.
void writeEntry(Recording& recording, EntryStep step);

// The arrow keys, Enter, E, '-' and '9' until '9' ends the recording.
void moveCursor(Recording& recording, EntryCommand direction);
void playAtCursor(Recording& recording, bool erase);
void cancelLastMove(Recording& recording);
void runMoveEntry(Recording& recording);

}  // namespace kifuban
