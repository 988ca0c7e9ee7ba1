// Reading and writing the settings file.
#include "programs/settings_file.h"

#include <cstdlib>
#include <system_error>

#include "platform/stop.h"
#include "platform/whole_file.h"

namespace kifuban {

namespace fs = std::filesystem;

namespace {

// A settings file is a few lines; anything much longer is not one.
constexpr std::size_t SettingsFileLimit = 64 * 1024;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty string, as an empty one is; building a std::string from a
    // null pointer would be undefined.
    return value == nullptr ? std::string() : std::string(value);
}

// Returns a view into `text`, which must outlive it. Dropping "\r" lets files with CR LF line ends
// be read like others.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // Cannot fail, as a character to keep was found above. For " a b " first is 1 and last is 3,
    // which gives the 3 characters "a b".
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Only ASCII letters change, whatever the locale; the bytes of UTF-8 text stay as they
        // are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// A switch: yes/no, on/off, true/false, 1/0.
bool parseSwitch(std::string_view value, bool& out) {
    // As in the other parsers, `out` is written only when the word is known, so a bad value leaves
    // the setting as it was.
    const std::string v = lowered(value);
    if (v == "yes" || v == "on" || v == "true" || v == "1") {
        out = true;
        return true;
    }
    if (v == "no" || v == "off" || v == "false" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

// Printable ASCII and UTF-8 text, tabs and line ends; any other control byte (NUL above all)
// says the file is not text.
bool looksLikeText(std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return false;
        if (byte == 0x7F)
            return false;
    }
    return true;
}

// The line as it is shown in a problem: at most 40 characters.
std::string shownAsQuoted(std::string_view line) {
    std::string shown(line.substr(0, 40));
    if (line.size() > 40)
        shown += "...";
    return "'" + shown + "'";
}

}  // namespace

SettingsEnvironment readSettingsEnvironment() {
    // The order is that of the struct's fields. Both are strings, so swapping them would still
    // compile.
    return {variable("XDG_CONFIG_HOME"), variable("HOME")};
}

fs::path chooseSettingsFile(const SettingsEnvironment& environment) {
    const fs::path configHome = environment.xdgConfigHome;
    // An empty path is not absolute, so an unset variable and a relative one both fall through to
    // HOME. The empty result further down makes readSettingsFile give the defaults and
    // writeSettingsFile throw.
    if (configHome.is_absolute())
        return configHome / "kifuban" / "kifuban.conf";
    if (environment.home.empty())
        return {};
    return fs::path(environment.home) / ".config" / "kifuban" / "kifuban.conf";
}

bool parseVolume(std::string_view value, int& out) {
    // Three digits at most keep the sum within 999, so it cannot overflow. "007" is read as 7,
    // while "0100" is refused for its length and "+5" for its sign.
    if (value.empty() || value.size() > 3)
        return false;
    int volume = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
        volume = volume * 10 + (c - '0');
    }
    if (volume > MaxVolume)
        return false;
    out = volume;
    return true;
}

bool parsePictureAspect(std::string_view value, PictureAspect& out) {
    const std::string v = lowered(value);
    if (v == "4:3") {
        out = PictureAspect::FourByThree;
        return true;
    }
    if (v == "square") {
        out = PictureAspect::Square;
        return true;
    }
    return false;
}

bool parsePictureScale(std::string_view value, PictureScale& out) {
    const std::string v = lowered(value);
    if (v == "fit") {
        out = PictureScale::Fit;
        return true;
    }
    if (v == "integer") {
        out = PictureScale::Integer;
        return true;
    }
    return false;
}

// Lines are applied from top to bottom, so the last understood line of a key wins. "volume = 30"
// followed by "volume = 500" leaves 30 and adds one problem.
SettingsRead parseSettings(std::string_view text, const std::string& name) {
    SettingsRead read;
    if (!looksLikeText(text)) {
        read.problems.push_back(name + ": not a text file; the settings in it are ignored");
        return read;
    }
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a final line end `end` is npos, and substr then takes all that is left; the next
        // statement empties `text`, which ends the loop.
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so that the number in a problem is
        // the one an editor shows.
        ++number;
        const std::string_view line = trim(raw);
        // "#" starts a comment only at the front of a line. In "volume = 50 # loud" the value is
        // "50 # loud", which is refused.
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            read.problems.push_back(where + "no '=' in " + shownAsQuoted(line) +
                                    "; the line is ignored");
            continue;
        }
        const std::string key = lowered(trim(line.substr(0, equals)));
        const std::string_view value = trim(line.substr(equals + 1));
        // The parsers write straight into the result, which works because they leave their target
        // alone when they fail.
        Settings& s = read.settings;
        bool understood = false;
        std::string expected;
        if (key == "volume") {
            understood = parseVolume(value, s.volume);
            expected = "a number from 0 to 100";
        } else if (key == "mute") {
            understood = parseSwitch(value, s.muted);
            expected = "yes or no";
        } else if (key == "fullscreen") {
            understood = parseSwitch(value, s.fullscreen);
            expected = "yes or no";
        } else if (key == "aspect") {
            understood = parsePictureAspect(value, s.aspect);
            expected = "4:3 or square";
        } else if (key == "scale") {
            understood = parsePictureScale(value, s.scale);
            expected = "fit or integer";
        } else {
            read.problems.push_back(where + "unknown setting " + shownAsQuoted(key) +
                                    "; the line is ignored");
            // Leaves before the test below, which would report the same line a second time with
            // nothing in `expected`.
            continue;
        }
        if (!understood) {
            read.problems.push_back(where + key + " is " + shownAsQuoted(value) + ", not " +
                                    expected + "; the line is ignored");
        }
    }
    return read;
}

SettingsRead readSettingsFile(const fs::path& file) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing does not count as
    // a missing file: it goes on to the read below instead of silently giving the defaults.
    if (file.empty() || !fs::exists(fs::symlink_status(file, error)))
        return {};
    std::string bytes;
    try {
        bytes = readWholeFile(file.string(), SettingsFileLimit, "a settings file");
    } catch (const FatalError& e) {
        SettingsRead read;
        read.problems.push_back(std::string(e.what()) + "; the settings in it are ignored");
        return read;
    }
    return parseSettings(bytes, file.string());
}

// Each value is spelled as parseSettings accepts it, so the text reads back to the same settings.
// A new setting needs a line here and a branch there. The text comes from `s` alone: nothing of an
// older file is carried over.
std::string formatSettings(const Settings& s) {
    std::string text =
        "# kifuban's settings, written by kifuban whenever an option or a key changes one.\n"
        "# volume: 0 to 100; mute, fullscreen: yes or no; aspect: 4:3 or square;\n"
        "# scale: fit or integer.\n";
    text += "volume = " + std::to_string(s.volume) + "\n";
    text += std::string("mute = ") + (s.muted ? "yes" : "no") + "\n";
    text += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
    text +=
        std::string("aspect = ") + (s.aspect == PictureAspect::Square ? "square" : "4:3") + "\n";
    text += std::string("scale = ") + (s.scale == PictureScale::Integer ? "integer" : "fit") + "\n";
    return text;
}

void writeSettingsFile(const fs::path& file, const Settings& settings) {
    if (file.empty())
        throw FatalError("no place for the settings: HOME is not set");
    std::error_code error;
    // People keep their settings among files of their own and link them in (a dotfiles
    // folder): the file the link names is the one to change, and the link stays.
    fs::path place = file;
    // Each turn follows one link, and a chain may have 40; the limit ends links that point at each
    // other. A name that does not exist is no link, so the loop also stops at the missing target
    // of a link, which is then created.
    for (int links = 0; fs::is_symlink(place, error); ++links) {
        const fs::path target = fs::read_symlink(place, error);
        if (error || links == 40)
            throw FatalError(file.string() + ": cannot follow the link: " +
                             (error ? error.message() : "too many links"));
        // A relative target counts from the link's folder, not from the current one:
        // /a/b/kifuban.conf linked to ../c.conf gives /a/b/../c.conf.
        place = target.is_absolute() ? target : place.parent_path() / target;
    }
    // Done after the links are followed, so the folder made is that of the real file. The error is
    // tested, not the result, which is false also when the folder was there already.
    fs::create_directories(place.parent_path(), error);
    if (error)
        throw FatalError(place.parent_path().string() +
                         ": cannot make the folder: " + error.message());
    // Written to `place`, not `file`: renaming onto `file` would replace the link itself.
    writeWholeFile(place.string(), formatSettings(settings), Durability::Synced);
}

}  // namespace kifuban
