// The library's lazy reading: a file is split into its game trees by one scan, and each
// game's root node is read through the reader on its own, so that a collection of thousands
// of games costs a little text per game, never a tree of all its moves.
#include "sgf/sgf_library.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/cp437.h"
#include "platform/outside_text.h"
#include "platform/stop.h"
#include "platform/whole_file.h"
#include "records/game_file.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_game.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the value that opens at `at` (a "[") ends: the index of its closing "]", or the end.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    // A backslash skips the byte after it, so an escaped "]" does not end the value: in "[a\]b]"
    // the result is 5, not 3. A value left open gives the text's size.
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == ']')
            return i;
    }
    return text.size();
}

// The root node's text: from its ";" up to the next node or tree. Empty when the tree holds
// no node of its own.
std::string_view rootNodeText(std::string_view game) {
    // The text must start with its "(", as the extents of findSgfGames do; only blanks are skipped
    // between it and the ";".
    std::size_t at = 1;  // past the "("
    while (at < game.size() && isBlank(game[at]))
        ++at;
    if (at >= game.size() || game[at] != ';')
        return {};
    const std::size_t start = at;
    for (++at; at < game.size(); ++at) {
        const char c = game[at];
        if (c == '[')
            at = valueEnd(game, at);
        else if (c == ';' || c == '(' || c == ')')
            break;
    }
    // An unclosed value leaves `at` one past the end after the loop's own step, hence the min.
    return game.substr(start, std::min(at, game.size()) - start);
}

// A message of the converter without the path and place in front ("PATH:1:2: text").
std::string messageAfter(const std::string& line, const std::string& rawPath) {
    // Messages name a path as they name every outside text: escaped.
    const std::string path = escapeOutsideBytes(rawPath);
    if (line.compare(0, path.size(), path) != 0)
        return line;
    // Digits are skipped only up to the first blank, so "PATH:1:2: 3 games" still gives "3 games".
    std::size_t at = path.size();
    while (at < line.size() &&
           (line[at] == ':' || std::isdigit(static_cast<unsigned char>(line[at]))))
        ++at;
    while (at < line.size() && line[at] == ' ')
        ++at;
    return line.substr(at);
}

// The letters of Latin-1 and Latin Extended-A without their accents, in lower case: one
// letter per code, "1" for "ij", "2" for "oe", "3" for "ae", "4" for "th", "5" for "ss", and
// "." for a code that is no letter (kept as it is).
constexpr std::string_view Latin1Letters =
    "aaaaaa3ceeeeiiiidnooooo.ouuuuy45aaaaaa3ceeeeiiiidnooooo.ouuuuy4y";
constexpr std::string_view LatinExtendedALetters =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii11jjkkklllllllllln"
    "nnnnnnnnoooooo22rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// searchForm indexes these tables by code, less 0xC0 and less 0x100. A letter dropped or added
// would shift all those after it; the assertion catches a wrong length, not a wrong order.
static_assert(Latin1Letters.size() == 0x40 && LatinExtendedALetters.size() == 0x80);

// The digits come only from the two tables: searchForm handles ASCII first, so a "1" written in a
// name does not turn into "ij".
void appendPlain(std::string& out, char letter) {
    switch (letter) {
        case '1':
            out += "ij";
            break;
        case '2':
            out += "oe";
            break;
        case '3':
            out += "ae";
            break;
        case '4':
            out += "th";
            break;
        case '5':
            out += "ss";
            break;
        default:
            out.push_back(letter);
    }
}

}  // namespace

// Finds the outermost trees by counting parentheses, without parsing any node. Text between games
// is passed over, and the place is counted on only when a game opens, so the whole scan stays
// linear.
std::vector<SgfGameExtent> findSgfGames(std::string_view text) {
    std::vector<SgfGameExtent> games;
    SgfPosition place;
    int depth = 0;
    auto advanceTo = [&](std::size_t& counted, std::size_t to) {
        for (; counted < to; ++counted) {
            if (text[counted] == '\n') {
                ++place.line;
                place.column = 1;
            } else if ((static_cast<unsigned char>(text[counted]) & 0xC0) != 0x80) {
                ++place.column;
            }
        }
    };
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0) {
            if (c == '(') {
                advanceTo(counted, i);
                // The end is provisional: a tree whose last ")" is absent keeps the rest of the
                // text as its extent.
                games.push_back({i, text.size(), place});
                depth = 1;
            }
            continue;
        }
        if (c == '[') {
            // Jumping over the value keeps the parentheses in a comment such as "C[:-)]" out of
            // the depth.
            i = valueEnd(text, i);
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            // In "(;B[aa](;W[bb])(;W[cc]))" the depth goes 1, 2, 1, 2, 1, 0, and only the last ")"
            // closes the game. The end is one past it.
            games.back().end = i + 1;
        }
    }
    return games;
}

std::string gameTextInPlace(std::string_view text, const SgfGameExtent& game) {
    std::string placed(static_cast<std::size_t>(game.where.line - 1), '\n');
    placed.append(static_cast<std::size_t>(game.where.column - 1), ' ');
    placed.append(text.substr(game.begin, game.end - game.begin));
    return placed;
}

// Closes the root node in parentheses as a complete tree of one node, so the reader checks the
// game and board size but sees no later node. A bad move further on shows up only at conversion.
// Places in its errors count from this short text, not from the file.
SgfGame readGameRoot(std::string_view gameText) {
    const std::string_view root = rootNodeText(gameText);
    if (root.empty())
        throw SgfError({}, "a game tree with no node of its own (\"((...))\"): not a game");
    const SgfCollection collection = parseSgf("(" + std::string(root) + ")");
    SgfGame game;
    readGameInformation(collection.node(collection.roots.front()), game);
    return game;
}

SgfFileGames readSgfFileGames(const std::string& path) {
    const std::string raw = readWholeFile(path, SgfCollectionLimit, "an SGF collection");
    if (!looksLikeSgf(raw))
        throw FatalError(escapeOutsideBytes(path) + ": not an SGF file");
    SgfFileGames file;
    DecodedSgfText text = decodeSgfBytes(raw, file.notes);
    file.utf8 = std::move(text.utf8);
    file.encoding = std::move(text.encoding);
    // The extents are offsets into file.utf8, not views, so they stay valid when the whole
    // SgfFileGames is moved. They must be found after the text has been put in place.
    file.games = findSgfGames(file.utf8);
    // Callers rely on at least one game: readNextFile makes anything but a single game pending,
    // and an empty list there would leave the file without an entry.
    if (file.games.empty())
        throw FatalError(escapeOutsideBytes(path) + ":1:1: no game in the file: no \"(;\" found");
    return file;
}

ConvertedGame convertSgfFileGame(const std::string& path, const SgfFileGames& file,
                                 std::size_t game) {
    ConvertedGame converted;
    try {
        converted.game =
            readSgfGameText(gameTextInPlace(file.utf8, file.games.at(game)), file.encoding);
        // Inside the try because the conversion throws SgfError too, for a stone on an occupied
        // point.
        converted.records = gameToRecords(converted.game, converted.game.warnings);
    } catch (const SgfError& e) {
        const SgfPosition at = e.where();
        throw FatalError(escapeOutsideBytes(path) + ":" + std::to_string(at.line) + ":" +
                         std::to_string(at.column) + ": " + e.what());
    }
    // The text was decoded earlier, so readSgfGameText knows nothing of the encoding notes. They
    // are put first here, without a place, in the same order as readSgfGame gives them.
    std::vector<SgfWarning> warnings;
    for (const std::string& note : file.notes)
        warnings.push_back({{0, 0}, note});
    warnings.insert(warnings.end(), converted.game.warnings.begin(), converted.game.warnings.end());
    converted.game.warnings = std::move(warnings);
    return converted;
}

std::vector<std::string> sgfFilesInFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string extension = it->path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An error about one file has its own code: the file is left out, and the listing goes on.
        // `ec` would end the loop and refuse the folder.
        std::error_code typeError;
        if (extension == ".sgf" && it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    if (ec)
        throw FatalError(folder.string() + ": cannot read the folder: " + ec.message());
    // The directory gives its names in no set order. Sorting by bytes fixes the file numbers that
    // entries carry; "B.sgf" comes before "a.sgf".
    std::sort(names.begin(), names.end());
    return names;
}

// Folds case and accents so that spellings compare equal: "Müller" becomes "muller" and "Weiß"
// becomes "weiss". Letters outside ASCII and the two tables keep their case.
std::string searchForm(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : decodeUtf8(utf8)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
        } else if (c >= 0x300 && c < 0x370) {
            // A combining accent, as a decomposed text writes it: dropped.
        } else if (c >= 0xC0 && c < 0x100 && Latin1Letters[c - 0xC0] != '.') {
            appendPlain(out, Latin1Letters[c - 0xC0]);
        } else if (c >= 0x100 && c < 0x180) {
            appendPlain(out, LatinExtendedALetters[c - 0x100]);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// Only lists the names; the files are read later, by readMore. A path to a single file is split
// into folder and name, whatever its extension.
SgfLibrary::SgfLibrary(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        folder_ = path;
        files_ = sgfFilesInFolder(path);
        return;
    }
    if (!std::filesystem::exists(path, ec))
        throw FatalError(path.string() + ": cannot open: " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message());
    folder_ = path.parent_path();
    files_.push_back(path.filename().string());
}

std::string SgfLibrary::filePath(std::uint32_t file) const {
    return (folder_ / files_[file]).string();
}

// The budget counts steps, not games: a step reads one file or enters one game of the pending
// collection, so a collection of three games takes four. Pending games go first, which keeps
// entries in file order.
bool SgfLibrary::readMore(std::size_t budget) {
    for (std::size_t done = 0; done < budget && !complete(); ++done) {
        if (!pending_.games.empty())
            readPendingGame();
        else
            readNextFile();
    }
    return complete();
}

// Adds one entry whether or not the root can be read; on an SgfError its text holds the reason
// instead of the names to search.
void SgfLibrary::addEntry(std::uint32_t file, std::uint32_t game, bool ofCollection,
                          std::string_view gameText) {
    LibraryEntry entry;
    entry.file = file;
    entry.game = game;
    entry.ofCollection = ofCollection;
    try {
        const SgfGame root = readGameRoot(gameText);
        const IndexTexts texts = indexTextsOfGame(root);
        const std::string record =
            indexRecordBytes(texts.player1, texts.player2, texts.date, texts.winner);
        std::copy(record.begin(), record.end(), entry.record.begin());
        // The line break keeps a search from matching across two names: simpleText has left none
        // inside a player's name.
        entry.text = searchForm(root.playerBlack) + "\n" + searchForm(root.playerWhite);
        if (root.kifubanTexts.size() == 4) {
            entry.text +=
                "\n" + searchForm(root.kifubanTexts[0]) + "\n" + searchForm(root.kifubanTexts[1]);
        }
        // Set after every call that can throw, so a refused game is neither marked readable nor
        // counted.
        entry.readable = true;
        ++readable_;
    } catch (const SgfError& e) {
        entry.text = e.what();
    }
    entries_.push_back(std::move(entry));
}

void SgfLibrary::readNextFile() {
    // The number moves on before the file is read, so a file that fails gets one entry and is not
    // tried again.
    const auto file = static_cast<std::uint32_t>(nextFile_++);
    const std::string path = filePath(file);
    SgfFileGames games;
    try {
        games = readSgfFileGames(path);
    } catch (const FatalError& e) {
        LibraryEntry entry;
        entry.file = file;
        entry.text = messageAfter(e.what(), path);
        entries_.push_back(std::move(entry));
        return;
    }
    // A lone game is entered at once and not marked as part of a collection, which decides both
    // its name and how convert reads it.
    if (games.games.size() == 1) {
        const SgfGameExtent& only = games.games.front();
        addEntry(file, 0, false,
                 std::string_view(games.utf8).substr(only.begin, only.end - only.begin));
        return;
    }
    // No entry is made yet; readMore enters these games one per step.
    pending_ = std::move(games);
    pendingFile_ = file;
    pendingNext_ = 0;
}

void SgfLibrary::readPendingGame() {
    const SgfGameExtent& game = pending_.games[pendingNext_];
    addEntry(pendingFile_, static_cast<std::uint32_t>(pendingNext_), true,
             std::string_view(pending_.utf8).substr(game.begin, game.end - game.begin));
    // Emptying the list is what sends readMore on to the next file. It must follow addEntry, which
    // reads a view into this text.
    if (++pendingNext_ == pending_.games.size())
        pending_ = SgfFileGames{};  // the text is not kept: a later conversion reads it again
}

// Reads the file from disk again, since an entry keeps only its index record and search text.
ConvertedGame SgfLibrary::convert(std::size_t n) const {
    const LibraryEntry& entry = entries_.at(n);
    const std::string path = filePath(entry.file);
    if (!entry.ofCollection)
        return convertSgfFile(path);
    return convertSgfFileGame(path, readSgfFileGames(path), entry.game);
}

// A second call for the same entry replaces the reason but does not lower the count again.
void SgfLibrary::markUnreadable(std::size_t n, const std::string& reason) {
    LibraryEntry& entry = entries_.at(n);
    if (entry.readable) {
        entry.readable = false;
        --readable_;
    }
    entry.text = messageAfter(reason, filePath(entry.file));
}

std::string libraryGameName(const SgfLibrary& library, const LibraryEntry& entry) {
    std::string name = library.filePath(entry.file);
    // Entries number their games from 0, names from 1: game 2 of "a.sgf" reads "a.sgf, game 3".
    if (entry.ofCollection)
        name += ", game " + std::to_string(entry.game + 1);
    return name;
}

}  // namespace kifuban
