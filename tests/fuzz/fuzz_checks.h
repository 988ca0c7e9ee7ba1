// What the fuzz targets assert about one input, shared with the normal tests, which run every
// seed input and every kept finding through the same checks (tests/fuzz_inputs_tests.cpp).
// Each check returns what is wrong, or an empty text; a fault of the code under test (a crash,
// a sanitizer report, an exception other than the refusal the reader promises) stops it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "records/move_record.h"
#include "records/pro_catalogue.h"
#include "records/user_index.h"
#include "replay/game_menus.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_text.h"

namespace kifuban::fuzz {

// The headless runner's key script: any text parses or is refused with
// std::invalid_argument, and what it accepts holds only what the runner can use.
inline std::string checkKeyScript(std::string_view text) {
    std::vector<headless::ScriptItem> items;
    try {
        items = headless::parseKeyScript(text);
    } catch (const std::invalid_argument&) {
        return {};  // the runner reports it and exits with status 2
    }
    if (items.size() > text.size())
        return "more items than bytes";
    for (const auto& item : items) {
        if (const auto* snap = std::get_if<headless::Snapshot>(&item)) {
            // The name becomes a file name in the output folder: never a path.
            if (snap->name.empty() || snap->name[0] == '.' ||
                snap->name.find('/') != std::string::npos)
                return "snapshot name " + snap->name + " accepted";
        } else if (const auto* pause = std::get_if<headless::Pause>(&item)) {
            if (!std::isfinite(pause->ms) || pause->ms < 0)
                return "pause " + std::to_string(pause->ms) + " accepted";
        }
    }
    return {};
}

// The bytes as UFILE.GAM in `folder`: loading reads the 14 slots at their widths, sets the
// lowest free slot and changes nothing on disk; the user game menu draws from them on the
// headless screen, and ESC leaves it at once.
inline std::string checkUserIndex(std::string_view bytes, const std::filesystem::path& folder) {
    {
        std::ofstream out(folder / IndexFileName, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    headless::HeadlessKeyboard keyboard(headless::parseKeyScript("<ESC>"), screen, tones, folder);
    RecordFiles files(folder);
    Program program{screen, keyboard, tones, files};

    loadUserIndex(program.index, files);
    closeUserIndex(files);
    int lowestFree = 0;
    for (int slot = UserSlots; slot >= 1; --slot) {
        const IndexRecord& record = program.index.slot(slot);
        if (record.player1.size() != Player1Width || record.player2.size() != Player2Width ||
            record.date.size() != DateWidth || record.winner.size() != WinnerWidth)
            return "slot " + std::to_string(slot) + " has a field of the wrong width";
        if (slotIsFree(record))
            lowestFree = slot;
    }
    if (program.index.firstFreeSlot != lowestFree)
        return "firstFreeSlot is " + std::to_string(program.index.firstFreeSlot);
    if (std::filesystem::file_size(folder / IndexFileName) != bytes.size())
        return "loading the index changed its size";
    UserGameMenu(program);  // reads the one ESC and returns; another read would throw
    // Whatever the names hold, they stay inside the menu's frame.
    for (int row = 2; row <= 22; ++row) {
        for (int column : {3, 77}) {
            if (screen.cell(row, column).code != 0xDB)
                return "the menu frame is overwritten at row " + std::to_string(row) + ", column " +
                       std::to_string(column);
        }
    }
    return {};
}

// The bytes as stored game 1 in `folder`, replayed on the headless board: forward past the
// end, all the way back, forward again, then ESC until the game is left. Whatever the records
// hold, the replay draws them without a fault, stops only at ESC or when the keys run out,
// and never writes to the file.
inline std::string checkReplay(std::string_view bytes, const std::filesystem::path& folder) {
    const ProGameEntry& game = ProGameCatalogue.front();
    const std::filesystem::path file = folder / proGameFile(game);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::size_t steps = bytes.size() / MoveRecordLength + 3;
    std::string keys = std::string(steps, '+') + "S" + std::string(steps, '-') + "O" +
                       std::string(steps, '+') + "<ESC><ESC><ESC>";
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    headless::HeadlessKeyboard keyboard(headless::parseKeyScript(keys), screen, tones, folder);
    RecordFiles files(folder);
    Program program{screen, keyboard, tones, files};
    ReplaySession session(program.betweenGames);
    try {
        replayProGame(program, session, game);
    } catch (const InputExhausted&) {
        // The result panel waits for its own keys; running out there is no fault.
    }
    files.closeAllFiles();
    if (std::filesystem::file_size(file) != bytes.size())
        return "the replay changed the size of the game file";
    return {};
}

// The records with each run of "E" records sorted, since their order within a move is free,
// and the end record as the writers write it, since only its kind counts.
inline std::vector<MoveRecord> canonical(std::vector<MoveRecord> records) {
    for (MoveRecord& r : records) {
        if (r.kind == kind::End)
            r = EndRecord;
    }
    auto byBytes = [](const MoveRecord& a, const MoveRecord& b) { return a.bytes() < b.bytes(); };
    auto it = records.begin();
    while (it != records.end()) {
        if (it->kind != kind::Erase) {
            ++it;
            continue;
        }
        auto end = std::find_if(it, records.end(),
                                [](const MoveRecord& r) { return r.kind != kind::Erase; });
        std::sort(it, end, byBytes);
        it = end;
    }
    return records;
}

// The move-file checker behind `kifuban-sgf check` and the export of a move file: any bytes
// are read and checked, every finding names a record of the file, and a file that passes the
// checks, or is only cut short, exports to SGF that reads back to the same records and game
// texts.
inline std::string checkGameFile(std::string_view bytes) {
    const GameFileReading reading = readGameFileBytes(bytes);
    const std::vector<RecordFinding> captures = checkCaptures(reading.records);
    const long lastRecord =
        static_cast<long>((bytes.size() + MoveRecordLength - 1) / MoveRecordLength);
    for (const auto* findings : {&reading.findings, &captures}) {
        for (const RecordFinding& f : *findings) {
            if (f.record < 0 || f.record > lastRecord + 1 || f.message.empty())
                return "finding for record " + std::to_string(f.record) + ": " + f.message;
        }
    }
    if (reading.records.size() > static_cast<std::size_t>(lastRecord))
        return "more records than the file holds";
    if (firstFormFault(reading))
        return {};  // export refuses such a file
    // A file only cut short exports its whole records, as though its end record followed.
    std::vector<MoveRecord> exported = reading.records;
    if (reading.cutFindings > 0)
        exported.push_back(EndRecord);

    // Texts that need escaping and are not ASCII, as an index of another machine may hold.
    const GameInfo info{
        "Honinb\xC5\x8D ]Sh\xC5\xAB"
        "saku\\",
        "Ota [Yuzo]",
        "1853-11-17",
        "W+R",
        {}};
    const std::string sgf = recordsToSgf(reading.records, info);
    SgfGame game;
    std::vector<MoveRecord> back;
    try {
        game = readSgfGame(sgf);
        back = gameToRecords(game, game.warnings);
    } catch (const SgfError& e) {
        // The export warned about every finding about captures (checkCaptures); a file with
        // such findings need not read back.
        if (!captures.empty())
            return {};
        return std::string("the export of a checked file does not read back: ") + e.what();
    }
    if (game.playerBlack != info.playerBlack || game.playerWhite != info.playerWhite ||
        game.date != info.date || game.result != info.result)
        return "the game texts read back differ";
    if (captures.empty() && canonical(exported) != canonical(back))
        return "the records read back differ from the records exported";
    return {};
}

// The points in the order written, each once: what the handicap places.
inline std::vector<BoardPoint> distinct(const std::vector<BoardPoint>& points) {
    std::vector<BoardPoint> out;
    for (const BoardPoint& p : points) {
        if (std::find(out.begin(), out.end(), p) == out.end())
            out.push_back(p);
    }
    return out;
}

// The SGF path end to end: bytes, reader, game, text decoding, conversion with the rules of
// Go, export, and the export read back. Any bytes are read or refused with SgfError; a game
// that converts exports to SGF that reads back to the same moves, handicap stones, records
// and game texts.
inline std::string checkSgfRoundTrip(std::string_view bytes) {
    SgfGame game;
    std::vector<MoveRecord> records;
    try {
        game = readSgfGame(bytes);
        records = gameToRecords(game, game.warnings);
    } catch (const SgfError&) {
        return {};  // refused with a place and a reason
    }
    // The names as an import puts them into the index, in the PC character set.
    (void)utf8ToCp437(game.playerBlack);
    (void)utf8ToCp437(game.playerWhite);

    const GameInfo info{game.playerBlack, game.playerWhite, game.date, game.result, {}};
    const std::string sgf = recordsToSgf(records, info);
    SgfGame back;
    std::vector<MoveRecord> backRecords;
    try {
        back = readSgfGame(sgf);
        backRecords = gameToRecords(back, back.warnings);
    } catch (const SgfError& e) {
        return std::string("the export of a converted game does not read back: ") + e.what();
    }
    if (back.encoding != "UTF-8")
        return "the export is read as " + back.encoding;
    if (distinct(back.handicap) != distinct(game.handicap))
        return "the handicap stones read back differ";
    if (back.moves.size() != game.moves.size())
        return "the number of moves read back differs";
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        if (back.moves[i].colour != game.moves[i].colour ||
            back.moves[i].point != game.moves[i].point)
            return "move " + std::to_string(i + 1) + " reads back differently";
    }
    if (back.playerBlack != game.playerBlack || back.playerWhite != game.playerWhite ||
        back.date != game.date || back.result != game.result)
        return "the game texts read back differ";
    if (canonical(records) != canonical(backRecords))
        return "the records read back differ from the records exported";
    return {};
}

}  // namespace kifuban::fuzz
