// kifuban-sgf's front end. Every command reads and checks all of its input before it writes
// anything, and each file is written through a temporary file renamed into place, so that a
// failed run leaves no half-written file behind.
#include "programs/sgf_commands.h"

#include <iostream>
#include <new>
#include <optional>

#include "platform/stop.h"
#include "records/user_index.h"
#include "records/whole_file.h"
#include "sgf/sgf_tasks.h"

namespace kifuban {

namespace {

constexpr const char* Usage =
    "usage: kifuban-sgf COMMAND ARGUMENTS\n"
    "  convert GAME.sgf -o FILE.GAM   write the main line of an SGF game as a game move file\n"
    "  import GAME.sgf [--dir DIR]    add an SGF game to the user's games in DIR\n"
    "  export FILE.GAM [-o OUT.sgf]   write a game move file as SGF\n"
    "  check FILE.GAM...              validate game move files\n"
    "'kifuban-sgf COMMAND --help' tells more about each command.\n";

constexpr const char* ConvertHelp =
    "usage: kifuban-sgf convert GAME.sgf -o FILE.GAM\n"
    "Writes the main line of the first game in GAME.sgf as a game move file: \"H\" records\n"
    "for the handicap stones, then each move with one \"E\" record for every stone it takes\n"
    "off under the rules of Go, then the end record. Black stones set up before the first\n"
    "move (AB, in the root or a later node) are the handicap. Passes are skipped with a\n"
    "warning. Refused: board sizes other than 19, AW and AE, AB after the first move, a move\n"
    "on an occupied point. Nothing is written when GAME.sgf cannot be read.\n"
    "GAME.sgf may have at most 4 MiB; a larger file, or one that is not a regular file (a\n"
    "device, a FIFO), is refused.\n";

constexpr const char* ImportHelp =
    "usage: kifuban-sgf import GAME.sgf [--dir DIR]\n"
    "Adds the game to the user's games in DIR (default: the current folder): its players,\n"
    "date and result go into the first free slot of UFILE.GAM, exactly as the recorder\n"
    "stores them, and its moves into that slot's UGAMEn.GAM. Prints the slot and the file\n"
    "name. With all 14 slots used nothing is changed and the exit status is 1.\n"
    "GAME.sgf may have at most 4 MiB, and must be a regular file.\n";

constexpr const char* ExportHelp =
    "usage: kifuban-sgf export FILE.GAM [-o OUT.sgf]\n"
    "Writes the game as SGF (FF[4], UTF-8) to OUT.sgf, or to the standard output. Players,\n"
    "date and result come from UFILE.GAM beside a UGAMEn.GAM file, or from the catalogue for\n"
    "a PGAMEn.GAM file. \"H\" records become AB with HA and PL. Every \"E\" record that\n"
    "differs from the rules of Go is named by its record number in a warning (the first ten;\n"
    "the rest are counted). FILE.GAM may have at most 1 MiB, and must be a regular file.\n";

constexpr const char* CheckHelp =
    "usage: kifuban-sgf check FILE.GAM...\n"
    "Validates each game move file and reports every finding with its record number: whole\n"
    "7-byte records ending in CR LF, known kinds, codes 01 to 19, an end record, \"E\" records\n"
    "only after a move, \"H\" records only before the first move, and captures exactly as\n"
    "the rules of Go give them. The exit status is 1 when any file has a finding.\n"
    "Each file may have at most 1 MiB, and must be a regular file.\n";

void printLines(std::ostream& stream, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        stream << line << "\n";
}

// The arguments of one command: positional ones and the values of the named options.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;  // -o
    std::optional<std::string> dir;     // --dir
    bool help = false;
};

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, bool allowOutput,
                                        bool allowDir, std::ostream& err) {
    Arguments parsed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else if ((a == "-o" && allowOutput) || (a == "--dir" && allowDir)) {
            if (i + 1 >= args.size()) {
                err << "kifuban-sgf " << args[0] << ": " << a << " needs a value\n";
                return std::nullopt;
            }
            (a == "-o" ? parsed.output : parsed.dir) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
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
    const std::string& path = a.positional[0];
    const ConvertedGame converted = convertSgfFile(path);
    printLines(err, warningLines(path, converted.game.warnings));
    writeWholeFile(*a.output, recordsToBytes(converted.records));
    out << *a.output << ": " << recordSummary(converted.records) << "\n";
    return 0;
}

int importCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) {
        err << ImportHelp;
        return 2;
    }
    const std::string& path = a.positional[0];
    const ConvertedGame converted = convertSgfFile(path);
    printLines(err, warningLines(path, converted.game.warnings));
    const std::string dir = a.dir.value_or(".");
    const int slot = importConvertedGame(dir, converted);
    out << "slot " << slot << ": " << (dir == "." ? std::string() : dir + "/") << slotFileName(slot)
        << " (" << recordSummary(converted.records) << ")\n";
    return 0;
}

int exportCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) {
        err << ExportHelp;
        return 2;
    }
    const ExportedGame exported = exportGameFile(a.positional[0]);
    printLines(err, exported.warnings);
    if (a.output) {
        writeWholeFile(*a.output, exported.sgf);
    } else {
        out << exported.sgf;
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
        GameFileCheck check;
        try {
            check = checkGameFile(path);
        } catch (const FatalError& e) {
            err << e.what() << "\n";
            status = 1;
            continue;
        }
        for (const RecordFinding& f : check.findings)
            out << path << ": record " << f.record << ": " << f.message << "\n";
        if (check.findings.empty()) {
            out << path << ": ok, " << check.records.size() << " records ("
                << recordSummary(check.records) << ")\n";
        } else {
            status = 1;
        }
    }
    return status;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << Usage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return 0;
    }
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
        if (parsed->help) {
            out << c.help;
            return 0;
        }
        try {
            return c.run(*parsed, out, err);
        } catch (const FatalError& e) {
            err << e.what() << "\n";
            return 1;
        }
    }
    err << "kifuban-sgf: unknown command " << command << "\n" << Usage;
    return 2;
}

}  // namespace

int runSgfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return runCommand(args, out, err);
    } catch (const std::bad_alloc&) {
        err << "kifuban-sgf: out of memory\n";
    } catch (const std::exception& e) {
        err << "kifuban-sgf: stopped by an unexpected failure: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace kifuban
