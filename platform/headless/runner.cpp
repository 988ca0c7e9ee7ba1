/*
 * Runs a program on a scripted keyboard, a screen held in memory and a virtual clock, and turns
 * the way it ends into an exit code. The arguments, the key script and both folders are checked
 * first, so a usage error leaves the output folder untouched. The program then gets its screen,
 * keyboard, tones and record files through one Services object and is expected to leave by an
 * exception: its own end, the script running out, or an error. Each of these tries to leave a
 * snapshot named "final" of the screen.
 */
#include "platform/headless/runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/headless/snapshot.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"

namespace kifuban::headless {

namespace {

constexpr std::string_view Usage =
    "usage: kifuban-headless [--dir DIR] [--out OUT] (--keys TEXT | --keys-file FILE)";

struct Options {
    std::filesystem::path dir = ".";
    std::filesystem::path out = ".";
    // Unset means no keys option was given. An empty text is a valid script, which ends the run at
    // the first key wait.
    std::optional<std::string> keys;
};

// Returns nullopt after printing the reason and the usage line.
std::optional<Options> parseArguments(std::span<const std::string_view> args, std::ostream& err) {
    Options options;
    // Returning the empty optional from here lets each check report and leave in one statement.
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        err << "kifuban-headless: " << why << "\n" << Usage << "\n";
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg != "--dir" && arg != "--out" && arg != "--keys" && arg != "--keys-file") {
            return fail("unknown argument '" + std::string(arg) + "'");
        }
        if (i + 1 >= args.size())
            return fail(std::string(arg) + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--keys --out" types the
        // text "--out". A repeated --dir or --out replaces the earlier one.
        const std::string value(args[++i]);
        if (arg == "--dir") {
            options.dir = value;
        } else if (arg == "--out") {
            options.out = value;
        } else {
            // Both key options fill the same field, so giving one twice or the two together is
            // refused.
            if (options.keys)
                return fail("give the keys only once");
            if (arg == "--keys") {
                options.keys = value;
            } else {
                std::ifstream in(value, std::ios::binary);
                if (!in)
                    return fail("cannot read key file '" + value + "'");
                std::ostringstream text;
                text << in.rdbuf();
                options.keys = text.str();
            }
        }
    }
    if (!options.keys)
        return fail("no keys given");
    return options;
}

}  // namespace

int runHeadless(std::span<const std::string_view> args, std::ostream& err,
                const ProgramEntry& entry) {
    const std::optional<Options> options = parseArguments(args, err);
    if (!options)
        return ExitUsage;

    std::vector<ScriptItem> script;
    try {
        script = parseKeyScript(*options->keys);
    } catch (const std::invalid_argument& e) {
        err << "kifuban-headless: bad key script: " << e.what() << "\n" << Usage << "\n";
        return ExitUsage;
    }

    // OUT is relative to where the runner was started, not to DIR.
    std::error_code ec;
    // With an error code passed, a path that cannot be resolved ends in the usage message below
    // and not in an exception.
    const std::filesystem::path out = std::filesystem::absolute(options->out, ec);
    if (ec || !std::filesystem::is_directory(out)) {
        err << "kifuban-headless: output folder '" << options->out.string() << "' does not exist\n"
            << Usage << "\n";
        return ExitUsage;
    }
    if (!std::filesystem::is_directory(options->dir, ec)) {
        err << "kifuban-headless: games folder '" << options->dir.string() << "' is not a folder\n"
            << Usage << "\n";
        return ExitUsage;
    }

    // Truncating discards the log of an earlier run in the same folder.
    std::ofstream log(out / "tones.log", std::ios::trunc);
    Screen screen;
    HeadlessTones tones(&log);
    // The keyboard keeps references to the screen and the tones, so both are declared before it
    // and outlive it.
    HeadlessKeyboard keyboard(std::move(script), screen, tones, out);
    RecordFiles files(options->dir);
    Services services{screen, keyboard, tones, files};
    // Taken before the program can change the display, for the restore after a normal end.
    const StartDisplay found = startDisplay(screen);

    try {
        entry(services);
        err << "kifuban-headless: the program returned without ending\n";
        return ExitError;
    } catch (const ProgramEnd&) {
        // Lets the virtual clock run to the end of the tones still queued.
        tones.playOut();
        // The program leaves the display in the text mode it found.
        restoreStartDisplay(screen, found);
        writeSnapshot(screen, out, "final");
        return ExitEnded;
    } catch (const InputExhausted&) {
        // The display isn't restored here, so the picture shows what the program had on screen
        // when it asked for a key the script no longer had.
        writeSnapshot(screen, out, "final");
        return ExitKeysExhausted;
    } catch (const std::exception& e) {
        // FatalError, and anything else that escapes the program (out of memory, say), is an
        // error stop: it must not abort the runner without a report.
        files.closeAllFiles();
        // A snapshot that fails with FatalError must not leave this handler, or the error that
        // stopped the program would go unreported.
        try {
            writeSnapshot(screen, out, "final");
        } catch (const FatalError&) {
            // The report below matters more than the picture.
        }
        err << "kifuban: " << e.what() << "\n";
        return ExitError;
    }
}

}  // namespace kifuban::headless
