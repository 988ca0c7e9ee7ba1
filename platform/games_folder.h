// The games folder: where the stored games, the user's own games and their index live for a
// run. Every program that works on the user's games decides it here, and nowhere else.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kifuban {

// The variables the folder is chosen from. An empty value counts as unset.
struct GamesFolderEnvironment {
    std::string kifubanGames;  // $KIFUBAN_GAMES
    std::string xdgDataHome;   // $XDG_DATA_HOME
    std::string home;          // $HOME
};

// The three variables as the process has them.
GamesFolderEnvironment readGamesFolderEnvironment();

// dirArgument (--dir) when given, else $KIFUBAN_GAMES, else $XDG_DATA_HOME/kifuban, else
// $HOME/.local/share/kifuban. A relative $XDG_DATA_HOME is ignored, as the XDG rules ask.
// Throws FatalError when there is nothing to go by (no HOME either).
std::filesystem::path chooseGamesFolder(const std::optional<std::filesystem::path>& dirArgument,
                                        const GamesFolderEnvironment& environment);

// Where the stored games (PGAME*.GAM) may be found, as the build put them.
struct StoredGamesPlaces {
    std::filesystem::path buildTree;       // the folder the build tree puts its programs in
    std::filesystem::path sourceGames;     // games/ of the source tree
    std::filesystem::path besideProgram;   // the installed games, relative to the programs
    std::filesystem::path installedGames;  // the installed games where the build meant them
};

// The places compiled into this program.
StoredGamesPlaces builtInStoredGamesPlaces();

// The folder to copy the stored games from, for a program in programFolder: the source
// tree's games/ for a program of the build tree; for an installed one the data folder beside
// it (so that an install under DESTDIR or moved elsewhere finds its own), else the one the
// build meant. Empty when none of them is there.
std::filesystem::path findStoredGames(const std::filesystem::path& programFolder,
                                      const StoredGamesPlaces& places);

// Creates folder (with its parents) when missing and copies into it every stored game of
// storedGames (empty: none) that it lacks. A name that is there in any form, even as a
// broken link, is left alone: nothing a user has is ever overwritten. Returns the names
// copied, in order. Throws FatalError when the folder cannot be made or a copy fails. Each
// copy is on the disk before it takes its name, so that a copy that fails or is cut short
// by a crash leaves no part of a stored game behind (one that would then stay for good).
std::vector<std::string> fillGamesFolder(const std::filesystem::path& folder,
                                         const std::filesystem::path& storedGames);

struct GamesFolder {
    std::filesystem::path folder;
    std::filesystem::path storedGames;  // where the stored games come from; empty: not found
    std::vector<std::string> copied;    // the stored games this call copied
};

// The whole of it, for a program's start: the folder chosen from dirArgument and the
// process's environment, made and filled from the stored games this program finds.
// Throws FatalError.
GamesFolder prepareGamesFolder(const std::optional<std::filesystem::path>& dirArgument);

}  // namespace kifuban
