// The game on the board screen: one fresh record for every replay and every recording, shared
// by the replay engine, the recorder and the result panel; and the little the program keeps
// from one game to the next, held apart.
#pragma once

#include <string>

#include "frame/game_cursor.h"

namespace kifuban {

// What one game leaves to the next: the replay's stone clicks stay as the user set them, and
// the colour of the last stone located carries over (none at program start).
struct BetweenGames {
    bool replaySoundOn = false;
    Stone lastStoneColour = Stone::Empty;
};

enum class SessionMode { Replay, Create };

struct ReplaySession {
    explicit ReplaySession(BetweenGames& kept) : betweenGames(kept) {
        game.lastStoneColour = kept.lastStoneColour;
    }

    // Takes the game's next state, keeping its last stone colour for the next game.
    void advance(const GameCursor& next) {
        game = next;
        betweenGames.lastStoneColour = next.lastStoneColour;
    }

    BetweenGames& betweenGames;
    std::string gameFileName;  // 10 characters, e.g. "PGAME1.GAM"
    std::string resultText;    // 14 characters, shown by the result panel
    std::string colourMarker;  // "(B)" or "(W)": colour of the featured player
    std::string opponentText;  // at most 13 characters
    std::string dateText;      // 13 characters
    int userSlot = 0;          // 1-14 for a user game
    SessionMode mode = SessionMode::Replay;
    int setupError = 0;  // 0 when the board is ready, else the failed open's number
    GameCursor game;     // where the game on the board stands
};

}  // namespace kifuban
