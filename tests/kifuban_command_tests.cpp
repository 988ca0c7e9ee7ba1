// kifuban's command line: the games folder, the one-line answers and the mistakes.
#include "programs/kifuban_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kifuban {
namespace {

using Action = KifubanCommand::Action;

TEST(KifubanCommand, ParsesTheFolderAndTheAnswers) {
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        std::optional<std::filesystem::path> dir;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{}, Action::Run, std::nullopt, {}},
        {{"--dir", "/g"}, Action::Run, "/g", {}},
        {{"--dir=/g"}, Action::Run, "/g", {}},
        {{"--dir", "a", "--dir", "b"}, Action::Run, "b", {}},
        {{"--dir", "--help"}, Action::Run, "--help", {}},
        {{"game.sgf", "--dir", "d"}, Action::Run, "d", {"game.sgf"}},
        {{"--", "--dir", "-"}, Action::Run, std::nullopt, {"--dir", "-"}},
        {{"--help"}, Action::Help, std::nullopt, {}},
        {{"-h", "--bogus"}, Action::Help, std::nullopt, {}},
        {{"--dir", "d", "--version"}, Action::Version, "d", {}},
    };
    for (const Case& c : cases) {
        const KifubanCommand command = parseKifubanCommand(c.args);
        std::string shown;
        for (std::string_view a : c.args)
            shown += std::string(a) + " ";
        EXPECT_EQ(command.action, c.action) << shown;
        EXPECT_EQ(command.dir, c.dir) << shown;
        EXPECT_EQ(command.files, c.files) << shown;
    }
}

TEST(KifubanCommand, MistakesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--dir"}, "--dir needs a folder"},  {{"--dir", ""}, "--dir needs a folder"},
        {{"--dir="}, "--dir needs a folder"}, {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        const KifubanCommand command = parseKifubanCommand(c.args);
        EXPECT_EQ(command.action, Action::BadUsage) << c.problem;
        EXPECT_EQ(command.problem, c.problem);
    }
}

TEST(KifubanCommand, TheUsageIsOneLine) {
    EXPECT_EQ(KifubanUsage.find('\n'), std::string_view::npos);
    EXPECT_NE(KifubanUsage.find("--dir DIR"), std::string_view::npos);
}

TEST(HeadlessCommand, TakesTheGameFileOutAndLeavesTheRestToTheRunner) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<std::string_view> runnerArgs;
        std::optional<std::string> gameFile;
    };
    const Case cases[] = {
        {{"--dir", "d", "--keys", "x"}, {"--dir", "d", "--keys", "x"}, std::nullopt},
        {{"--dir", "d", "g.sgf", "--keys", "x"}, {"--dir", "d", "--keys", "x"}, "g.sgf"},
        {{"g.sgf", "--out", "o"}, {"--out", "o"}, "g.sgf"},
        {{"--keys", "abc.sgf"}, {"--keys", "abc.sgf"}, std::nullopt},  // a value, not a file
        {{"a.sgf", "b.sgf"}, {"b.sgf"}, "a.sgf"},  // the runner refuses the second
        {{"--bogus", "g.sgf"}, {"--bogus"}, "g.sgf"},
        {{"--dir"}, {"--dir"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const HeadlessCommand command = splitHeadlessCommand(c.args);
        EXPECT_EQ(command.runnerArgs, c.runnerArgs) << c.args.size();
        EXPECT_EQ(command.gameFile, c.gameFile) << c.args.size();
    }
}

}  // namespace
}  // namespace kifuban
