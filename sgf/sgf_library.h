// A library of SGF games: a collection file or a folder of SGF files, each game its own
// entry. The list is read lazily and only as far as it shows: the root node of each game,
// never its moves, a few files or games at a time, so that a caller that waits for keys can
// read on between them. A game is converted whole only when it is asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/user_index.h"
#include "sgf/sgf_reader.h"
#include "sgf/sgf_tasks.h"

namespace kifuban {

// Where one game tree lies in a text: bytes [begin, end) and the place of its "(".
struct SgfGameExtent {
    std::size_t begin = 0;
    std::size_t end = 0;
    SgfPosition where;
};

// The top-level game trees of a text, in order, found by a scan that follows values and
// their escapes. Text outside the trees is skipped, as the reader skips it; a last tree that
// the text ends before closing runs to the end.
std::vector<SgfGameExtent> findSgfGames(std::string_view text);

// The game text at its own place: as many line breaks and blanks in front as put its "(" at
// the same line and column as in the whole text, so that the reader's messages name places
// of the whole file.
std::string gameTextInPlace(std::string_view text, const SgfGameExtent& game);

// The game information of one game tree from its root node alone (players, date, result,
// our own texts); throws SgfError for a tree without a node, unreadable root text, a game
// that is not Go or not 19 x 19, as the conversion of the whole game would.
SgfGame readGameRoot(std::string_view gameText);

// The largest collection file the library and `list` read: some 100,000 games.
inline constexpr std::size_t SgfCollectionLimit = std::size_t{256} << 20;

// One file's games: its text in UTF-8 and where each game lies in it.
struct SgfFileGames {
    std::string utf8;
    std::string encoding;
    std::vector<std::string> notes;  // about the encoding
    std::vector<SgfGameExtent> games;
};
// Throws FatalError ("PATH: ...") when the file cannot be read or holds no game tree.
SgfFileGames readSgfFileGames(const std::string& path);
// Game `game` (from 0) of the file, converted as convertSgfFile converts the first game of a
// file of its own; messages name places in the whole file.
ConvertedGame convertSgfFileGame(const std::string& path, const SgfFileGames& file,
                                 std::size_t game);

// The SGF files of a folder (names ending in .sgf in any case, regular files), sorted by name.
// Throws FatalError when the folder cannot be read.
std::vector<std::string> sgfFilesInFolder(const std::filesystem::path& folder);

// A name as the search by player compares it: Latin letters without their accents ("Ō" as
// "o", "ß" as "ss"), letters in lower case; other characters as they are.
std::string searchForm(std::string_view utf8);

// One entry of the list: a game, or a file (or a game of a collection) that cannot be read.
// Small, since a library may have 100,000 of them: the header's 49 bytes as the index stores
// them, and one text that is the search form of the names or the reason.
struct LibraryEntry {
    std::uint32_t file = 0;  // index into SgfLibrary::fileNames()
    std::uint32_t game = 0;  // index of the game in its file, from 0
    bool readable = false;
    bool ofCollection = false;                     // the file holds more than one game
    std::array<char, IndexRecordLength> record{};  // readable: the header texts
    std::string text;                              // readable: searchText; else reason

    // The texts as the replay's header shows them.
    IndexRecord header() const {
        return indexRecordFromBytes(std::string_view(record.data(), record.size()));
    }
    // The players' names in searchForm, one a line.
    const std::string& searchText() const { return text; }
    // The converter's message, without the path.
    const std::string& reason() const { return text; }
};

class SgfLibrary {
  public:
    // A folder (its SGF files, sorted by name) or one SGF file. Only the folder is listed
    // here; no file is read yet. Throws FatalError when the path cannot be used.
    explicit SgfLibrary(const std::filesystem::path& path);

    // Reads on: at most about `budget` files or games. Returns true when everything is read.
    bool readMore(std::size_t budget);
    bool complete() const { return nextFile_ >= files_.size() && pending_.games.empty(); }

    // A deque: it grows without copying what it holds, so reading never needs twice the room.
    const std::deque<LibraryEntry>& entries() const { return entries_; }
    std::size_t readableGames() const { return readable_; }
    std::size_t fileCount() const { return files_.size(); }
    std::size_t filesRead() const { return nextFile_; }
    // The path of file `file` as messages name it.
    std::string filePath(std::uint32_t file) const;
    // Its name alone.
    const std::string& fileName(std::uint32_t file) const { return files_[file]; }

    // The game of entry `n`, converted whole: exactly as the file on its own would be when
    // it holds one game. Throws FatalError with the converter's one line.
    ConvertedGame convert(std::size_t n) const;
    // Marks entry `n` as unreadable with the reason of a failed conversion.
    void markUnreadable(std::size_t n, const std::string& reason);

  private:
    void readNextFile();
    void readPendingGame();
    void addEntry(std::uint32_t file, std::uint32_t game, bool ofCollection,
                  std::string_view gameText);

    std::filesystem::path folder_;    // where the files are
    std::vector<std::string> files_;  // their names
    std::size_t nextFile_ = 0;        // the first file not yet started
    // The collection being read: its text and the games not yet read.
    SgfFileGames pending_;
    std::uint32_t pendingFile_ = 0;
    std::size_t pendingNext_ = 0;
    std::deque<LibraryEntry> entries_;
    std::size_t readable_ = 0;
};

// How a game of the library is named in messages: "PATH" for a file of one game, "PATH, game
// N" for one of a collection.
std::string libraryGameName(const SgfLibrary& library, const LibraryEntry& entry);

}  // namespace kifuban
