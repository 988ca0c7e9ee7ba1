// The game on the board screen: the one record of state that the selection menus, the replay
// engine, the stone operations, the result panel and the recorder share.
#pragma once

#include <string>

#include "records/board_point.h"
#include "records/move_record.h"

namespace kifuban {

inline constexpr int BoardColour = 12;  // light red; drawing a stone in it erases the stone

enum class SessionMode { Replay, Create };

struct ReplaySession {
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
    int drawColour = 0;        // 0 black, 15 white, BoardColour to erase
    char lastStoneColour = 0;  // 'B' or 'W'; 0 at program start, kept between games
    int blackCaptures = 0;
    int whiteCaptures = 0;
    int nextMoveNumber = 0;
    int backupCount = 0;         // "-" keys since the last forward step
    bool replaySoundOn = false;  // kept from one replay to the next
};

}  // namespace kifuban
