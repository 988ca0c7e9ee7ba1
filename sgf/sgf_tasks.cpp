// kifuban-sgf's work. Every task reads and checks all of its input before anything is
// written, so that a refused file changes nothing.
#include "sgf/sgf_tasks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/outside_text.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "platform/whole_file.h"
#include "records/add_user_game.h"
#include "records/game_file.h"
#include "records/pro_catalogue.h"
#include "records/user_index.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

// An export names this many records whose captures differ from the rules of Go, and counts
// the rest: a damaged file may have thousands.
constexpr std::size_t NamedCaptureWarnings = 10;

// The file as messages name it (escaped, as every outside text), and the place in it.
std::string placeText(const std::string& file, SgfPosition where) {
    if (where.line <= 0)
        return escapeOutsideBytes(file);
    return escapeOutsideBytes(file) + ":" + std::to_string(where.line) + ":" +
           std::to_string(where.column);
}

// Slot 1-14 of a UGAME<key>.GAM name, or 0.
int slotOfUserFile(const std::string& name) {
    // The comparison is exact, so the caller has to pass the name in capitals. Slots start at 1,
    // which leaves 0 free to mean "no user file".
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (name == slotFileName(slot))
            return slot;
    }
    return 0;
}

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, and a plain char above 0x7F may be
    // negative: hence the step through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Looks the players up by the file's name: first in the catalogue, then in the index beside the
// file. Where neither has them, a line goes into `warnings` and the info is returned as
// constructed, so that the moves can still be exported.
GameInfo infoForFile(const std::string& path, std::vector<std::string>& warnings) {
    const std::filesystem::path file(path);
    const std::string name = upper(file.filename().string());
    GameInfo info;
    if (const ProGameEntry* entry = findProGameByFile(name)) {
        // The marker tells the featured player's colour; anything but "(B)" puts the featured
        // player on the White side.
        const bool black = entry->colourMarker == "(B)";
        const std::string featured(featuredPlayerFullName);
        const std::string opponent(entry->opponentFullName);
        info.playerBlack = black ? featured : opponent;
        info.playerWhite = black ? opponent : featured;
        info.date = sgfDateFromText(entry->dateText);
        info.result = sgfResultFromText(entry->resultText);
        return info;
    }
    const int slot = slotOfUserFile(name);
    if (slot == 0) {
        warnings.push_back(path +
                           ": warning: neither a stored nor a user game file name; no players");
        return info;
    }
    // Only an index that is there: an export creates nothing and writes nothing.
    RecordFiles files(file.parent_path());
    // Used for the message about a free slot only; the index itself is opened through `files`. A
    // path without a folder has an empty parent, which leaves just the index's own name here.
    const std::string indexPath = (file.parent_path() / IndexFileName).string();
    UserIndex index;
    // With any other result the index stays as constructed, and the slot is looked up in that.
    if (files.testOpen(IndexFileName) == 0) {
        try {
            loadUserIndex(index, files);
            closeUserIndex(files);
        } catch (const FatalError& e) {
            warnings.push_back(path + ": warning: " + e.what() + "; no players");
            return info;
        }
    }
    const IndexRecord& entry = index.slot(slot);
    if (slotIsFree(entry)) {
        warnings.push_back(path + ": warning: slot " + std::to_string(slot) + " of " + indexPath +
                           " is free; no players");
        return info;
    }
    return gameInfoFromIndexRecord(entry);
}

}  // namespace

// Both reading and conversion may throw SgfError, so both stand inside the try: callers then get a
// FatalError that carries the place in its message.
ConvertedGame convertSgfFile(const std::string& path) {
    std::string bytes = readWholeFile(path, SgfFileLimit, "an SGF file");
    ConvertedGame converted;
    try {
        converted.game = readSgfGame(std::move(bytes));
        // The game's own warning list is passed as the output too, so the conversion's remarks end
        // up in the same list as the reader's.
        converted.records = gameToRecords(converted.game, converted.game.warnings);
    } catch (const SgfError& e) {
        throw FatalError(placeText(path, e.where()) + ": " + e.what());
    }
    // What the tools write, they read back: a move file that check and export would refuse
    // is not written.
    if (converted.records.size() > GameFileRecordLimit) {
        // Exactly GameFileRecordLimit records still pass. The check comes before the return, so a
        // caller never receives records for a file too large to be read back.
        throw FatalError(path + ": too long: its game move file would have " +
                         std::to_string(converted.records.size()) + " records (" +
                         std::to_string(converted.records.size() * MoveRecordLength) +
                         " bytes); a game move file may have at most " +
                         std::to_string(GameFileRecordLimit) + " (1 MiB)");
    }
    return converted;
}

std::vector<std::string> warningLines(const std::string& path,
                                      const std::vector<SgfWarning>& warnings) {
    std::vector<std::string> lines;
    lines.reserve(warnings.size());
    for (const SgfWarning& w : warnings)
        lines.push_back(placeText(path, w.where) + ": warning: " + w.message);
    return lines;
}

std::string recordSummary(const std::vector<MoveRecord>& records) {
    std::size_t moves = 0;
    std::size_t erased = 0;
    std::size_t handicap = 0;
    for (const MoveRecord& r : records) {
        // Each comparison adds 1 or 0. Records of other kinds count nowhere: three moves, one
        // Erase and an end record give "3 moves, 1 stone taken off".
        moves += r.kind == kind::Black || r.kind == kind::White;
        erased += r.kind == kind::Erase;
        handicap += r.kind == kind::Handicap;
    }
    std::string text = counted(moves, "move", "moves") + ", " +
                       counted(erased, "stone taken off", "stones taken off");
    if (handicap > 0)
        text += ", " + counted(handicap, "handicap stone", "handicap stones");
    return text;
}

void requireFolder(const std::string& dir) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is accepted.
    if (::stat(dir.c_str(), &info) != 0)
        throw FatalError(dir + ": cannot use the folder: " + std::strerror(errno));
    // After a successful stat errno holds no reason, so ENOTDIR supplies the text.
    if (!S_ISDIR(info.st_mode))
        throw FatalError(dir + ": cannot use the folder: " + std::strerror(ENOTDIR));
}

int importConvertedGame(const std::string& dir, const ConvertedGame& converted) {
    const SgfGame& game = converted.game;
    RecordFiles files(dir);
    UserIndex index;
    const IndexTexts texts = indexTextsOfGame(game);
    // A full index is rethrown under its own type, so that callers can tell it from other
    // failures. For the folder "games" its message gets "games/" in front, making a path, while
    // other messages get "games: "; for "." both stay as they are.
    try {
        return addUserGame(files, index, texts.player1, texts.player2, texts.date, texts.winner,
                           converted.records);
    } catch (const UserIndexFull& e) {
        throw UserIndexFull((dir == "." ? std::string() : dir + "/") + e.what());
    } catch (const FatalError& e) {
        // The message names the file already; say which folder it is in.
        throw FatalError((dir == "." ? std::string() : dir + ": ") + e.what());
    }
}

ExportedGame exportGameFile(const std::string& path) {
    const GameFileReading reading =
        readGameFileBytes(readWholeFile(path, GameFileLimit, "a game move file"));
    // Form comes first: a fault here ends the export before captures or players are looked at.
    if (const RecordFinding* fault = firstFormFault(reading)) {
        throw FatalError(path + ": record " + std::to_string(fault->record) + ": " +
                         fault->message + " (kifuban-sgf check lists every finding)");
    }
    ExportedGame exported;
    // An empty text means that the file is not cut short.
    if (std::string cut = cutFileWarning(path, reading); !cut.empty())
        exported.warnings.push_back(std::move(cut));
    const std::vector<RecordFinding> captures = checkCaptures(reading.records);
    // With 13 findings the first ten get lines of their own and the last line counts 3 more; with
    // ten or fewer there is no such line.
    const std::size_t named = std::min(captures.size(), NamedCaptureWarnings);
    for (std::size_t k = 0; k < named; ++k) {
        exported.warnings.push_back(path + ": record " + std::to_string(captures[k].record) +
                                    ": warning: " + captures[k].message);
    }
    if (captures.size() > named) {
        exported.warnings.push_back(path + ": warning: " + std::to_string(captures.size() - named) +
                                    " more findings about captures (kifuban-sgf check lists "
                                    "every one)");
    }
    // infoForFile may add warnings while this call's arguments are worked out, so those about
    // players come after those about captures.
    exported.sgf = recordsToSgf(reading.records, infoForFile(path, exported.warnings));
    return exported;
}

GameFileCheck checkGameFile(const std::string& path) {
    GameFileReading reading =
        readGameFileBytes(readWholeFile(path, GameFileLimit, "a game move file"));
    GameFileCheck check;
    // Only the findings are moved out here; the records must stay in `reading` until checkCaptures
    // has gone through them.
    check.findings = std::move(reading.findings);
    const std::vector<RecordFinding> captures = checkCaptures(reading.records);
    check.findings.insert(check.findings.end(), captures.begin(), captures.end());
    // The sort must be stable: form findings were put in first, so for the same record they stay
    // ahead of the capture findings.
    std::stable_sort(
        check.findings.begin(), check.findings.end(),
        [](const RecordFinding& x, const RecordFinding& y) { return x.record < y.record; });
    check.records = std::move(reading.records);
    return check;
}

}  // namespace kifuban
