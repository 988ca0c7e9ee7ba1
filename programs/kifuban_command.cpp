// The command line of kifuban.
#include "programs/kifuban_command.h"

namespace kifuban {

KifubanCommand parseKifubanCommand(std::span<const std::string_view> args) {
    KifubanCommand command;
    auto bad = [&command](std::string problem) {
        command.action = KifubanCommand::Action::BadUsage;
        command.problem = std::move(problem);
        return command;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            command.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            command.action = KifubanCommand::Action::Help;
            return command;
        } else if (arg == "--version") {
            command.action = KifubanCommand::Action::Version;
            return command;
        } else if (arg == "--dir") {
            if (i + 1 == args.size() || args[i + 1].empty())
                return bad("--dir needs a folder");
            command.dir = std::filesystem::path(args[++i]);
        } else if (arg.starts_with("--dir=")) {
            if (arg.size() == 6)
                return bad("--dir needs a folder");
            command.dir = std::filesystem::path(arg.substr(6));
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
        if (takesValue && i + 1 < args.size()) {
            command.runnerArgs.push_back(arg);
            command.runnerArgs.push_back(args[++i]);
        } else if (!command.gameFile && !arg.empty() && !arg.starts_with("-")) {
            command.gameFile = std::string(arg);
        } else {
            command.runnerArgs.push_back(arg);
        }
    }
    return command;
}

}  // namespace kifuban
