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

// Feeds argument lists to parseKifubanCommand and compares what comes out: an action, the folder,
// the files, the chosen settings or the text of the first mistake. The settings are only choices
// until applySettingsChoice lays them over a starting Settings, so those cases test both calls
// together. The last test covers splitHeadlessCommand, which takes a game file out of the
// arguments and leaves their mistakes for the runner to find.
TEST(KifubanCommand, ParsesTheFolderAndTheAnswers) {
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        std::optional<std::filesystem::path> dir;
        std::vector<std::string> files;
    };
    // Words count from left to right. The last --dir wins, --dir takes the next word even if it
    // looks like an option, and -- makes the words after it files. -h ends the reading, so the bad
    // option behind it is not reported.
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
    // The first mistake decides: --bogus is reported although --help follows. 101 is the first
    // number above the range, and --mute=yes is refused as a whole word because the switch takes
    // no value.
    const Case cases[] = {
        {{"--dir"}, "--dir needs a folder"},
        {{"--dir", ""}, "--dir needs a folder"},
        {{"--dir="}, "--dir needs a folder"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--volume"}, "--volume needs a number"},
        {{"--volume", "loud"}, "--volume needs a number from 0 to 100, not 'loud'"},
        {{"--volume=101"}, "--volume needs a number from 0 to 100, not '101'"},
        {{"--aspect", "16:9"}, "--aspect needs 4:3 or square, not '16:9'"},
        {{"--scale="}, "--scale needs fit or integer"},
        {{"--scale", "2"}, "--scale needs fit or integer, not '2'"},
        {{"--mute=yes"}, "unknown option '--mute=yes'"},
    };
    for (const Case& c : cases) {
        const KifubanCommand command = parseKifubanCommand(c.args);
        EXPECT_EQ(command.action, Action::BadUsage) << c.problem;
        EXPECT_EQ(command.problem, c.problem);
    }
}

TEST(KifubanCommand, TheSettingsOptionsChangeOnlyWhatTheyName) {
    // Volume 30, muted, in a window, square, fit: a start from which a change can be seen, while
    // comparing whole Settings shows that the other fields stayed.
    const Settings start{30, true, false, PictureAspect::Square, PictureScale::Fit};
    struct Case {
        std::vector<std::string_view> args;
        Settings expected;
    };
    // Of opposite options the last one counts, so --mute --unmute --mute ends muted, as it began.
    // 0 and 100 are the two ends of the volume range, and INTEGER shows that capitals are
    // accepted.
    const Case cases[] = {
        {{}, start},
        {{"--volume", "0"}, {0, true, false, PictureAspect::Square, PictureScale::Fit}},
        {{"--volume=100", "--unmute"},
         {100, false, false, PictureAspect::Square, PictureScale::Fit}},
        {{"--mute", "--unmute", "--mute"}, start},
        {{"--fullscreen", "g.sgf"}, {30, true, true, PictureAspect::Square, PictureScale::Fit}},
        {{"--fullscreen", "--window"}, start},
        {{"--aspect", "4:3"}, {30, true, false, PictureAspect::FourByThree, PictureScale::Fit}},
        {{"--scale=INTEGER"}, {30, true, false, PictureAspect::Square, PictureScale::Integer}},
    };
    for (const Case& c : cases) {
        const KifubanCommand command = parseKifubanCommand(c.args);
        std::string shown;
        for (std::string_view a : c.args)
            shown += std::string(a) + " ";
        // The problem text is printed too, so a refused option shows why.
        ASSERT_EQ(command.action, Action::Run) << shown << command.problem;
        EXPECT_EQ(applySettingsChoice(start, command.settings), c.expected) << shown;
    }
}

TEST(KifubanCommand, TheUsageIsOneLineAndTheHelpNamesEveryOption) {
    EXPECT_EQ(KifubanUsage.find('\n'), std::string_view::npos);
    for (std::string_view option : {"--dir DIR", "--volume", "--mute", "--unmute", "--fullscreen",
                                    "--window", "--aspect 4:3|square", "--scale fit|integer"}) {
        EXPECT_NE(KifubanUsage.find(option), std::string_view::npos) << option;
        EXPECT_NE(KifubanHelp.find(option), std::string_view::npos) << option;
    }
    // The shortcut keys and the settings file are required in the long help only, not in the usage
    // line.
    for (std::string_view key : {"Ctrl+U", "Ctrl+minus", "Ctrl+plus", "kifuban.conf"})
        EXPECT_NE(KifubanHelp.find(key), std::string_view::npos) << key;
}

TEST(HeadlessCommand, TakesTheGameFileOutAndLeavesTheRestToTheRunner) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<std::string_view> runnerArgs;
        std::optional<std::string> gameFile;
    };
    // Only the first .sgf word that is not the value of an option is taken out. Mistakes such as
    // --dir without a folder pass through unchanged, and --bogus is not taken to have a value, so
    // the g.sgf after it is still the game.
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
