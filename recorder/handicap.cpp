// Handicap stones of a new recording.
#include "recorder/handicap.h"

#include "board/board.h"
#include "board/stones.h"
#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/colours.h"
#include "recorder/game_writer.h"
#include "recorder/recording.h"

namespace kifuban {

void setHandicapStones(Recording& recording, int handicapCount) {
    ReplaySession& session = recording.session;
    if (handicapCount < 2) {
        session.betweenGames.lastStoneColour = kind::White;
        return;
    }
    // Drawn straight from the pixel in black (drawColour stays 0): no record is located,
    // nothing is counted.
    session.drawColour = Black;
    for (BoardPoint point : HandicapPattern.at(static_cast<std::size_t>(handicapCount)).list()) {
        session.currentPixel = pixelOfPoint(point);
        drawStone(recording.program.screen, session.currentPixel, session.drawColour);
        recording.lastWrittenRecord = pointRecord(kind::Handicap, point);
        writeMoveRecord(recording);
    }
    session.betweenGames.lastStoneColour = kind::Black;
}

}  // namespace kifuban
