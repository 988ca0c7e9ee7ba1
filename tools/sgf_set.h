// A larger set of SGF games made from a few real records, for measuring batch work on many
// files: each record's main line under the eight symmetries of the board, whole, cut after
// half its moves, and with side variations; records whose text is not all ASCII also in the
// Chinese servers' encoding. Every game stays legal, since a symmetry keeps every capture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/board_point.h"

namespace kifuban {

struct SgfSetFile {
    std::string name;   // e.g. "PGAME1-r3-half.sgf"
    std::string bytes;  // the SGF text
};

// The files made from one record: `stem` names them, `bytes` is the record as read from its
// file (any encoding the SGF reader knows). Throws SgfError when the record cannot be read.
std::vector<SgfSetFile> sgfSetFromRecord(std::string_view stem, std::string_view bytes);

// The point under symmetry 0-7 of the board: bit 0 mirrors the columns, bit 1 the rows, bit 2
// swaps columns and rows; 0 is the identity.
BoardPoint symmetricPoint(BoardPoint point, int symmetry);

}  // namespace kifuban
