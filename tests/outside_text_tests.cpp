// Outside bytes in messages: the escaper itself, the stream that escapes standard error line
// by line, and hostile bytes in SGF files and their names, as every message of the SGF
// tools and of the program shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/outside_text.h"
#include "platform/stop.h"
#include "programs/open_sgf.h"
#include "support/headless_run.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

using test_support::TempDir;

struct EscapeCase {
    std::string in;
    std::string out;
};

TEST(EscapeOutsideBytes, ControlsAndBrokenUtf8BecomeHexAndTheRestStays) {
    const EscapeCase cases[] = {
        {"plain text, 19x19 (ok)", "plain text, 19x19 (ok)"},
        {"\x1B[2J", "\\x1B[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7F", "\\x7F"},
        {"caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x98\x80"},
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},         // CSI as a C1 control in UTF-8
        {"\xC2\xA0", "\xC2\xA0"},  // no-break space: a character, kept
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"\xC3", "\\xC3"},                             // cut short at the end
        {"\xC3(", "\\xC3("},                           // cut short by a plain byte
        {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\x80 stray", "\\x80 stray"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(escapeOutsideBytes(c.in), c.out) << c.out;
        // Escaped text is left as it is: escaping twice changes nothing.
        EXPECT_EQ(escapeOutsideBytes(c.out), c.out) << c.out;
    }
}

TEST(EscapingLines, EachLineIsEscapedWithItsLineEndKept) {
    std::ostringstream target;
    {
        std::ostream stream(nullptr);
        EscapingLines lines(target.rdbuf());
        stream.rdbuf(&lines);
        stream << "first \x1B[31m" << std::flush << "red\n";
        stream << "caf\xC3";  // a character cut between two writes is whole at the line end
        stream << "\xA9\n" << std::flush;
        stream << "no line end \x07";
    }
    EXPECT_EQ(target.str(), "first \\x1B[31mred\ncaf\xC3\xA9\nno line end \\x07");
}

// True when the text has no control byte but line ends and tabs (a TSV list's own) and is
// valid UTF-8.
bool safeForATerminal(const std::string& text) {
    std::string lines = text;
    for (char& c : lines) {
        if (c == '\n' || c == '\t')
            c = ' ';
    }
    return escapeOutsideBytes(lines) == lines;
}

struct HostileCase {
    const char* name;
    std::string fileName;  // in a scratch folder
    std::string sgf;
    std::string shown;  // a part of the message, as it must read
    // Where the text is named: in every message, only in the list (a player, in a game that
    // converts), or everywhere but the list (a warning, which the list leaves out).
    enum class Where { Everywhere, ListOnly, NotInList } where = Where::Everywhere;
};

class HostileBytes : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileBytes, EveryMessageShowsThemEscaped) {
    const HostileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write(c.fileName, c.sgf).string();

    // The window program's converter, whose line goes to the terminal and the message box.
    std::string opened;
    try {
        const OpenedSgf game = openSgfFile(path);
        for (const std::string& warning : game.warnings)
            opened += warning + "\n";
    } catch (const FatalError& e) {
        opened = std::string(e.what()) + "\n";
    }
    EXPECT_TRUE(safeForATerminal(opened)) << escapeOutsideBytes(opened);
    if (c.where != HostileCase::Where::ListOnly) {
        EXPECT_NE(opened.find(c.shown), std::string::npos) << escapeOutsideBytes(opened);
    }

    // Every command of kifuban-sgf that reads the file, on both its streams.
    const std::string out = (dir.path() / "out.GAM").string();
    std::filesystem::create_directory(dir.path() / "games");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", path, "-o", out},
          std::vector<std::string>{"import", path, "--dir", (dir.path() / "games").string()},
          std::vector<std::string>{"list", path},
          std::vector<std::string>{"list", "--tsv", path}}) {
        const test_support::SgfCommandRun run = test_support::runSgf(args);
        EXPECT_TRUE(safeForATerminal(run.err)) << args[0] << ": " << escapeOutsideBytes(run.err);
        EXPECT_TRUE(safeForATerminal(run.out)) << args[0] << ": " << escapeOutsideBytes(run.out);
        const bool list = args[0] == "list";
        if (c.where == HostileCase::Where::Everywhere ||
            (c.where == HostileCase::Where::ListOnly) == list) {
            EXPECT_NE((run.err + run.out).find(c.shown), std::string::npos)
                << args[0] << ": " << escapeOutsideBytes(run.err + run.out);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileBytes,
    ::testing::Values(
        HostileCase{"EscapesInACoordinate", "a.sgf", "(;GM[1]SZ[19];B[\x1B[2J\x1B[H])",
                    "bad coordinate \"\\x1B[2J\\x1B[H\""},
        HostileCase{"NulInACoordinate", "a.sgf", std::string("(;GM[1]SZ[19];B[a\0])", 20),
                    "\"a\\x00\""},
        HostileCase{"BellInTheBoardSize", "a.sgf", "(;GM[1]SZ[1\x07]B[aa])", "SZ[1\\x07]"},
        HostileCase{"EscapesInTheCharacterSet", "a.sgf", "(;GM[1]CA[\x1B[1;31mowned\x07];B[aa])",
                    "CA[\\x1B[1;31mowned\\x07]", HostileCase::Where::NotInList},
        HostileCase{"EscapesInAPlayersName", "a.sgf", "(;GM[1]PB[\x1B[31mRed\x1B[0m];B[aa])",
                    "\\x1B[31mRed\\x1B[0m", HostileCase::Where::ListOnly},
        HostileCase{"EscapesInTheFileName", "game\x1B[2J\x9B.sgf", "(;GM[1]SZ[9];B[aa])",
                    "game\\x1B[2J\\x9B.sgf"},
        HostileCase{"CarriageReturnInTheFileName", "over\rwrite.sgf", "(;GM[1]SZ[13])",
                    "over\\x0Dwrite.sgf"}),
    [](const ::testing::TestParamInfo<HostileCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kifuban
