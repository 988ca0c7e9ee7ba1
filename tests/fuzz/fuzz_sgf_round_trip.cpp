// The SGF path end to end: bytes, reader, game, text decoding, conversion with the rules of
// Go, export, and the export read back. Any bytes are read without a fault or are refused with
// SgfError; a game that converts exports to SGF that reads back to the same moves, handicap
// stones, records and game texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/sgf_convert.h"
#include "records/sgf_game.h"
#include "records/sgf_text.h"
#include "round_trip_check.h"

namespace {

bool sameMoves(const std::vector<kifuban::SgfMove>& a, const std::vector<kifuban::SgfMove>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].colour != b[i].colour || a[i].point != b[i].point)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kifuban;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SgfGame game;
    std::vector<MoveRecord> records;
    try {
        game = readSgfGame(bytes);
        records = gameToRecords(game, game.warnings);
    } catch (const SgfError&) {
        return 0;  // refused with a place and a reason
    }
    // The names as the index would hold them: any UTF-8 comes out in the PC character set.
    (void)utf8ToCp437(game.playerBlack);
    (void)utf8ToCp437(game.playerWhite);

    const GameInfo info{game.playerBlack, game.playerWhite, game.date, game.result};
    const std::string sgf = recordsToSgf(records, info);
    SgfGame back;
    std::vector<MoveRecord> backRecords;
    try {
        back = readSgfGame(sgf);
        backRecords = gameToRecords(back, back.warnings);
    } catch (const SgfError&) {
        fuzz::fail("the export of a converted game does not read back");
    }
    if (back.encoding != "UTF-8")
        fuzz::fail("the export is not read as UTF-8");
    if (back.handicap != game.handicap)
        fuzz::fail("the handicap stones read back differ");
    if (!sameMoves(back.moves, game.moves))
        fuzz::fail("the moves read back differ");
    if (back.playerBlack != game.playerBlack || back.playerWhite != game.playerWhite ||
        back.date != game.date || back.result != game.result)
        fuzz::fail("the game texts read back differ");
    fuzz::expectSameRecords(records, backRecords);
    return 0;
}
