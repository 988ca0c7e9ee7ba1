// kifuban-sgf. Every command reads and checks all of its input before it writes anything,
// and writes each file through a temporary file that is renamed into place, so that a failed
// run leaves no half-written file behind.
#include "records/sgf_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/cp437.h"
#include "platform/record_files.h"
#include "platform/stop.h"
#include "records/pro_catalogue.h"
#include "records/sgf_convert.h"
#include "records/sgf_game.h"
#include "records/sgf_text.h"
#include "records/user_index.h"

namespace kifuban {

namespace {

// Runs the four commands: runSgfTool finds the command's row in its table, has parseArguments
// split the words and calls the row's function. Convert and import both start with convertFile,
// which turns SGF text into move records, while export and check start from the bytes of a move
// file. Trouble with a file travels up as a Failure and becomes one line on err with status 1, and
// wrong arguments give status 2. An import must load the index before it picks a slot, and it
// writes the moves before the index record.
constexpr const char* Usage =
    "usage: kifuban-sgf COMMAND ARGUMENTS\n"
    "  convert GAME.sgf -o FILE.GAM   write the main line of an SGF game as a game move file\n"
    "  import GAME.sgf [--dir DIR]    add an SGF game to the user's games in DIR\n"
    "  export FILE.GAM [-o OUT.sgf]   write a game move file as SGF\n"
    "  check FILE.GAM...              validate game move files\n"
    "'kifuban-sgf COMMAND --help' tells more about each command.\n";

// Goes to out with status 0 for --help, and to err with status 2 when the arguments do not fit;
// the three texts below are used the same way.
constexpr const char* ConvertHelp =
    "usage: kifuban-sgf convert GAME.sgf -o FILE.GAM\n"
    "Writes the main line of the first game in GAME.sgf as a game move file: \"H\" records\n"
    "for the root's AB stones, then each move with one \"E\" record for every stone it takes\n"
    "off under the rules of Go, then the end record. Passes are skipped with a warning.\n"
    "Refused: board sizes other than 19, AW and AE, AB after the first node, a move on an\n"
    "occupied point. Nothing is written when GAME.sgf cannot be read.\n";

constexpr const char* ImportHelp =
    "usage: kifuban-sgf import GAME.sgf [--dir DIR]\n"
    "Adds the game to the user's games in DIR (default: the current folder): its players,\n"
    "date and result go into the first free slot of UFILE.GAM, exactly as the recorder\n"
    "stores them, and its moves into that slot's UGAMEn.GAM. Prints the slot and the file\n"
    "name. With all 14 slots used nothing is changed and the exit status is 1.\n";

constexpr const char* ExportHelp =
    "usage: kifuban-sgf export FILE.GAM [-o OUT.sgf]\n"
    "Writes the game as SGF (FF[4], UTF-8) to OUT.sgf, or to the standard output. Players,\n"
    "date and result come from UFILE.GAM beside a UGAMEn.GAM file, or from the catalogue for\n"
    "a PGAMEn.GAM file. \"H\" records become AB with HA and PL. Every \"E\" record that\n"
    "differs from the rules of Go is named by its record number in a warning.\n";

constexpr const char* CheckHelp =
    "usage: kifuban-sgf check FILE.GAM...\n"
    "Validates each game move file and reports every finding with its record number: whole\n"
    "7-byte records ending in CR LF, known kinds, codes 01 to 19, an end record, \"E\" records\n"
    "only after a move, \"H\" records only before the first move, and captures exactly as\n"
    "the rules of Go give them. The exit status is 1 when any file has a finding.\n";

// Has no base class, so a handler for FatalError lets it pass; runSgfTool catches it and prints
// the message as it stands.
struct Failure {
    std::string message;  // one line, naming the file
};

std::string placeText(const std::string& file, SgfPosition where) {
    if (where.line <= 0)
        return file;
    return file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
}

// A folder opens as a stream and then reads as an empty file; name it for what it is.
void refuseFolder(const std::string& path, const char* action) {
    // With an error code the test does not throw: for a missing path it is false, and the open or
    // write that follows reports the reason.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw Failure{path + ": cannot " + action + ": " + std::strerror(EISDIR)};
}

// Straight through the system calls: a stream's buffers and locale cost more than reading a
// game record does.
std::string readWholeFile(const std::string& path) {
    refuseFolder(path, "read");
    const auto failed = [&path](int error) {
        return Failure{path + ": cannot read: " + std::strerror(error)};
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw failed(errno);
    // The size is only a first guess: the file is read until its end, however long.
    struct stat status {};
    // When the size cannot be told the guess is 0, and the loop below grows the buffer from a
    // single byte.
    const off_t size = ::fstat(fd, &status) == 0 ? std::max<off_t>(status.st_size, 0) : 0;
    // The extra byte leaves room for the read that finds the end: 70 bytes get a buffer of 71, the
    // first read can fill 70, and the next one returns 0 without any growing.
    std::string data(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t done = 0;
    while (true) {
        // The buffer must grow before the read, because a read into no room returns 0 and would
        // pass for the end of the file.
        if (done == data.size())
            data.resize(data.size() * 2);
        const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept before the close, which may set errno itself.
            const int error = errno;
            ::close(fd);
            throw failed(error);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the part of the buffer that no read has filled.
    data.resize(done);
    return data;
}

// Writes the whole file under a temporary name beside it, then renames it into place.
void writeWholeFile(const std::string& path, const std::string& bytes) {
    refuseFolder(path, "write");
    // mkstemp puts the real name in place of the six X's, so this string is what unlink and rename
    // need later. Standing in the same folder keeps the rename within one file system, where it
    // replaces the old file in one step.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw Failure{path + ": cannot write: " + std::strerror(errno)};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            throw Failure{path + ": cannot write: " + std::strerror(error)};
        }
        // A write may take fewer bytes than it was given; the next round goes on from here.
        done += static_cast<std::size_t>(put);
    }
    ::fchmod(fd, 0644);
    // Some file systems report a failed write only at the close, so its result counts too. When it
    // fails the rename is not tried, and a file already at path keeps its contents.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw Failure{path + ": cannot write: " + std::strerror(error)};
    }
}

void printWarnings(std::ostream& err, const std::string& file,
                   const std::vector<SgfWarning>& warnings) {
    for (const SgfWarning& w : warnings) {
        err << placeText(file, w.where) << ": warning: " << w.message << "\n";
    }
}

// An import needs both halves: the texts of the game for the index and the records for the move
// file.
struct ConvertedGame {
    SgfGame game;
    std::vector<MoveRecord> records;
};

ConvertedGame convertFile(const std::string& path, std::ostream& err) {
    const std::string bytes = readWholeFile(path);
    ConvertedGame converted;
    try {
        converted.game = readSgfGame(bytes);
        // The warnings list handed over is the game's own, the one printed below.
        converted.records = gameToRecords(converted.game, converted.game.warnings);
    } catch (const SgfError& e) {
        throw Failure{placeText(path, e.where()) + ": " + e.what()};
    }
    // Reached only when both steps succeed; a refused game shows its error without the warnings
    // gathered before it.
    printWarnings(err, path, converted.game.warnings);
    return converted;
}

// Counts by record kind, so the end record is in none of the numbers. With 4 "H", 200 move and 7
// "E" records the text is "200 moves, 7 stones taken off, 4 handicap stones"; without "H" records
// the last part is left out.
std::string summary(const std::vector<MoveRecord>& records) {
    const auto count = [&records](char k) {
        return std::count_if(records.begin(), records.end(),
                             [k](const MoveRecord& r) { return r.kind == k; });
    };
    std::string text = std::to_string(count(kind::Black) + count(kind::White)) + " moves, " +
                       std::to_string(count(kind::Erase)) + " stones taken off";
    if (const auto h = count(kind::Handicap); h > 0) {
        text += ", " + std::to_string(h) + " handicap stones";
    }
    return text;
}

// The arguments of one command: positional ones and the values of the named options.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;  // -o
    std::optional<std::string> dir;     // --dir
    bool help = false;
};

// Returns nothing once it has written the reason to err, so the caller only has to return 2. An
// option the command does not allow is reported as unknown, as -o is for check.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args, bool allowOutput,
                                        bool allowDir, std::ostream& err) {
    Arguments parsed;
    // Starts at 1 because args[0] is the command's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Does not end the loop: a bad option later in the line still makes the whole call
            // fail.
            parsed.help = true;
        } else if ((a == "-o" && allowOutput) || (a == "--dir" && allowDir)) {
            // The next word is taken as the value whatever it looks like, even with a leading "-".
            // When an option is repeated, the last value counts.
            if (i + 1 >= args.size()) {
                err << "kifuban-sgf " << args[0] << ": " << a << " needs a value\n";
                return std::nullopt;
            }
            (a == "-o" ? parsed.output : parsed.dir) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here but counts as a positional argument. A file whose name
            // starts with "-" has to be given with a folder, as in "./-a.sgf".
            err << "kifuban-sgf " << args[0] << ": unknown option " << a << "\n";
            return std::nullopt;
        } else {
            parsed.positional.push_back(a);
        }
    }
    return parsed;
}

int convertCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1 || !a.output) {
        err << ConvertHelp;
        return 2;
    }
    // The whole game is converted before the output is touched, so a refused game leaves an
    // existing file as it was.
    const ConvertedGame converted = convertFile(a.positional[0], err);
    writeWholeFile(*a.output, recordsToBytes(converted.records));
    out << *a.output << ": " << summary(converted.records) << "\n";
    return 0;
}

// The folder an import writes into must be there already.
void requireFolder(const std::string& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0)
        throw Failure{dir + ": cannot use the folder: " + std::strerror(errno)};
    if (!S_ISDIR(info.st_mode))
        throw Failure{dir + ": cannot use the folder: " + std::strerror(ENOTDIR)};
}

int importCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) {
        err << ImportHelp;
        return 2;
    }
    const ConvertedGame converted = convertFile(a.positional[0], err);
    const SgfGame& game = converted.game;
    const std::string dir = a.dir.value_or(".");
    // Serves both as the path prefix for writing and in the messages. The current folder gives an
    // empty prefix, so the name reads "UGAME3.GAM"; the folder "games" gives "games/UGAME3.GAM".
    const std::string shownDir = dir == "." ? std::string() : dir + "/";

    // Comes before the index is opened, so that a mistyped folder is named as the cause.
    requireFolder(dir);
    RecordFiles files(dir);
    UserIndex index;
    try {
        // Leaves the index file open, which is why the ways out below close it before they throw.
        loadUserIndex(index, files);
        if (index.firstFreeSlot == 0) {
            closeUserIndex(files);
            throw Failure{shownDir + IndexFileName +
                          ": all 14 user game slots are used; nothing was imported"};
        }
        const int slot = index.firstFreeSlot;
        const std::string name = slotFileName(slot);
        try {
            // The moves are written before the index record. When this fails the slot is still
            // free; in the other order the index could list a game that has no moves.
            writeWholeFile(shownDir + name, recordsToBytes(converted.records));
        } catch (const Failure&) {
            closeUserIndex(files);
            throw;
        }
        // The texts become CP437 before they are cut to the field widths, which count bytes: an
        // "é" takes two bytes in UTF-8 but one in CP437.
        const int written = writeIndexRecord(
            index, files, utf8ToCp437(game.playerBlack), utf8ToCp437(game.playerWhite),
            utf8ToCp437(dateTextFromSgf(game.date)), utf8ToCp437(winnerTextFromSgf(game.result)));
        out << "slot " << written << ": " << shownDir << slotFileName(written) << " ("
            << summary(converted.records) << ")\n";
    } catch (const FatalError& e) {
        // The message names the index file already; say which folder it is in.
        throw Failure{(dir == "." ? std::string() : dir + ": ") + e.what()};
    }
    return 0;
}

std::string fieldText(std::string_view field) {
    std::string text(field);
    // Takes blanks and NULs off the end only, so "Ito" filled up to 11 bytes becomes "Ito" again,
    // while blanks at the front or inside stay.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return cp437ToUtf8(text);
}

// Slot 1-14 of a UGAME<key>.GAM name, or 0.
int slotOfUserFile(const std::string& name) {
    // Compares with the names slotFileName makes, so the order of the keys is kept in slotKey
    // alone: "UGAME0.GAM" gives 10 and "UGAMEE.GAM" gives 0.
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (name == slotFileName(slot))
            return slot;
    }
    return 0;
}

std::string upper(std::string text) {
    // The cast is needed because toupper is undefined for negative values, which a signed char
    // holds for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

GameInfo infoForFile(const std::string& path, std::ostream& err) {
    const std::filesystem::path file(path);
    // Upper case serves only the look-up, so "pgamea.gam" finds the row with key "A"; the file
    // itself is read under the path as given.
    const std::string name = upper(file.filename().string());
    GameInfo info;
    if (const ProGameEntry* entry = findProGameByFile(name)) {
        // The catalogue holds the featured player's colour, so the opponent gets the other side.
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
        // An unknown name does not stop the export: the game is written with an empty GameInfo.
        err << path << ": warning: neither a stored nor a user game file name; no players\n";
        return info;
    }
    // Read without opening for writing: an export changes nothing, not even UFILE.GAM.
    const std::filesystem::path indexPath = file.parent_path() / IndexFileName;
    std::ifstream in(indexPath, std::ios::binary);
    // Starts as 49 NULs. When the index is missing or ends before this slot, the first byte stays
    // NUL, which slotIsFree counts as free, and the warning below follows.
    std::string record(IndexRecordLength, '\0');
    if (in) {
        // Slot 1 is at the start of the file, so slot 3 begins at byte 2 * 49 = 98.
        in.seekg(static_cast<std::streamoff>(slot - 1) *
                 static_cast<std::streamoff>(IndexRecordLength));
        in.read(record.data(), static_cast<std::streamsize>(record.size()));
    }
    const IndexRecord entry = indexRecordFromBytes(record);
    if (slotIsFree(entry)) {
        err << path << ": warning: slot " << slot << " of " << indexPath.string()
            << " is free; no players\n";
        return info;
    }
    auto unlessDefault = [](std::string text, std::string_view fallback) {
        return text == fallback ? std::string() : text;
    };
    info.playerBlack = unlessDefault(fieldText(entry.player1), "Player #1");
    info.playerWhite = unlessDefault(fieldText(entry.player2), "Player #2");
    info.date = sgfDateFromText(unlessDefault(fieldText(entry.date), "Date unknown"));
    info.result = sgfResultFromText(fieldText(entry.winner));
    return info;
}

int exportCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) {
        err << ExportHelp;
        return 2;
    }
    const std::string& path = a.positional[0];
    const GameFileReading reading = readGameFileBytes(readWholeFile(path));
    // Any finding in the form of the file stops the export, and only the first is named. Captures
    // that differ from the rules are a lesser matter and give warnings below.
    if (!reading.findings.empty()) {
        const RecordFinding& first = reading.findings.front();
        throw Failure{path + ": record " + std::to_string(first.record) + ": " + first.message +
                      " (kifuban-sgf check lists every finding)"};
    }
    for (const RecordFinding& f : checkCaptures(reading.records)) {
        err << path << ": record " << f.record << ": warning: " << f.message << "\n";
    }
    // The text is complete before anything is written. Warnings go to err, so an SGF sent to the
    // standard output is not mixed with them.
    const std::string sgf = recordsToSgf(reading.records, infoForFile(path, err));
    if (a.output) {
        writeWholeFile(*a.output, sgf);
    } else {
        out << sgf;
    }
    return 0;
}

int checkCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.empty()) {
        err << CheckHelp;
        return 2;
    }
    int status = 0;
    for (const std::string& path : a.positional) {
        std::string bytes;
        try {
            bytes = readWholeFile(path);
        } catch (const Failure& f) {
            err << f.message << "\n";
            // A file that cannot be read counts as a finding, and the remaining files are still
            // checked.
            status = 1;
            continue;
        }
        GameFileReading reading = readGameFileBytes(bytes);
        // Only the findings are moved out; the records stay in reading and are used below.
        std::vector<RecordFinding> findings = std::move(reading.findings);
        const std::vector<RecordFinding> captures = checkCaptures(reading.records);
        findings.insert(findings.end(), captures.begin(), captures.end());
        // Merges both lists by record number. Being stable, the sort keeps a finding about the
        // form ahead of one about captures when both name the same record.
        std::stable_sort(
            findings.begin(), findings.end(),
            [](const RecordFinding& x, const RecordFinding& y) { return x.record < y.record; });
        for (const RecordFinding& f : findings) {
            out << path << ": record " << f.record << ": " << f.message << "\n";
        }
        if (findings.empty()) {
            out << path << ": ok, " << reading.records.size() << " records ("
                << summary(reading.records) << ")\n";
        } else {
            // Nothing sets the status back to 0, so one bad file decides it for the whole run.
            status = 1;
        }
    }
    return status;
}

}  // namespace

int runSgfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << Usage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return 0;
    }
    // The flags output and dir say whether parseArguments accepts -o and --dir for this command. A
    // new command needs only a row in the table below, its function and its texts.
    struct Command {
        const char* name;
        const char* help;
        bool output;
        bool dir;
        int (*run)(const Arguments&, std::ostream&, std::ostream&);
    };
    static constexpr Command Commands[] = {
        {"convert", ConvertHelp, true, false, convertCommand},
        {"import", ImportHelp, false, true, importCommand},
        {"export", ExportHelp, true, false, exportCommand},
        {"check", CheckHelp, false, false, checkCommand},
    };
    for (const Command& c : Commands) {
        if (command != c.name)
            continue;
        const auto parsed = parseArguments(args, c.output, c.dir, err);
        if (!parsed)
            return 2;
        // Looked at before the command runs, so --help works without the arguments the command
        // needs otherwise.
        if (parsed->help) {
            out << c.help;
            return 0;
        }
        try {
            return c.run(*parsed, out, err);
        } catch (const Failure& f) {
            err << f.message << "\n";
            return 1;
        }
    }
    err << "kifuban-sgf: unknown command " << command << "\n" << Usage;
    return 2;
}

}  // namespace kifuban
