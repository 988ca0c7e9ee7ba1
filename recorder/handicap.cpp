// Handicap stones of a new recording.
#include "recorder/handicap.h"

#include <utility>

#include "frame/replay_session.h"
#include "recorder/entry_steps.h"
#include "recorder/move_entry.h"
#include "recorder/recording.h"

namespace kifuban {

void setHandicapStones(Recording& recording, int handicapCount) {
    ReplaySession& session = recording.session;
    if (handicapCount < 2) {
        GameCursor blackFirst = session.game;
        blackFirst.lastStoneColour = Stone::White;  // as if White had moved: Black begins
        session.advance(blackFirst);
        return;
    }
    for (BoardPoint point : HandicapPattern.at(static_cast<std::size_t>(handicapCount)).list())
        writeEntry(recording, placeHandicapStone(session.game, std::move(recording.memory), point));
}

}  // namespace kifuban
