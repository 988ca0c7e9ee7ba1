// The command line of kifuban.
#include "programs/kifuban_command.h"

#include <algorithm>
#include <array>

#include "programs/settings_file.h"

namespace kifuban {

// Turns argument lists into plain structs and lays the chosen settings over stored ones.
// parseKifubanCommand fills in only the settings that were given, so applySettingsChoice
// overwrites just those fields in its own copy and returns it. Bad input comes back as BadUsage
// with its problem text, for the caller to print. splitHeadlessCommand judges no option: it takes
// out one game file and passes the rest on in order.
Settings applySettingsChoice(Settings settings, const SettingsChoice& choice) {
    if (choice.volume)
        settings.volume = *choice.volume;
    if (choice.muted)
        settings.muted = *choice.muted;
    if (choice.fullscreen)
        settings.fullscreen = *choice.fullscreen;
    if (choice.aspect)
        settings.aspect = *choice.aspect;
    if (choice.scale)
        settings.scale = *choice.scale;
    return settings;
}

// Reads from left to right and stops at the first answer or error: "--bogus --help" is BadUsage,
// "--help --bogus" is Help.
KifubanCommand parseKifubanCommand(std::span<const std::string_view> args) {
    KifubanCommand command;
    auto bad = [&command](std::string problem) {
        command.action = KifubanCommand::Action::BadUsage;
        command.problem = std::move(problem);
        return command;
    };
    constexpr std::array<std::string_view, 4> valued{"--dir", "--volume", "--aspect", "--scale"};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" and an empty argument count as files too.
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            command.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            command.action = KifubanCommand::Action::Help;
            return command;
        }
        if (arg == "--version") {
            command.action = KifubanCommand::Action::Version;
            return command;
        }
        // An option with a value: "--name VALUE" or "--name=VALUE".
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only the first "=" splits, so "--dir=a=b" gives the value "a=b".
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const bool takesValue = std::find(valued.begin(), valued.end(), name) != valued.end();
        // The next argument is taken even when it looks like an option: "--dir --mute" names a
        // folder "--mute". Advancing i keeps the value from being read again as a file.
        if (takesValue && !value) {
            if (i + 1 < args.size())
                value = args[++i];
        }
        // Catches both "--dir" in last place and "--dir=".
        if (takesValue && (!value || value->empty())) {
            static constexpr std::array<std::string_view, 4> needs{
                "a folder", "a number", "4:3 or square", "fit or integer"};
            // The texts in needs stand in the order of valued; takesValue guarantees that the name
            // is found, so the index stays within 0 to 3.
            const auto index = static_cast<std::size_t>(
                std::find(valued.begin(), valued.end(), name) - valued.begin());
            return bad(std::string(name) + " needs " + std::string(needs[index]));
        }
        // Without this, "--mute=yes" would pass as "--mute" with its value ignored.
        if (!takesValue && value)
            return bad("unknown option '" + std::string(arg) + "'");
        SettingsChoice& choice = command.settings;
        if (name == "--dir") {
            command.dir = std::filesystem::path(*value);
        } else if (name == "--volume") {
            int volume = 0;
            if (!parseVolume(*value, volume))
                return bad("--volume needs a number from 0 to 100, not '" + std::string(*value) +
                           "'");
            choice.volume = volume;
        } else if (name == "--aspect") {
            PictureAspect aspect{};
            if (!parsePictureAspect(*value, aspect))
                return bad("--aspect needs 4:3 or square, not '" + std::string(*value) + "'");
            choice.aspect = aspect;
        } else if (name == "--scale") {
            PictureScale scale{};
            if (!parsePictureScale(*value, scale))
                return bad("--scale needs fit or integer, not '" + std::string(*value) + "'");
            choice.scale = scale;
        } else if (name == "--mute" || name == "--unmute") {
            // Both names set one field, so the later wins; "--unmute" stores false, which still
            // overrides a stored true, unlike unset.
            choice.muted = name == "--mute";
        } else if (name == "--fullscreen" || name == "--window") {
            choice.fullscreen = name == "--fullscreen";
        } else {
            return bad("unknown option '" + std::string(arg) + "'");
        }
    }
    return command;
}

HeadlessCommand splitHeadlessCommand(std::span<const std::string_view> args) {
    HeadlessCommand command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool takesValue =
            arg == "--dir" || arg == "--out" || arg == "--keys" || arg == "--keys-file";
        // Keeps an option's value from passing for the game: "--keys a.sgf b.sgf" leaves b.sgf as
        // the game file. Without a value, the option goes to the runner alone.
        if (takesValue && i + 1 < args.size()) {
            command.runnerArgs.push_back(arg);
            command.runnerArgs.push_back(args[++i]);
        } else if (!command.gameFile && !arg.empty() && !arg.starts_with("-")) {
            command.gameFile = std::string(arg);
        } else {
            // Second and later file names end up here as well.
            command.runnerArgs.push_back(arg);
        }
    }
    return command;
}

}  // namespace kifuban
