// The game on the board screen: one fresh record for every replay and every recording, shared
// by the replay engine, the recorder and the result panel; and the little the program keeps
// from one game to the next, held apart.
#pragma once

#include <string>

#include "board/board.h"
#include "records/move_record.h"

namespace kifuban {

class Screen;

// What one game leaves to the next: the replay's stone clicks stay as the user set them, and
// the colour of the last stone drawn carries over (empty at program start).
struct BetweenGames {
    bool replaySoundOn = false;
    char lastStoneColour = 0;  // 'B' or 'W'; 0 before the first stone of the run
};

enum class SessionMode { Replay, Create };

struct ReplaySession {
    explicit ReplaySession(BetweenGames& kept) : betweenGames(kept) {}

    BetweenGames& betweenGames;
    std::string gameFileName;  // 10 characters, e.g. "PGAME1.GAM"
    std::string resultText;    // 14 characters, shown by the result panel
    std::string colourMarker;  // "(B)" or "(W)": colour of the featured player
    std::string opponentText;  // at most 13 characters
    std::string dateText;      // 13 characters
    int userSlot = 0;          // 1-14 for a user game
    SessionMode mode = SessionMode::Replay;
    int setupError = 0;     // 0 when the board is ready, else the failed open's number
    long recordNumber = 0;  // number of currentRecord in the file; 0 before the first read
    MoveRecord currentRecord;
    BoardPixel currentPixel;
    int drawColour = 0;  // 0 black, 15 white, BoardColour to erase
    int blackCaptures = 0;
    int whiteCaptures = 0;
    int nextMoveNumber = 0;
    int backupCount = 0;  // "-" keys since the last forward step
};

// From currentRecord: currentPixel from its codes; "B" gives drawColour 0 and
// lastStoneColour 'B', "W" 15 and 'W', any other kind BoardColour (lastStoneColour kept).
void locateRecord(ReplaySession& session);
// The second half of taking a stone away (the first is drawing it in BoardColour): an "E"
// record in currentRecord counts one capture for lastStoneColour; then the counts are shown
// and the point at currentPixel is repaired.
void clearPoint(Screen& screen, ReplaySession& session);

}  // namespace kifuban
