// The work behind kifuban-sgf's commands, one file at a time: an SGF file converted to the
// records of a game move file, a move file exported as SGF with its players, a move file
// checked. Failures are FatalErrors whose message is one line that starts with the file's
// name; nothing here writes to a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "records/game_file.h"
#include "records/move_record.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"

namespace kifuban {

// The largest SGF file read: a long game with many comments and variations has some 100 KB.
inline constexpr std::size_t SgfFileLimit = std::size_t{4} << 20;

// One SGF file's first game and the records it converts to.
struct ConvertedGame {
    SgfGame game;  // its warnings include those of the conversion
    std::vector<MoveRecord> records;
};

// The most records a converted game may have: its move file must stay within the size that
// the tools read (GameFileLimit).
inline constexpr std::size_t GameFileRecordLimit = GameFileLimit / MoveRecordLength;

// Reads and converts the file. An SGF fault gives "PATH:LINE:COLUMN: message"; a game of more
// than GameFileRecordLimit records is refused in one line.
ConvertedGame convertSgfFile(const std::string& path);

// The warnings as lines (without line ends): "PATH:LINE:COLUMN: warning: message", or
// "PATH: warning: message" for one that belongs to no place.
std::vector<std::string> warningLines(const std::string& path,
                                      const std::vector<SgfWarning>& warnings);

// "N moves, K stones taken off", and ", H handicap stones" when there are some.
std::string recordSummary(const std::vector<MoveRecord>& records);

// A FatalError ("DIR: cannot use the folder: reason") unless `dir` is a folder.
void requireFolder(const std::string& dir);

// Adds the converted game to the user's games in `folder` (a folder that is there): its texts
// into the first free slot of the index, its records into that slot's move file, through
// addUserGame. Returns the slot. A full index gives UserIndexFull naming the index file.
int importConvertedGame(const std::string& folder, const ConvertedGame& converted);

// A move file as SGF, with the warning lines about it (a stored or user game without players,
// "E" records that the rules of Go do not give).
struct ExportedGame {
    std::string sgf;
    std::vector<std::string> warnings;
};
// Players, date and result come from the catalogue for PGAME<key>.GAM and from the index
// beside a UGAME<key>.GAM. A file with a fault of form is refused with its first finding; a
// file only cut short (no end record, perhaps a torn last record) is exported as far as its
// whole records go, with a warning, as the replay shows it.
// The first ten findings about captures are warnings of their own, the rest one count.
ExportedGame exportGameFile(const std::string& path);

// Every finding about a move file's form and captures, by record number.
struct GameFileCheck {
    std::vector<MoveRecord> records;  // up to and including the end record
    std::vector<RecordFinding> findings;
};
// Throws only when the file cannot be read.
GameFileCheck checkGameFile(const std::string& path);

}  // namespace kifuban
