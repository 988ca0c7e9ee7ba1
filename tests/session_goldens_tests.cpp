// Session goldens: whole runs of the headless program, each from a key script in
// tests/sessions/NAME.keys, compared as text with what the same run left last time in
// tests/sessions/NAME/.
//
// A script is the runner's key script, plus lines that start with "#": comments, and
//     #file SOURCE [NAME]
// which copies SOURCE (relative to the top of the source tree) into the run's games folder,
// as NAME or under its own name. The run starts in a folder holding only those files.
//
// What a run leaves, and how it is kept:
//   S.txt      the text rows of snapshot S (the runner's S.txt)
//   S.look     the mode, the text cursor and the colours of the cells, row by row in runs of
//              "fg.bg*count" (hex digits; "!" marks blinking)
//   S.board    for a board screen: the 19 x 19 points as the picture shows them ("." empty,
//              "X" black, "O" white, "?" anything else; ">" marks the recorder's cursor)
//   S.picture  for a graphics screen: a hash of every pixel, then (but for a board screen,
//              which S.board shows) the main colour of each 8 x 14 text cell
//   files/F    every file of the games folder that the run made or changed
//   tones.log  the runner's tone log
//   run.txt    the exit status and what the runner wrote on stderr
// Snapshot "final" is the runner's own, taken when the keys ran out or the program ended; it
// is left out when a named snapshot of the run shows the same.
//
// KIFUBAN_UPDATE_GOLDENS=1 rewrites tests/sessions/NAME/ from the run instead of comparing.
// ctest learns of a new script when the test program is next built (its tests are listed then).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/picture.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::RunResult;
using test_support::Snapshot;
using test_support::TempDir;

fs::path sessionsDir() {
    return fs::path(KIFUBAN_SOURCE_DIR) / "tests" / "sessions";
}

std::vector<std::string> sessionNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sessionsDir(), ec)) {
        if (entry.path().extension() == ".keys")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Script {
    std::string keys;
    struct Copy {
        fs::path source;
        std::string name;
    };
    std::vector<Copy> copies;
};

Script readScript(const fs::path& file) {
    Script script;
    std::istringstream lines(readFile(file));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind('#', 0) != 0) {
            script.keys += line + "\n";
            continue;
        }
        if (line.rfind("#file ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string source, name;
            words >> source >> name;
            const fs::path path = fs::path(KIFUBAN_SOURCE_DIR) / source;
            script.copies.push_back({path, name.empty() ? path.filename().string() : name});
        }
    }
    return script;
}

char hexDigit(int value) {
    return "0123456789abcdef"[value & 15];
}

std::string lookOf(const Snapshot& snap) {
    std::string look = "mode " + snap.mode + ", cursor row " + std::to_string(snap.cursorRow) +
                       " col " + std::to_string(snap.cursorCol) +
                       (snap.cursorVisible ? " shown" : " hidden") + "\n";
    for (std::size_t r = 0; r < snap.cells.size(); ++r) {
        const auto& row = snap.cells[r];
        look += (r < 9 ? "0" : "") + std::to_string(r + 1) + ":";
        std::size_t i = 0;
        while (i < row.size()) {
            std::size_t j = i;
            while (j < row.size() && row[j].fg == row[i].fg && row[j].bg == row[i].bg &&
                   row[j].blink == row[i].blink) {
                ++j;
            }
            look += ' ';
            look += hexDigit(row[i].fg);
            look += '.';
            look += hexDigit(row[i].bg);
            if (row[i].blink)
                look += '!';
            if (j - i > 1)
                look += "*" + std::to_string(j - i);
            i = j;
        }
        look += '\n';
    }
    return look;
}

// What the point shows, judged from pixels above and below it that a stone covers and the
// grid lines, the star points and the recorder's cursor do not: "." all board colour, "X"
// and "O" a black or white stone (nine tenths or more of them), "?" anything else.
char pointOf(const Picture& picture, BoardPixel centre) {
    int counts[16] = {};
    int total = 0;
    for (int dy = 6; dy <= 7; ++dy) {
        for (int dx = 2; dx <= 4; ++dx) {
            for (const int sx : {-1, 1}) {
                for (const int sy : {-1, 1}) {
                    ++counts[picture.at(centre.x + sx * dx, centre.y + sy * dy)];
                    ++total;
                }
            }
        }
    }
    if (counts[BoardColour] == total)
        return '.';
    if (counts[0] * 10 >= total * 9)
        return 'X';
    if (counts[15] * 10 >= total * 9)
        return 'O';
    return '?';
}

// Whether the recorder's cursor, a green box, covers the point.
bool cursorAt(const Picture& picture, BoardPixel centre) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            if (picture.at(centre.x + dx, centre.y + dy) != 2)
                return false;
        }
    }
    return true;
}

// Each point as two characters: ">" before the point that the cursor covers, then what the
// point shows.
std::string boardOf(const Picture& picture) {
    std::string board;
    for (int row = 1; row <= 19; ++row) {
        for (int column = 1; column <= 19; ++column) {
            const BoardPixel centre = pixelOfPoint(BoardPoint{column, row});
            board += cursorAt(picture, centre) ? '>' : ' ';
            board += pointOf(picture, centre);
        }
        board += '\n';
    }
    return board;
}

std::string pictureOf(const Picture& picture, bool withCells) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t p : picture.pixels()) {
        hash ^= p;
        hash *= 1099511628211ull;
    }
    std::ostringstream text;
    text << "pixels fnv1a64 " << std::hex << hash << "\n";
    for (int row = 0; withCells && row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            int counts[16] = {};
            for (int y = row * 14; y < row * 14 + 14; ++y) {
                for (int x = column * 8; x < column * 8 + 8; ++x)
                    ++counts[picture.at(x, y)];
            }
            text << hexDigit(static_cast<int>(std::max_element(counts, counts + 16) - counts));
        }
        text << "\n";
    }
    return text.str();
}

using Outputs = std::map<std::string, std::string>;  // relative path -> content

Outputs readTree(const fs::path& top) {
    Outputs outputs;
    std::error_code ec;
    if (!fs::is_directory(top, ec))
        return outputs;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_regular_file())
            outputs[fs::relative(entry.path(), top).generic_string()] = readFile(entry.path());
    }
    return outputs;
}

Outputs runSession(const std::string& name) {
    const Script script = readScript(sessionsDir() / (name + ".keys"));
    const TempDir games;
    std::map<std::string, std::string> copied;
    for (const Script::Copy& copy : script.copies) {
        const std::string bytes = readFile(copy.source);
        games.write(copy.name, bytes);
        copied[copy.name] = bytes;
    }
    const RunResult run = test_support::runHeadless(script.keys, games.path());

    Outputs outputs;
    outputs["run.txt"] = "exit status " + std::to_string(run.exitCode) + "\n" + run.stderrText;
    outputs["tones.log"] = run.toneLogText();
    for (const auto& entry : fs::directory_iterator(run.outDir)) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::string snap = entry.path().stem().string();
        outputs[snap + ".txt"] = run.text(snap);
        const Snapshot shape = run.snapshot(snap);
        outputs[snap + ".look"] = lookOf(shape);
        if (shape.mode == "graphics") {
            const Picture picture = run.picture(snap);
            const bool board = run.text(snap).find("CAPTURES") != std::string::npos;
            outputs[snap + ".picture"] = pictureOf(picture, !board);
            if (board)
                outputs[snap + ".board"] = boardOf(picture);
        }
    }
    // The runner's own last snapshot is kept only where it shows something no named one does.
    auto same = [&outputs](const std::string& a, const std::string& b) {
        for (const char* kind : {".txt", ".look", ".picture", ".board"}) {
            const auto x = outputs.find(a + kind);
            const auto y = outputs.find(b + kind);
            if ((x == outputs.end()) != (y == outputs.end()) ||
                (x != outputs.end() && x->second != y->second)) {
                return false;
            }
        }
        return true;
    };
    for (const auto& [file, content] : outputs) {
        const std::string snap = file.substr(0, file.size() - 4);
        if (file.ends_with(".txt") && snap != "final" && snap != "run" && same(snap, "final")) {
            for (const char* kind : {".txt", ".look", ".picture", ".board"})
                outputs.erase("final" + std::string(kind));
            break;
        }
    }
    for (const auto& entry : fs::directory_iterator(games.path())) {
        const std::string file = entry.path().filename().string();
        const std::string bytes = readFile(entry.path());
        const auto it = copied.find(file);
        if (it == copied.end() || it->second != bytes)
            outputs["files/" + file] = bytes;
    }
    return outputs;
}

// The first line where the texts part, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, el));
        const bool moreA = static_cast<bool>(std::getline(a, al));
        if (!moreE && !moreA)
            return "they differ in their last line end";
        if (!moreE || !moreA || el != al) {
            return "line " + std::to_string(line) +
                   "\n  expected: " + (moreE ? el : "(end of file)") +
                   "\n  actual:   " + (moreA ? al : "(end of file)");
        }
    }
}

bool updating() {
    const char* update = std::getenv("KIFUBAN_UPDATE_GOLDENS");
    return update != nullptr && std::string(update) == "1";
}

class SessionGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(SessionGolden, MatchesTheKeptRun) {
    const std::string name = GetParam();
    const Outputs actual = runSession(name);
    const fs::path expectedDir = sessionsDir() / name;
    if (updating()) {
        fs::remove_all(expectedDir);
        for (const auto& [file, content] : actual) {
            const fs::path path = expectedDir / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << content;
        }
        return;
    }
    const Outputs expected = readTree(expectedDir);
    ASSERT_FALSE(expected.empty())
        << "no kept run in " << expectedDir.string() << "; make it with KIFUBAN_UPDATE_GOLDENS=1";
    for (const auto& [file, content] : expected) {
        const auto it = actual.find(file);
        if (it == actual.end()) {
            ADD_FAILURE() << "tests/sessions/" << name << "/" << file
                          << ": the run left no such file";
        } else if (it->second != content) {
            ADD_FAILURE() << "tests/sessions/" << name << "/" << file << ": "
                          << firstDifference(content, it->second);
        }
    }
    for (const auto& [file, content] : actual) {
        if (expected.count(file) == 0)
            ADD_FAILURE() << "tests/sessions/" << name << "/" << file
                          << ": not kept, but the run left it";
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionGolden, ::testing::ValuesIn(sessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

// A kept run that no script makes any more would never be checked.
TEST(SessionGoldens, EveryKeptRunHasItsScript) {
    const std::vector<std::string> names = sessionNames();
    ASSERT_FALSE(names.empty());
    for (const auto& entry : fs::directory_iterator(sessionsDir())) {
        if (!entry.is_directory() || entry.path().filename() == "fixtures")
            continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end())
            << "tests/sessions/" << name << "/ has no " << name << ".keys";
    }
}

}  // namespace
}  // namespace kifuban
