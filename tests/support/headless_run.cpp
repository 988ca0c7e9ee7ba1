// Test support: temporary folders, the headless runner as a child process, and readers for
// its snapshots and tone log.
#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <variant>

#include "platform/headless/key_script.h"
#include "platform/headless/snapshot.h"

// Runs the headless program as a child process and turns the files it leaves into values that
// tests can compare. A key string goes through runHeadless and runHeadlessArgs into a RunResult,
// whose readers open the output files only when asked and hand the text to parseToneLog or
// parseSnapshotJson. Copies of a RunResult share ownership of the output folder, so its files stay
// readable until the last copy goes. The parsers throw std::runtime_error on text of the wrong
// shape instead of returning a half-filled value. HeadlessProgram is the way without a child: it
// wires the same kind of services together inside the test process.
extern char** environ;

namespace kifuban::test_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kifuban-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards; that is why it needs a writable string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder: " +
                                 std::string(std::strerror(errno)));
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken the write permission away from the folder, which would keep its
    // entries from being removed. Both calls report through ec because a destructor must not
    // throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string TempDir::read(const std::string& name) const {
    return readFile(path_ / name);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    // For an empty file this inserts nothing and sets failbit on text, not on in; the result is
    // then an empty string, not an error.
    text << in.rdbuf();
    return text.str();
}

namespace {

// The number in text, which must be digits, a point and exactly three decimals.
double parseThreeDecimals(std::string_view text, std::string_view line) {
    const auto point = text.find('.');
    // "12.500" fits: the point is at 2 and the size is 6. ".500" has no digit before the point,
    // and the character set keeps out signs and exponents, which from_chars could otherwise
    // accept.
    const bool shaped = point != std::string_view::npos && point > 0 && text.size() == point + 4 &&
                        text.find_first_not_of("0123456789.") == std::string_view::npos;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The shape test alone would let "1.2.3" through, with its point at 1 and size 5. from_chars
    // stops at the second point there, so the end check rejects it.
    if (!shaped || result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        throw std::runtime_error("bad tones.log line: '" + std::string(line) + "'");
    }
    return value;
}

// A small JSON reader, enough for the snapshot files: objects, arrays, integers, strings
// without escapes, true and false.
struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
// The alternative held is the type that as<T>() later checks. The reader produces each of them
// except nullptr, which is only the default state; a json null is refused.
struct Json {
    std::variant<std::nullptr_t, bool, long, std::string, JsonArray, JsonObject> value;
};

// A recursive descent reader: value() calls itself for nested items, and pos_ is the one cursor
// that all the methods move forward. It only views the text, which must outlive the reader; the
// Json it returns owns its strings.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    Json document() {
        Json json = value();
        skipSpace();
        if (pos_ != text_.size())
            fail("text after the document");
        return json;
    }

  private:
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("snapshot json: " + why + " at offset " + std::to_string(pos_));
    }
    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // Consumes c if it is the next character after white space. On a mismatch only the white space
    // is consumed, so the caller can try something else.
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c))
            fail(std::string("expected '") + c + "'");
    }
    std::string string() {
        expect('"');
        const auto end = text_.find('"', pos_);
        if (end == std::string_view::npos)
            fail("unterminated string");
        std::string s(text_.substr(pos_, end - pos_));
        // An escaped quote would end the search too early, but the piece cut off then ends in a
        // backslash and is refused here, so no string is silently shortened.
        if (s.find('\\') != std::string::npos)
            fail("unexpected escape");
        pos_ = end + 1;
        return s;
    }
    Json value() {
        skipSpace();
        if (pos_ >= text_.size())
            fail("unexpected end");
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            JsonObject object;
            // The empty object needs its own test, since the loop below demands a key first. That
            // also makes a trailing comma an error: after it, string() finds '}' instead of a
            // quote.
            if (take('}'))
                return Json{object};
            do {
                std::string key = string();
                expect(':');
                if (!object.emplace(key, value()).second)
                    fail("repeated key " + key);
            } while (take(','));
            expect('}');
            return Json{object};
        }
        if (c == '[') {
            ++pos_;
            JsonArray array;
            if (take(']'))
                return Json{array};
            do {
                array.push_back(value());
            } while (take(','));
            expect(']');
            return Json{array};
        }
        if (c == '"')
            return Json{string()};
        // Only the prefix is compared. In "truex" the x is left over and fails at the next
        // expected delimiter or at the end of the document.
        if (text_.substr(pos_, 4) == "true") {
            pos_ += 4;
            return Json{true};
        }
        if (text_.substr(pos_, 5) == "false") {
            pos_ += 5;
            return Json{false};
        }
        // Whatever is left must be an integer. "1.5" gives 1 and leaves ".5" for the caller to
        // reject; a number too large for long sets ec and fails here.
        long number = 0;
        const auto result =
            std::from_chars(text_.data() + pos_, text_.data() + text_.size(), number);
        if (result.ec != std::errc{})
            fail("unexpected character");
        pos_ = static_cast<std::size_t>(result.ptr - text_.data());
        return Json{number};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// T must be exactly one of the variant's types, so integers are asked for as long, not int. The
// reference points into json and is valid only as long as that is.
template <typename T>
const T& as(const Json& json, const std::string& what) {
    const T* v = std::get_if<T>(&json.value);
    if (v == nullptr)
        throw std::runtime_error("snapshot json: " + what + " has the wrong type");
    return *v;
}

const JsonObject& objectWithKeys(const Json& json, const std::string& what,
                                 std::initializer_list<const char*> keys) {
    const JsonObject& object = as<JsonObject>(json, what);
    // With distinct names in keys, equal counts plus each name being present mean that the object
    // has exactly these keys, with no extras.
    if (object.size() != keys.size()) {
        throw std::runtime_error("snapshot json: " + what + " has " +
                                 std::to_string(object.size()) + " keys");
    }
    for (const char* key : keys) {
        if (object.count(key) == 0) {
            throw std::runtime_error("snapshot json: " + what + " lacks " + key);
        }
    }
    return object;
}

int smallInt(const Json& json, const std::string& what) {
    return static_cast<int>(as<long>(json, what));
}

}  // namespace

std::vector<ToneLine> parseToneLog(std::string_view text) {
    std::vector<ToneLine> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Each line must end in a newline, so a log cut off in mid-line is noticed. Empty text is
        // valid and gives no lines.
        if (end == std::string_view::npos)
            throw std::runtime_error("tones.log: last line unended");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto a = line.find(' ');
        // When there is no first space, b takes npos from a; searching from a + 1 would wrap round
        // to the start of the line.
        const auto b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) {
            throw std::runtime_error("bad tones.log line: '" + std::string(line) + "'");
        }
        // In "0.000 440.000 250.000" the spaces are at 5 and 13, so the middle piece starts at 6
        // and is 7 long. Two spaces in a row give an empty piece, which parseThreeDecimals
        // refuses.
        lines.push_back(ToneLine{parseThreeDecimals(line.substr(0, a), line),
                                 parseThreeDecimals(line.substr(a + 1, b - a - 1), line),
                                 parseThreeDecimals(line.substr(b + 1), line)});
    }
    return lines;
}

long toneUnits(double ms) {
    // Rounding to the nearest unit absorbs what the log lost by keeping only three decimals;
    // truncating could come out one unit short.
    return std::lround(ms / (1000.0 * SecondsPerUnit));
}

Snapshot parseSnapshotJson(std::string_view text) {
    // This must stay a named local: top, cursor, rows and the cells below are all references into
    // it.
    const Json document = JsonReader(text).document();
    const JsonObject& top = objectWithKeys(document, "document", {"mode", "cursor", "cells"});
    Snapshot snap;
    snap.mode = as<std::string>(top.at("mode"), "mode");
    int columns = 0;
    // Graphics snapshots also carry a grid of 80 text cells per row.
    if (snap.mode == "text80" || snap.mode == "graphics") {
        columns = 80;
    } else if (snap.mode == "text40") {
        columns = 40;
    } else {
        throw std::runtime_error("snapshot json: unknown mode " + snap.mode);
    }
    const JsonObject& cursor =
        objectWithKeys(top.at("cursor"), "cursor", {"row", "col", "visible"});
    snap.cursorRow = smallInt(cursor.at("row"), "cursor row");
    snap.cursorCol = smallInt(cursor.at("col"), "cursor col");
    snap.cursorVisible = as<bool>(cursor.at("visible"), "cursor visible");
    const JsonArray& rows = as<JsonArray>(top.at("cells"), "cells");
    if (rows.size() != 25)
        throw std::runtime_error("snapshot json: not 25 rows");
    for (const Json& rowJson : rows) {
        const JsonArray& row = as<JsonArray>(rowJson, "row");
        if (row.size() != static_cast<std::size_t>(columns)) {
            throw std::runtime_error("snapshot json: a row of " + std::to_string(row.size()) +
                                     " cells");
        }
        // The reference stays valid while the row is filled, because the next emplace_back on
        // snap.cells comes only after the inner loop has ended.
        std::vector<SnapCell>& cells = snap.cells.emplace_back();
        for (const Json& cellJson : row) {
            const JsonArray& cell = as<JsonArray>(cellJson, "cell");
            if (cell.size() != 4)
                throw std::runtime_error("snapshot json: a cell not of 4");
            cells.push_back(SnapCell{smallInt(cell[0], "code"), smallInt(cell[1], "fg"),
                                     smallInt(cell[2], "bg"), as<bool>(cell[3], "blink")});
        }
    }
    return snap;
}

bool RunResult::hasSnapshot(const std::string& name) const {
    // All three files must exist, so that text(), snapshot() and picture() each have something to
    // open.
    return fs::exists(outDir / (name + ".png")) && fs::exists(outDir / (name + ".txt")) &&
           fs::exists(outDir / (name + ".json"));
}

std::string RunResult::text(const std::string& name) const {
    return readFile(outDir / (name + ".txt"));
}

Snapshot RunResult::snapshot(const std::string& name) const {
    return parseSnapshotJson(readFile(outDir / (name + ".json")));
}

Picture RunResult::picture(const std::string& name) const {
    Picture picture;
    if (!headless::readPalettePng(outDir / (name + ".png"), picture)) {
        throw std::runtime_error(name + ".png is not a 640 x 350 palette PNG");
    }
    return picture;
}

std::string RunResult::toneLogText() const {
    return readFile(outDir / "tones.log");
}

std::vector<ToneLine> RunResult::tones() const {
    return parseToneLog(toneLogText());
}

fs::path headlessBinary() {
    return fs::path(KIFUBAN_BINARY_DIR) / "kifuban-headless";
}

RunResult runHeadlessArgs(const std::vector<std::string>& args) {
    RunResult result;
    // The arguments may name no output folder or one of their own, so outDir starts as this empty
    // folder. runHeadless replaces it with the one it passed to the child.
    result.keepOut = std::make_shared<TempDir>();
    const TempDir errDir;
    const fs::path errFile = errDir.path() / "stderr.txt";

    const std::string binary = headlessBinary().string();
    std::vector<char*> argv;
    // argv holds bare pointers into binary and args, so both must stay alive and unchanged until
    // posix_spawn returns. The cast only satisfies its signature; the strings are not written to.
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A file takes stderr instead of a pipe, so the child cannot block on a full pipe while this
    // process sits in waitpid. Reading stdin from /dev/null gives end of file at once instead of
    // waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the message is made from spawned and not
    // from errno.
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(spawned));
    }
    int status = 0;
    // A signal handled in the test process can interrupt the wait with EINTR; the child is still
    // running then, so the wait is repeated.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    // Follows the shell's convention: an exit with 3 gives 3, and a death by signal 11 gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Must come after the wait, when the output is complete, and before errDir goes out of scope
    // and deletes the file.
    result.stderrText = readFile(errFile);
    result.outDir = result.keepOut->path();
    return result;
}

RunResult runHeadless(std::string_view keys, const fs::path& dir) {
    auto out = std::make_shared<TempDir>();
    RunResult result = runHeadlessArgs(
        {"--dir", dir.string(), "--out", out->path().string(), "--keys", std::string(keys)});
    // Replacing keepOut releases the unused folder from runHeadlessArgs, which is deleted with it.
    // Both fields must change together, or outDir would name a folder that nothing keeps alive.
    result.keepOut = out;
    result.outDir = out->path();
    return result;
}

const std::string& keysToMainMenu() {
    // The search runs on the first call only. If it throws, the static stays uninitialised and the
    // next call searches again.
    static const std::string keys = [] {
        const TempDir games;
        std::string prefix;
        // Each probe starts the program afresh with one more <ENTER>, from none up to five. With
        // two opening screens the third run finds the menu and "<ENTER><ENTER>" is returned.
        for (int screens = 0; screens <= 5; ++screens) {
            const RunResult run = runHeadless(prefix + "<SNAP:probe>", games.path());
            // hasSnapshot comes first because text() throws when the run ended without writing the
            // probe.
            if (run.hasSnapshot("probe") &&
                run.text("probe").find(" FUNCTION Number") != std::string::npos) {
                return prefix;
            }
            prefix += "<ENTER>";
        }
        throw std::runtime_error("the main menu never appeared");
    }();
    return keys;
}

// Members are built in the order of their declaration in the class, not of this list. out_ and
// toneLog_ must stay declared before the members that use them here, and program_ last, after the
// four services it is given.
HeadlessProgram::HeadlessProgram(std::string_view keys, const std::filesystem::path& gamesDir)
    : tones_(&toneLog_),
      keyboard_(headless::parseKeyScript(keys), screen_, tones_, out_.path()),
      files_(gamesDir.empty() ? out_.path() : gamesDir),
      program_{screen_, keyboard_, tones_, files_} {}

}  // namespace kifuban::test_support
