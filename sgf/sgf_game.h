// The last layer of SGF reading: the main line of the first game as a Go game that a game
// move file can hold, with everything that file cannot hold refused or warned about.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/board_point.h"
#include "sgf/sgf_reader.h"

namespace kifuban {

struct SgfMove {
    char colour = 'B';  // 'B' or 'W'
    BoardPoint point;
    SgfPosition where;  // of the move's value, for messages
};

struct SgfGame {
    std::string playerBlack;  // PB, UTF-8, as written
    std::string playerWhite;  // PW
    std::string date;         // DT
    std::string result;       // RE
    // KIFUBAN[player 1][player 2][date][winner]: the texts of kifuban's own index record,
    // UTF-8, as written by its export where the standard properties cannot hold them; empty
    // when the file has none (or not four).
    std::vector<std::string> kifubanTexts;
    // AP[kifuban:...]: written by kifuban's own export, which keeps what a move file holds,
    // a stone on an occupied point included.
    bool writtenByKifuban = false;
    std::vector<BoardPoint> handicap;  // AB before the first move, in the order written, each once
    std::vector<SgfMove> moves;        // passes left out
    std::string encoding;              // how the file's text was read
    std::vector<SgfWarning> warnings;
};

// Reads the first game of an SGF file from its raw bytes (any encoding, see sgf_text.h).
// Accepts FF[1] to FF[4] and files without GM, FF or SZ. Black stones set up (AB) in any
// node before the first move are the handicap. Passes ("B[]", or "tt") are left out with one
// warning for all of them; so are variations beyond the first and further games of a
// collection. Throws SgfError for unreadable text, a game that is not Go, a board size other
// than 19, a bad coordinate, and what a game move file cannot hold: AW or AE anywhere, AB
// after the first move.
// A collection that opens with a game tree holding no node of its own ("((;...))") is
// refused too.
SgfGame readSgfGame(std::string_view bytes);
// The same, taking the bytes over where it can (UTF-8 text is read where it lies).
SgfGame readSgfGame(std::string&& bytes);
SgfGame readSgfGame(const char* bytes);
// The same for a text already in UTF-8, read as `encoding` (kept in the game).
SgfGame readSgfGameText(std::string_view utf8, std::string encoding);

// The game information of a game's root node (players, date, result, our own texts) into
// `game`; throws SgfError as readSgfGame does for a game that is not Go or not 19 x 19.
void readGameInformation(const SgfNode& root, SgfGame& game);

// The name of kifuban's own property.
inline constexpr char KifubanProperty[] = "KIFUBAN";

// "aa" .. "ss" as a point (column from the first letter, row from the second); nullopt for
// anything else.
std::optional<BoardPoint> sgfPoint(std::string_view value);
// The two letters of a point.
std::string sgfCoordinate(BoardPoint point);

}  // namespace kifuban
