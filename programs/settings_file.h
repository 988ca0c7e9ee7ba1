// The settings file, $XDG_CONFIG_HOME/kifuban/kifuban.conf (else ~/.config/kifuban/): lines
// of "key = value" that a person can edit, "#" starting a comment. A line that cannot be
// understood is reported in one line and ignored, and so is a file that cannot be read at
// all: a settings file never stops the program. The program writes the file whole, under a
// temporary name first, whenever a setting is changed by an option or a key.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace kifuban {

// The variables the file's place is chosen from. An empty value counts as unset.
struct SettingsEnvironment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string home;           // $HOME
};

SettingsEnvironment readSettingsEnvironment();

// $XDG_CONFIG_HOME/kifuban/kifuban.conf, or $HOME/.config/kifuban/kifuban.conf when that
// variable is unset or relative (as the XDG rules ask); empty when there is no HOME either.
std::filesystem::path chooseSettingsFile(const SettingsEnvironment& environment);

struct SettingsRead {
    Settings settings;                  // the defaults, with every line understood applied
    std::vector<std::string> problems;  // one line each, naming the file and the line
};

// The values of the settings as the file and the command line give them: "0" to "100";
// "4:3" or "square"; "fit" or "integer" (letters in any case). False, leaving out alone,
// for anything else.
bool parseVolume(std::string_view value, int& out);
bool parsePictureAspect(std::string_view value, PictureAspect& out);
bool parsePictureScale(std::string_view value, PictureScale& out);

// The settings in a file's text; `name` names the file in the problems.
SettingsRead parseSettings(std::string_view text, const std::string& name);

// The settings in the file: the defaults when it is missing, and a problem of its own when
// it cannot be read, is not a regular file or is not text.
SettingsRead readSettingsFile(const std::filesystem::path& file);

// The file's whole text for the settings.
std::string formatSettings(const Settings& settings);

// Writes the file whole (making its folder when missing): under a temporary name, synced,
// then renamed into place. A link of the file's name is followed: the file it names is
// written, and the link stays. Throws FatalError with a one-line message when it cannot.
void writeSettingsFile(const std::filesystem::path& file, const Settings& settings);

}  // namespace kifuban
