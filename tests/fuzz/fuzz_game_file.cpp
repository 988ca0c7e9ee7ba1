// The move-file checker behind `kifuban-sgf check` and the export of a move file: any bytes
// are read and checked without a fault, every finding names a record of the file, and a file
// that passes the checks exports to SGF that reads back to the same records and game texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/sgf_convert.h"
#include "records/sgf_game.h"
#include "round_trip_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kifuban;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const GameFileReading reading = readGameFileBytes(bytes);
    const std::vector<RecordFinding> captures = checkCaptures(reading.records);
    const long lastRecord = static_cast<long>((size + MoveRecordLength - 1) / MoveRecordLength);
    for (const auto* findings : {&reading.findings, &captures}) {
        for (const RecordFinding& f : *findings) {
            if (f.record < 0 || f.record > lastRecord + 1 || f.message.empty())
                fuzz::fail("a finding names no record of the file");
        }
    }
    if (reading.records.size() > static_cast<std::size_t>(lastRecord))
        fuzz::fail("more records than the file holds");
    if (!reading.findings.empty())
        return 0;  // export refuses such a file

    // Texts that need escaping and are not ASCII, as an index of another machine may hold.
    const GameInfo info{
        "Honinb\xC5\x8D ]Sh\xC5\xAB"
        "saku\\",
        "Ota [Yuzo]", "1853-11-17", "W+R"};
    const std::string sgf = recordsToSgf(reading.records, info);
    SgfGame game;
    std::vector<MoveRecord> back;
    try {
        game = readSgfGame(sgf);
        back = gameToRecords(game, game.warnings);
    } catch (const SgfError& e) {
        // A move on an occupied point cannot be written as SGF that other readers take; the
        // export warns about it (checkCaptures) but an SGF reader rightly refuses it.
        if (!captures.empty())
            return 0;
        fuzz::fail("an export of a checked file does not read back");
    }
    if (game.playerBlack != info.playerBlack || game.playerWhite != info.playerWhite ||
        game.date != info.date || game.result != info.result)
        fuzz::fail("the game texts read back differ");
    if (captures.empty())
        fuzz::expectSameRecords(reading.records, back);
    return 0;
}
