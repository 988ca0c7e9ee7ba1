// The session's own operations: where a record's stone goes, and who a capture counts for.
#include "frame/replay_session.h"

#include "board/board.h"
#include "board/stones.h"
#include "platform/colours.h"

namespace kifuban {

// Works out where a move record's stone goes and whom a capture counts for. locateRecord sets the
// session's pixel and colour from the current record; clearPoint then uses that pixel, so it must
// come second. The colour of the last stone outlives its record, which lets later erasures be
// counted for it.
void locateRecord(ReplaySession& session) {
    const MoveRecord& record = session.currentRecord;
    session.currentPixel = pixelOfPoint(pointOfRecord(record));
    switch (record.kind) {
        case kind::Black:
            session.drawColour = Black;
            session.betweenGames.lastStoneColour = kind::Black;
            break;
        case kind::White:
            session.drawColour = White;
            session.betweenGames.lastStoneColour = kind::White;
            break;
        default:
            // lastStoneColour is left as it was, so a black stone followed by two erase records
            // adds 2 to blackCaptures.
            session.drawColour = BoardColour;
            break;
    }
}

void clearPoint(Screen& screen, ReplaySession& session) {
    if (session.currentRecord.kind == kind::Erase) {
        const char mover = session.betweenGames.lastStoneColour;
        if (mover == kind::Black)
            ++session.blackCaptures;
        if (mover == kind::White)
            ++session.whiteCaptures;
    }
    showCaptures(screen, session.blackCaptures, session.whiteCaptures);
    restorePoint(screen, session.currentPixel);
}

}  // namespace kifuban
