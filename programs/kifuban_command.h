// The command line of kifuban: the games folder to use, or a one-line answer.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kifuban {

inline constexpr std::string_view KifubanUsage =
    "usage: kifuban [--dir DIR] [GAME.sgf | COLLECTION.sgf | FOLDER]   (DIR: the games folder; "
    "by default "
    "$KIFUBAN_GAMES, else $XDG_DATA_HOME/kifuban, else ~/.local/share/kifuban)";

struct KifubanCommand {
    enum class Action { Run, Help, Version, BadUsage };
    Action action = Action::Run;
    std::optional<std::filesystem::path> dir;  // --dir DIR (or --dir=DIR); the last one counts
    std::vector<std::string> files;            // the arguments that are not options
    std::string problem;                       // BadUsage: what is wrong, one line
};

// --help and --version answer at once; an unknown option or a --dir without a folder is
// BadUsage. After "--" every argument is a file.
KifubanCommand parseKifubanCommand(std::span<const std::string_view> args);

// kifuban-headless [runner's options] [GAME.sgf]: the game file taken out of the arguments,
// and the rest for the runner. Only an argument that no option takes as its value, and that
// does not start with "-", is the game file; the first such one.
struct HeadlessCommand {
    std::vector<std::string_view> runnerArgs;
    std::optional<std::string> gameFile;
};
HeadlessCommand splitHeadlessCommand(std::span<const std::string_view> args);

}  // namespace kifuban
