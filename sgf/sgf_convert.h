// Between SGF games and game move files: converting a game's main line to records (with the
// "E" records the rules of Go give), checking a game move file, and writing one as SGF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/game_file.h"
#include "records/move_record.h"
#include "records/user_index.h"
#include "sgf/sgf_game.h"

namespace kifuban {

// A remark about one record of a game move file; record 0 stands for the whole file.
struct RecordFinding {
    long record = 0;
    std::string message;
    bool operator==(const RecordFinding&) const = default;
};

// The records of an SGF game: "H" for each handicap stone, each move followed by one "E" per
// stone it takes off (column, then row), and the end record. A suicide's own stones become
// "E" records too (with a warning). Throws SgfError for a stone on an occupied point, unless
// kifuban's own export wrote the file: then the stone takes the place of the one there (with
// a warning), as in the move file it came from.
std::vector<MoveRecord> gameToRecords(const SgfGame& game, std::vector<SgfWarning>& warnings);

// A game move file read up to its end record, with every finding about its form: whole
// 7-byte records ending in CR LF, known kinds, codes 01 to 19, "H" only before the first
// move, "E" only after a move, an end record.
struct GameFileReading {
    std::vector<MoveRecord> records;  // up to and including the end record, if any
    std::vector<RecordFinding> findings;
    // A recording stopped by a crash, a kill or a closed window leaves no end record, and may
    // leave its last record only partly written. The last `cutFindings` findings say only
    // that (the missing end record, a torn last record): the replay reads such a file up to
    // its last whole record, and so export and render take it too.
    std::size_t cutFindings = 0;
};
GameFileReading readGameFileBytes(std::string_view bytes);
// The first finding that makes the file unfit to export or render, or nullptr when it has
// none besides being cut short.
const RecordFinding* firstFormFault(const GameFileReading& reading);
// The one warning line (with the path) for a cut file that is exported or rendered as far as
// its whole records go; empty when the file has its end record.
std::string cutFileWarning(const std::string& path, const GameFileReading& reading);

// Replays the records under the rules of Go and reports every difference between the "E"
// records of each move and the stones the move takes off, and every stone placed on an
// occupied point. The order of a move's "E" records does not matter.
std::vector<RecordFinding> checkCaptures(const std::vector<MoveRecord>& records);

// The game information an SGF export carries, in UTF-8; empty texts are left out.
struct GameInfo {
    std::string playerBlack;
    std::string playerWhite;
    std::string date;    // SGF DT, e.g. "1844-05-14"
    std::string result;  // SGF RE, e.g. "W+1"
    // The texts of a user game's index record (UTF-8, trailing blanks left out), written as
    // the KIFUBAN property when the standard ones cannot give the record back; else empty.
    std::vector<std::string> kifubanTexts;
};

// The four texts of an index record, in code page 437.
struct IndexTexts {
    std::string player1;
    std::string player2;
    std::string date;
    std::string winner;
};

// What an export writes for a user game's index record: PB, PW, DT and RE in their standard
// forms (defaults left out), and the exact texts as well when an import of those forms would
// not give the same record byte for byte ("Jun 29, 1844", "White, +0.5", glyphs below 32).
GameInfo gameInfoFromIndexRecord(const IndexRecord& record);
// The texts an import stores for a game: from PB, PW, DT and RE, each replaced by its
// KIFUBAN text where the standard property is still what an export of that text writes. A
// text that another program has edited since the export thus wins over the one kept.
IndexTexts indexTextsOfGame(const SgfGame& game);

// FF[4] SGF of a game move file's records (up to the end record): "H" records become AB with
// HA and PL, moves become nodes; "E" records leave no trace, since SGF readers take the
// stones off themselves.
std::string recordsToSgf(const std::vector<MoveRecord>& records, const GameInfo& info);

// Index and catalogue texts from and to SGF game information.
// "1844-06-29" -> "Jun 29, 1844" in the catalogue's month names; other texts unchanged.
std::string dateTextFromSgf(std::string_view dt);
// The reverse: " May 14, 1844" -> "1844-05-14"; other texts trimmed and unchanged.
std::string sgfDateFromText(std::string_view text);
// "W+1" -> "White, +1 pt", "B+R" -> "White Resigns", "0" -> "Jigo", ...; other texts
// unchanged; "?" and empty give an empty text.
std::string winnerTextFromSgf(std::string_view re);
// The reverse: " White Resigns" -> "B+R", " Black, +7 pts" -> "B+7", "Jigo" -> "0", ...
std::string sgfResultFromText(std::string_view text);

// A text as the value of an SGF property: "]" and the backslash escaped with a backslash.
std::string sgfEscaped(std::string_view text);

}  // namespace kifuban
