// kifuban-sgf's front end. Every command reads and checks all of its input before it writes
// anything, and each file is written whole (see whole_file.h), so that a failed run leaves no
// half-written file behind.
#include "programs/sgf_commands.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/games_folder.h"
#include "platform/image_files.h"
#include "platform/outside_text.h"
#include "platform/sdl/screenshot.h"
#include "platform/stop.h"
#include "platform/whole_file.h"
#include "programs/replay_pictures.h"
#include "records/add_user_game.h"
#include "records/user_index.h"
#include "sgf/sgf_library.h"
#include "sgf/sgf_tasks.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

constexpr const char* Usage =
    "usage: kifuban-sgf COMMAND ARGUMENTS\n"
    "  convert GAME.sgf -o FILE.GAM    write the main line of an SGF game as a game move file\n"
    "  convert -d DIR GAME.sgf...      the same for several games, into DIR\n"
    "  import GAME.sgf... [--dir DIR]  add SGF games to the user's games in DIR\n"
    "  export FILE.GAM [-o OUT.sgf]    write a game move file as SGF\n"
    "  export -d DIR FILE.GAM...       the same for several files, into DIR\n"
    "  check FILE.GAM...               validate game move files\n"
    "  list PATH... [--tsv]            list the games of SGF files and folders\n"
    "  render GAME [--move M] -o OUT.png   the board screen at a move, as a picture\n"
    "  render GAME --animate -o OUT.gif    the whole replay, one frame a move\n"
    "'kifuban-sgf COMMAND --help' tells more about each command.\n";

constexpr const char* ConvertHelp =
    "usage: kifuban-sgf convert GAME.sgf -o FILE.GAM\n"
    "       kifuban-sgf convert -d DIR GAME.sgf...\n"
    "Writes the main line of the first game in GAME.sgf as a game move file: \"H\" records\n"
    "for the handicap stones, then each move with one \"E\" record for every stone it takes\n"
    "off under the rules of Go, then the end record. Black stones set up before the first\n"
    "move (AB, in the root or a later node) are the handicap. Passes are skipped with a\n"
    "warning. Refused: board sizes other than 19, AW and AE, AB after the first move, a move\n"
    "on an occupied point. Nothing is written when GAME.sgf cannot be read.\n"
    "With -d, each game goes into the folder DIR under its own name with .GAM for its\n"
    "ending (DIR/PGAME1.GAM for PGAME1.sgf); a file that is refused is named in one line and\n"
    "the others are still converted, and the exit status is then 1.\n"
    "GAME.sgf may have at most 4 MiB; a larger file, or one that is not a regular file (a\n"
    "device, a FIFO), is refused, and so is a game whose move file would pass the 1 MiB\n"
    "that check and export read (149796 records).\n";

constexpr const char* ImportHelp =
    "usage: kifuban-sgf import GAME.sgf... [--dir DIR]\n"
    "Adds each game to the user's games in DIR (default: the program's games folder,\n"
    "$KIFUBAN_GAMES, else $XDG_DATA_HOME/kifuban, else ~/.local/share/kifuban): its players,\n"
    "date and result go into the first free slot of UFILE.GAM, exactly as the recorder\n"
    "stores them, and its moves into that slot's UGAMEn.GAM. Prints the slot and the file\n"
    "name of each. Several games fill the free slots in the order given; a game that cannot\n"
    "be read is named in one line and skipped. When all 14 slots are used, the games not\n"
    "yet imported are named in one line and nothing more is changed. The exit status is 1\n"
    "when any game was not imported.\n"
    "While a recording or another import writes to DIR, the import waits up to 3 seconds\n"
    "for it, then stops with one line and changes nothing.\n"
    "GAME.sgf may have at most 4 MiB, and must be a regular file; a game whose move file\n"
    "would pass 1 MiB (149796 records) is refused.\n";

constexpr const char* ExportHelp =
    "usage: kifuban-sgf export FILE.GAM [-o OUT.sgf]\n"
    "       kifuban-sgf export -d DIR FILE.GAM...\n"
    "Writes the game as SGF (FF[4], UTF-8) to OUT.sgf, or to the standard output. Players,\n"
    "date and result come from UFILE.GAM beside a UGAMEn.GAM file, or from the catalogue for\n"
    "a PGAMEn.GAM file. \"H\" records become AB with HA and PL. Every \"E\" record that\n"
    "differs from the rules of Go is named by its record number in a warning (the first ten;\n"
    "the rest are counted). A file without its end record (a recording cut short by a crash)\n"
    "is exported as far as its whole records go, with a warning.\n"
    "With -d, each file goes into the folder DIR under its own name\n"
    "with .sgf for its ending; a file that is refused is named in one line and the others\n"
    "are still exported, and the exit status is then 1.\n"
    "FILE.GAM may have at most 1 MiB, and must be a regular file.\n";

constexpr const char* CheckHelp =
    "usage: kifuban-sgf check FILE.GAM...\n"
    "Validates each game move file and reports every finding with its record number: whole\n"
    "7-byte records ending in CR LF, known kinds, codes 01 to 19, an end record, \"E\" records\n"
    "only after a move, \"H\" records only before the first move, and captures exactly as\n"
    "the rules of Go give them. The exit status is 1 when any file has a finding.\n"
    "Each file may have at most 1 MiB, and must be a regular file.\n";

constexpr const char* ListHelp =
    "usage: kifuban-sgf list PATH... [--tsv]\n"
    "Prints every game of each SGF file, one a line: the file, the game's number in it\n"
    "(from 1), Black, White, the date and the result as the file gives them, and the number\n"
    "of moves. A PATH that is a folder stands for its SGF files (names ending in .sgf),\n"
    "sorted by name. With --tsv the lines are tab-separated values under a line of column\n"
    "names. A file or game that cannot be read is named in one line on the standard error,\n"
    "the others are still listed, and the exit status is then 1.\n"
    "A collection file may have at most 256 MiB.\n";

constexpr const char* RenderHelp =
    "usage: kifuban-sgf render GAME.sgf|GAME.GAM [--game N] [--move M] [--native] -o OUT.png\n"
    "       kifuban-sgf render GAME.sgf|GAME.GAM [--game N] --animate [--delay MS] -o OUT.gif\n"
    "Draws the board screen exactly as the replay shows it, header, legend and panels\n"
    "included, with move M the last one shown: move 1 is what the replay shows on entry, move\n"
    "M what it shows after M - 1 \"+\" (default: the last move). The PNG has the 4:3 shape of\n"
    "the window's screenshots (1280 x 960); with --native it is the 640 x 350 picture itself,\n"
    "in the 16 colours. With --animate, OUT.gif holds the whole replay, one frame a move from\n"
    "move 1, MS milliseconds apart (default 500), in the 16 colours at 640 x 350. --game N\n"
    "picks the game of a collection (from 1; default the first). A stored game PGAMEn.GAM\n"
    "has its catalogue's header, a user game UGAMEn.GAM that of the UFILE.GAM beside it.\n"
    "Nothing is written when the game cannot be read.\n";

// All in one piece: standard error is unbuffered, and each piece would be a write of its own.
void printLines(std::ostream& stream, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    if (!text.empty())  // standard error flushes standard output first
        stream << text;
}

// The arguments of one command: positional ones and the values of the named options.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;     // -o
    std::optional<std::string> outputDir;  // -d
    std::optional<std::string> dir;        // --dir
    bool tsv = false;                      // --tsv
    std::optional<std::string> game;       // --game
    std::optional<std::string> move;       // --move
    std::optional<std::string> delay;      // --delay
    bool native = false;                   // --native
    bool animate = false;                  // --animate
    bool help = false;
};

// The options that take a value, each command those it names.
struct Options {
    bool output = false;     // -o
    bool outputDir = false;  // -d
    bool dir = false;        // --dir
    bool tsv = false;        // --tsv
    bool render = false;     // --game, --move, --delay, --native, --animate
};

std::optional<Arguments> parseArguments(const std::vector<std::string>& args,
                                        const Options& allowed, std::ostream& err) {
    Arguments parsed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string>* value = nullptr;
        if (a == "-o" && allowed.output)
            value = &parsed.output;
        if (a == "-d" && allowed.outputDir)
            value = &parsed.outputDir;
        if (a == "--dir" && allowed.dir)
            value = &parsed.dir;
        if (allowed.render) {
            if (a == "--game")
                value = &parsed.game;
            if (a == "--move")
                value = &parsed.move;
            if (a == "--delay")
                value = &parsed.delay;
        }
        if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else if (a == "--tsv" && allowed.tsv) {
            parsed.tsv = true;
        } else if (a == "--native" && allowed.render) {
            parsed.native = true;
        } else if (a == "--animate" && allowed.render) {
            parsed.animate = true;
        } else if (value != nullptr) {
            if (i + 1 >= args.size()) {
                err << "kifuban-sgf " << args[0] << ": " << a << " needs a value\n";
                return std::nullopt;
            }
            *value = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            err << "kifuban-sgf " << args[0] << ": unknown option " << a << "\n";
            return std::nullopt;
        } else {
            parsed.positional.push_back(a);
        }
    }
    return parsed;
}

// The one-file form (one input and -o, or none for the standard output where allowed) or
// the folder form (-d and one input or more).
bool oneOrFolderForm(const Arguments& a, bool outputRequired) {
    if (a.outputDir)
        return !a.output && !a.positional.empty();
    return a.positional.size() == 1 && (a.output || !outputRequired);
}

// DIR/NAME.ending for an input's name: its name without the ending it had.
std::string outputIn(const std::string& dir, const std::string& input, const char* ending) {
    return (std::filesystem::path(dir) / std::filesystem::path(input).stem()).string() + ending;
}

// One input of a batch, made ready on any thread: the bytes of its output, or why not.
struct PreparedInput {
    std::string bytes;
    std::string line;        // printed on standard output once the output is in place
    bool unchanged = false;  // the output holds these bytes already: nothing to write
    std::string err;         // its warnings, and why it was refused
    bool refused = false;
    std::exception_ptr failure;  // an unexpected one, raised again in its turn
};

// At most this many threads convert a batch, one for every this many inputs (the files are
// independent, and starting a thread costs about what converting one small file does), and
// no more than the cores the process may run on. The outputs are all written by one thread,
// in the order of the inputs: creating or renaming a file takes the folder's lock in the
// kernel, where threads that wait for it spin. Eight threads writing at once cost four
// times the CPU of one for half the time, and on a busy machine, whose waiting threads spin
// on a holder that is not running, took many times longer than one. The converting threads
// run at most this many inputs ahead of the writing, which bounds the outputs held.
constexpr unsigned BatchThreads = 8;
constexpr std::size_t InputsPerThread = 8;
constexpr std::size_t InputsAhead = 64;

// The cores this process may run on (as taskset or a container limits it).
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1U, std::thread::hardware_concurrency());
}

// An output that already holds exactly these bytes, as a plain file of its own with the
// permissions a written one gets, needs no writing: a batch run again over the same inputs
// then costs a read of each output instead of a new file and a rename, the folder's
// dearest operations. Any doubt (a link, another mode, a failed read) means writing it.
bool alreadyHolds(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                (info.st_mode & 07777) == 0644 &&
                static_cast<std::size_t>(info.st_size) == bytes.size();
    std::string held(same ? bytes.size() + 1 : 0, '\0');
    std::size_t done = 0;
    while (same) {
        const ssize_t got = ::read(fd, held.data() + done, held.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            same = got == 0 && done == bytes.size();
            break;
        }
        done += static_cast<std::size_t>(got);
        same = done <= bytes.size();
    }
    ::close(fd);
    return same && std::string_view(held.data(), done) == bytes;
}

// The old files a batch's replacements leave under temporary names, removed by threads of
// their own. A removal can wait for the disk (on ext4 without a journal, mounted with
// discard, some 0.14 ms a file for the freed blocks to be discarded), and the one writing
// thread would wait for each in turn; these wait on the disk, not on a core, so they help on
// one core too. They start at the first replacement, so a batch into a new folder starts
// none, and keep up with the writing: a batch killed meanwhile leaves a few old files under
// temporary names, as a killed write leaves one. The destructor removes what is left.
class OldFileRemovers {
  public:
    OldFileRemovers() = default;
    OldFileRemovers(const OldFileRemovers&) = delete;
    OldFileRemovers& operator=(const OldFileRemovers&) = delete;
    ~OldFileRemovers() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        for (const auto& [path, left] : queue_)  // when no thread could be started
            removeOldFile(path, left);
    }

    void add(const std::string& path, const std::string& left) {
        try {
            const std::lock_guard lock(mutex_);
            queue_.emplace_back(path, left);
        } catch (const std::bad_alloc&) {
            removeOldFile(path, left);  // the file is written: no failure to report
            return;
        }
        if (threads_.empty() && !triedToStart_) {
            triedToStart_ = true;
            for (unsigned t = 0; t < Threads; ++t) {
                try {
                    threads_.emplace_back([this] { run(); });
                } catch (const std::system_error&) {
                    break;  // those there are remove them all
                }
            }
        }
        changed_.notify_one();
    }

  private:
    // 448 removals waiting for the disk took 64 ms one after the other, 20 ms on four
    // threads and 14 ms on eight.
    static constexpr unsigned Threads = 4;

    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return done_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            const auto [path, left] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            removeOldFile(path, left);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::string, std::string>> queue_;
    std::vector<std::thread> threads_;
    bool triedToStart_ = false;
    bool done_ = false;
};

// Runs `prepare(input, output, err, prepared)` for each input, then writes `prepared.bytes`
// to the output named after it in `dir`: a refused input is one line on `err`, and the others
// still run. Two inputs of one name would write one file: the second is refused, unless the
// first was. Large batches prepare on several threads, each input on its own; the outputs
// are written and the lines printed in the order of the inputs, as by a run one by one. An
// unexpected failure starts no more inputs, and is raised after the lines of the inputs
// before it.
template <typename Prepare>
int forEachIntoFolder(const Arguments& a, const char* ending, std::ostream& out, std::ostream& err,
                      Prepare prepare) {
    const std::string& dir = *a.outputDir;
    requireFolder(dir);
    const std::vector<std::string>& inputs = a.positional;
    std::vector<std::string> outputs;
    for (const std::string& input : inputs)
        outputs.push_back(outputIn(dir, input, ending));
    // The outputs that are in the folder already, from one listing of it: a fresh folder
    // then costs no look for each.
    std::set<std::string> wasThere;
    {
        std::error_code error;
        std::filesystem::directory_iterator entry(dir, error);
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
            wasThere.insert((std::filesystem::path(dir) / entry->path().filename()).string());
        if (error)
            wasThere.insert(outputs.begin(), outputs.end());  // any of them may be there
    }
    std::vector<PreparedInput> prepared(inputs.size());
    const auto prepareInput = [&](std::size_t k) {
        PreparedInput& p = prepared[k];
        std::ostringstream inputErr;
        try {
            prepare(inputs[k], outputs[k], inputErr, p);
            // Reading an output costs no wait on the folder, so it is done here, beside
            // the others.
            p.unchanged = wasThere.count(outputs[k]) != 0 && alreadyHolds(outputs[k], p.bytes);
        } catch (const FatalError& e) {
            inputErr << e.what() << "\n";
            p.refused = true;
        } catch (const std::bad_alloc&) {
            // Only this file was too much; its memory is free again for the next.
            inputErr << inputs[k] << ": out of memory\n";
            p.refused = true;
        } catch (...) {
            p.failure = std::current_exception();
        }
        p.err = inputErr.str();
        if (p.refused || p.failure)
            p.bytes.clear();
    };

    // The converting threads take the inputs in order; this thread writes them in order.
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {usableCores(), BatchThreads, std::max<std::size_t>(1, inputs.size() / InputsPerThread)}));
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::condition_variable writtenChanged;
    std::vector<char> ready(inputs.size(), 0);
    std::size_t written = 0;  // inputs written (or refused) in order so far
    bool stopping = false;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < inputs.size(); k = next++) {
            {
                std::unique_lock lock(mutex);
                writtenChanged.wait(lock, [&] { return stopping || k < written + InputsAhead; });
                if (stopping)
                    return;
            }
            prepareInput(k);
            {
                const std::lock_guard lock(mutex);
                ready[k] = 1;
            }
            readyChanged.notify_one();
        }
    };
    std::vector<std::thread> workers;
    if (threads > 1) {
        for (unsigned t = 0; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads there are do all the work
            }
        }
    }
    const auto stopWorkers = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        writtenChanged.notify_all();
        for (std::thread& w : workers)
            w.join();
        workers.clear();
    };

    OldFileRemovers removers;                      // after the loop below, whichever way it ends
    std::map<std::string, std::size_t> writtenBy;  // an output, and the input whose file stands
    int status = 0;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        if (workers.empty()) {
            prepareInput(k);
        } else {
            std::unique_lock lock(mutex);
            readyChanged.wait(lock, [&] { return ready[k] != 0; });
        }
        PreparedInput& p = prepared[k];
        std::string inputErr;
        std::string inputOut;
        if (const auto first = writtenBy.find(outputs[k]); first != writtenBy.end()) {
            inputErr = inputs[k] + ": not written: " + outputs[k] + " is the output of " +
                       inputs[first->second] + " already\n";
            p.refused = true;
        } else if (p.failure) {
            stopWorkers();
            std::rethrow_exception(p.failure);
        } else {
            inputErr = std::move(p.err);
            if (!p.refused) {
                try {
                    if (!p.unchanged) {
                        std::string oldFile;
                        writeWholeFile(outputs[k], p.bytes, Durability::Written, &oldFile);
                        if (!oldFile.empty())
                            removers.add(outputs[k], oldFile);
                    }
                    writtenBy.emplace(outputs[k], k);
                    inputOut = std::move(p.line);
                } catch (const FatalError& e) {
                    inputErr += std::string(e.what()) + "\n";
                    p.refused = true;
                } catch (const std::bad_alloc&) {
                    inputErr += inputs[k] + ": out of memory\n";
                    p.refused = true;
                } catch (...) {
                    stopWorkers();
                    throw;
                }
            }
        }
        if (p.refused)
            status = 1;
        p = {};  // its bytes are no longer needed
        // The converting threads that wait are let on only every so many inputs: waking
        // them all for each would cost more than the writing.
        if ((k + 1) % (InputsAhead / 4) == 0) {
            {
                const std::lock_guard lock(mutex);
                written = k + 1;
            }
            writtenChanged.notify_all();
        }
        // Only when there is something: standard error flushes standard output first, which
        // keeps the two in order on a terminal, but would cost a write for every input.
        if (!inputErr.empty())
            err << inputErr;
        out << inputOut;
    }
    stopWorkers();
    return status;
}

// Converts the input and writes its output whole.
void convertInto(const std::string& input, const std::string& output, std::ostream& out,
                 std::ostream& err) {
    const ConvertedGame converted = convertSgfFile(input);
    printLines(err, warningLines(input, converted.game.warnings));
    writeWholeFile(output, recordsToBytes(converted.records));
    out << output << ": " << recordSummary(converted.records) << "\n";
}

int convertCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!oneOrFolderForm(a, true)) {
        err << ConvertHelp;
        return 2;
    }
    if (!a.outputDir) {
        convertInto(a.positional[0], *a.output, out, err);
        return 0;
    }
    return forEachIntoFolder(a, ".GAM", out, err,
                             [](const std::string& input, const std::string& output,
                                std::ostream& inputErr, PreparedInput& prepared) {
                                 const ConvertedGame converted = convertSgfFile(input);
                                 printLines(inputErr, warningLines(input, converted.game.warnings));
                                 prepared.bytes = recordsToBytes(converted.records);
                                 prepared.line =
                                     output + ": " + recordSummary(converted.records) + "\n";
                             });
}

// "x.sgf was not imported", "x.sgf and the 2 files after it were not imported".
std::string notImported(const std::vector<std::string>& files, std::size_t from, bool anyDone) {
    if (!anyDone)
        return "nothing was imported";
    const std::size_t after = files.size() - from - 1;
    if (after == 0)
        return files[from] + " was not imported";
    return files[from] + " and the " + std::to_string(after) +
           (after == 1 ? " file after it were" : " files after it were") + " not imported";
}

// How long an import waits for a recording or another import to finish with the folder.
constexpr std::chrono::milliseconds ImportLockWait{3000};

int importCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.empty() || a.output || a.outputDir) {
        err << ImportHelp;
        return 2;
    }
    // Without --dir the games go where the program looks for them.
    const auto started = std::filesystem::file_time_type::clock::now();
    const std::string dir = a.dir ? *a.dir : prepareGamesFolder(std::nullopt).folder.string();
    requireFolder(dir);
    // One writer at a time: a recording or another import would take the same free slot.
    const GamesFolderLock lock = GamesFolderLock::take(dir, ImportLockWait);
    if (!lock.held()) {
        err << (dir == "." ? std::string() : dir + ": ")
            << "the games are being written by another program (a recording or an import); "
               "nothing was imported\n";
        return 1;
    }
    for (const std::string& note : removeLeftTemporaries(dir, started))
        err << (dir == "." ? std::string() : dir + ": ") << note << "\n";
    int status = 0;
    bool anyDone = false;
    for (std::size_t k = 0; k < a.positional.size(); ++k) {
        const std::string& path = a.positional[k];
        ConvertedGame converted;
        try {
            converted = convertSgfFile(path);
        } catch (const FatalError& e) {
            err << e.what() << "\n";
            status = 1;
            continue;
        }
        printLines(err, warningLines(path, converted.game.warnings));
        try {
            const int slot = importConvertedGame(dir, converted);
            anyDone = true;
            out << "slot " << slot << ": " << (dir == "." ? std::string() : dir + "/")
                << slotFileName(slot) << " (" << recordSummary(converted.records) << ")\n";
        } catch (const UserIndexFull& e) {
            err << e.what() << "; " << notImported(a.positional, k, anyDone) << "\n";
            return 1;
        }
    }
    return status;
}

void exportOne(const std::string& input, const std::optional<std::string>& output,
               std::ostream& out, std::ostream& err) {
    const ExportedGame exported = exportGameFile(input);
    printLines(err, exported.warnings);
    if (output) {
        writeWholeFile(*output, exported.sgf);
    } else {
        out << exported.sgf;
    }
}

int exportCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!oneOrFolderForm(a, false)) {
        err << ExportHelp;
        return 2;
    }
    if (!a.outputDir) {
        exportOne(a.positional[0], a.output, out, err);
        return 0;
    }
    return forEachIntoFolder(a, ".sgf", out, err,
                             [](const std::string& input, const std::string& output,
                                std::ostream& inputErr, PreparedInput& prepared) {
                                 ExportedGame exported = exportGameFile(input);
                                 printLines(inputErr, exported.warnings);
                                 prepared.bytes = std::move(exported.sgf);
                                 prepared.line = output + "\n";
                             });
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
            out << path << ": ok, " << counted(check.records.size(), "record", "records") << " ("
                << recordSummary(check.records) << ")\n";
        } else {
            status = 1;
        }
    }
    return status;
}

// A text of the list: as the file gives it (its control bytes escaped, a tab among them, so
// that a name neither commands the terminal nor adds a column), "-" when it gives none.
std::string listed(const std::string& text) {
    return text.empty() ? "-" : escapeOutsideBytes(text);
}

int listCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.empty()) {
        err << ListHelp;
        return 2;
    }
    int status = 0;
    if (a.tsv)
        out << "file\tgame\tblack\twhite\tdate\tresult\tmoves\n";
    for (const std::string& input : a.positional) {
        std::vector<std::string> files{input};
        std::error_code ec;
        if (std::filesystem::is_directory(input, ec)) {
            files.clear();
            for (const std::string& name : sgfFilesInFolder(input))
                files.push_back((std::filesystem::path(input) / name).string());
        }
        for (const std::string& path : files) {
            SgfFileGames games;
            try {
                games = readSgfFileGames(path);
            } catch (const FatalError& e) {
                err << e.what() << "\n";
                status = 1;
                continue;
            }
            std::string lines;
            for (std::size_t k = 0; k < games.games.size(); ++k) {
                ConvertedGame converted;
                try {
                    converted = convertSgfFileGame(path, games, k);
                } catch (const FatalError& e) {
                    out << lines;
                    lines.clear();
                    err << e.what() << "\n";
                    status = 1;
                    continue;
                }
                const SgfGame& g = converted.game;
                const std::string moves = std::to_string(g.moves.size());
                const std::string file = escapeOutsideBytes(path);
                if (a.tsv) {
                    lines += file + "\t" + std::to_string(k + 1) + "\t" +
                             escapeOutsideBytes(g.playerBlack) + "\t" +
                             escapeOutsideBytes(g.playerWhite) + "\t" + escapeOutsideBytes(g.date) +
                             "\t" + escapeOutsideBytes(g.result) + "\t" + moves + "\n";
                } else {
                    lines += file + " " + std::to_string(k + 1) + ": " + listed(g.playerBlack) +
                             " vs " + listed(g.playerWhite) + ", " + listed(g.date) + ", " +
                             listed(g.result) + ", " + counted(g.moves.size(), "move", "moves") +
                             "\n";
                }
            }
            out << lines;
        }
    }
    return status;
}

// A whole number from 1 to `most` given to an option, or nullopt after saying what is wrong.
std::optional<int> countOption(const std::optional<std::string>& text, const char* option, int most,
                               std::ostream& err) {
    if (!text)
        return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end || value < 1 || value > most) {
        err << "kifuban-sgf render: " << option << " needs a whole number from 1 to " << most
            << ", not '" << *text << "'\n";
        return std::nullopt;
    }
    return value;
}

int renderCommand(const Arguments& a, std::ostream&, std::ostream& err) {
    constexpr int MostGames = 1'000'000;
    constexpr int MostMoves = 1'000'000;
    constexpr int LongestDelayMs = 655'350;  // GIF counts hundredths in 16 bits
    const bool formOk = a.positional.size() == 1 && a.output &&
                        !(a.animate && (a.move || a.native)) && !(a.delay && !a.animate);
    if (!formOk) {
        err << RenderHelp;
        return 2;
    }
    const auto game = countOption(a.game, "--game", MostGames, err);
    const auto move = countOption(a.move, "--move", MostMoves, err);
    const auto delay = countOption(a.delay, "--delay", LongestDelayMs, err);
    if ((a.game && !game) || (a.move && !move) || (a.delay && !delay))
        return 2;
    std::vector<std::string> warnings;
    const std::vector<Picture> pictures = replayPictures({a.positional[0], game, move}, &warnings);
    printLines(err, warnings);
    std::string bytes;
    if (a.animate)
        bytes = animatedGifBytes(pictures, delay.value_or(500));
    else if (a.native)
        bytes = palettePngBytes(pictures.back());
    else
        bytes = rgbPngBytes(sdl::screenshotImage(pictures.back()));
    writeWholeFile(*a.output, bytes);
    return 0;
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
        Options options;
        int (*run)(const Arguments&, std::ostream&, std::ostream&);
    };
    static constexpr Command Commands[] = {
        {"convert", ConvertHelp, {.output = true, .outputDir = true}, convertCommand},
        {"import", ImportHelp, {.dir = true}, importCommand},
        {"export", ExportHelp, {.output = true, .outputDir = true}, exportCommand},
        {"check", CheckHelp, {}, checkCommand},
        {"list", ListHelp, {.tsv = true}, listCommand},
        {"render", RenderHelp, {.output = true, .render = true}, renderCommand},
    };
    for (const Command& c : Commands) {
        if (command != c.name)
            continue;
        const auto parsed = parseArguments(args, c.options, err);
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
