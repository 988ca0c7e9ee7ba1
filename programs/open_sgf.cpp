// An SGF file opened from the command line, converted as kifuban-sgf import converts it.
#include "programs/open_sgf.h"

#include "records/user_index.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_tasks.h"
#include "sgf/sgf_text.h"

namespace kifuban {

OpenedSgf openSgfFile(const std::string& path) {
    return openConvertedGame(path, convertSgfFile(path));
}

OpenedSgf openConvertedGame(const std::string& path, const ConvertedGame& converted) {
    const SgfGame& game = converted.game;
    OpenedSgf opened;
    opened.game.fileName = OpenedSgfFileName;
    // The texts as the index would store them: cp437, defaults for empty ones, cut to width.
    const IndexTexts texts = indexTextsOfGame(game);
    opened.game.header = indexRecordFromBytes(
        indexRecordBytes(texts.player1, texts.player2, texts.date, texts.winner));
    opened.records = recordsToBytes(converted.records);
    opened.warnings = warningLines(path, game.warnings);
    return opened;
}

}  // namespace kifuban
