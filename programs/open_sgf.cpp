// An SGF file opened from the command line, converted as kifuban-sgf import converts it.
#include "programs/open_sgf.h"

#include "records/user_index.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_tasks.h"
#include "sgf/sgf_text.h"

namespace kifuban {

OpenedSgf openSgfFile(const std::string& path) {
    const ConvertedGame converted = convertSgfFile(path);
    const SgfGame& game = converted.game;
    OpenedSgf opened;
    opened.game.fileName = OpenedSgfFileName;
    // The texts as the index would store them: cp437, defaults for empty ones, cut to width.
    opened.game.header = indexRecordFromBytes(indexRecordBytes(
        utf8ToCp437(game.playerBlack), utf8ToCp437(game.playerWhite),
        utf8ToCp437(dateTextFromSgf(game.date)), utf8ToCp437(winnerTextFromSgf(game.result))));
    opened.records = recordsToBytes(converted.records);
    opened.warnings = warningLines(path, game.warnings);
    return opened;
}

}  // namespace kifuban
