// The command line of kifuban: the games folder to use, or a one-line answer.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace kifuban {

inline constexpr std::string_view KifubanUsage =
    "usage: kifuban [--dir DIR] [--volume 0..100] [--mute|--unmute] [--fullscreen|--window] "
    "[--aspect 4:3|square] [--scale fit|integer] [GAME.sgf | COLLECTION.sgf | FOLDER]   "
    "(kifuban --help says more)";

// The whole of --help: the usage, each option, the keys of the window and the files.
inline constexpr std::string_view KifubanHelp =
    "usage: kifuban [OPTIONS] [GAME.sgf | COLLECTION.sgf | FOLDER]\n"
    "Replays games of Go on an old PC-style screen; with GAME.sgf, replays that game at once;\n"
    "with an SGF file of several games or a folder of SGF files, lists them to choose from.\n"
    "\n"
    "  --dir DIR            the games folder (by default $KIFUBAN_GAMES, else\n"
    "                       $XDG_DATA_HOME/kifuban, else ~/.local/share/kifuban)\n"
    "  --volume N           the volume, 0 to 100 (100, the full level, at first)\n"
    "  --mute, --unmute     no sound at all, or sound again\n"
    "  --fullscreen         start in full screen; --window starts in a window again\n"
    "  --aspect 4:3|square  the picture in the 4:3 shape of its monitor (the default), or\n"
    "                       with square pixels\n"
    "  --scale fit|integer  the picture as large as fits (the default), or the largest whole\n"
    "                       multiple of it that fits, every pixel a sharp block\n"
    "  --help, --version    print this, or the version, and exit\n"
    "\n"
    "Keys of the window (never given to the screens): Ctrl+U sound off and on again,\n"
    "Ctrl+minus and Ctrl+plus the volume down and up, Alt+Enter full screen on and off,\n"
    "Ctrl+F5 or PrintScreen a screenshot into the games folder's screenshots/.\n"
    "\n"
    "The settings chosen with these options and keys are kept for the next start in\n"
    "$XDG_CONFIG_HOME/kifuban/kifuban.conf (else ~/.config/kifuban/kifuban.conf).";

// What the command line asks of the settings; unset: as the settings file has it.
struct SettingsChoice {
    std::optional<int> volume;
    std::optional<bool> muted;
    std::optional<bool> fullscreen;
    std::optional<PictureAspect> aspect;
    std::optional<PictureScale> scale;
};

// The settings with the choices made.
Settings applySettingsChoice(Settings settings, const SettingsChoice& choice);

struct KifubanCommand {
    enum class Action { Run, Help, Version, BadUsage };
    Action action = Action::Run;
    std::optional<std::filesystem::path> dir;  // --dir DIR (or --dir=DIR); the last one counts
    std::vector<std::string> files;            // the arguments that are not options
    SettingsChoice settings;                   // the last of each option counts
    std::string problem;                       // BadUsage: what is wrong, one line
};

// --help and --version answer at once; an unknown option, an option without its value or
// with a wrong one is BadUsage. Options with a value take it as the next argument or after
// "=" (--dir=DIR). After "--" every argument is a file.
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
