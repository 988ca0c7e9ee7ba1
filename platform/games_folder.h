// The games folder: where the stored games, the user's own games and their index live for a
// run. Every program that works on the user's games decides it here, and nowhere else.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/stop.h"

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
// storedGames (empty: none) that it lacks; none into a folder that cannot be written. A name that
// is there in any form, even as a broken link, is left alone: nothing a user has is ever
// overwritten. Returns the names copied, in order. Throws FatalError when the folder cannot be made
// or a copy fails. Each copy is on the disk before it takes its name, so that a copy that fails or
// is cut short by a crash leaves no part of a stored game behind (one that would then stay for
// good).
std::vector<std::string> fillGamesFolder(const std::filesystem::path& folder,
                                         const std::filesystem::path& storedGames);

// The games folder refuses to be written: no game can be added to it, though its games
// still replay.
class FolderNotWritable : public FatalError {
  public:
    using FatalError::FatalError;
};

// The one writer of a games folder. Two programs that add games to one folder at once would
// both take its first free slot, and one game would be lost: a recording and kifuban-sgf
// import hold this lock, an exclusive advisory lock (flock) on the file KIFUBAN.LCK in the
// folder, for as long as they may write, and choose the slot with it held. Replays read
// without it. The file is there only while the lock is held (a program killed leaves it,
// unlocked, for the next to take), and the lock goes with the process, however it ends.
class GamesFolderLock {
  public:
    GamesFolderLock() = default;
    GamesFolderLock(GamesFolderLock&& other) noexcept
        : fd_(other.fd_), path_(std::move(other.path_)) {
        other.fd_ = -1;
    }
    GamesFolderLock& operator=(GamesFolderLock&& other) noexcept;
    GamesFolderLock(const GamesFolderLock&) = delete;
    GamesFolderLock& operator=(const GamesFolderLock&) = delete;
    ~GamesFolderLock() { release(); }

    // Takes the lock of folder, waiting up to `wait` while another program holds it; an
    // empty lock when it is still held then. Throws FolderNotWritable when the folder
    // refuses to make the lock file (a read-only mount, a folder shared without the right
    // to write), and FatalError when it cannot be made or opened otherwise (a link or
    // anything but a plain file of that name is refused).
    static GamesFolderLock take(const std::filesystem::path& folder,
                                std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool held() const { return fd_ >= 0; }
    void release();

  private:
    int fd_ = -1;
    std::string path_;
};

inline constexpr char GamesFolderLockName[] = "KIFUBAN.LCK";

// Removes the temporary files (NAME.GAM.XXXXXX) that an import or a whole-file write cut
// short by a crash left in folder, those last changed before `startedBefore`; a write that
// runs at this moment is never touched (call it with the folder's lock held). Returns a
// note for each file removed, "removed NAME: left by a write that was cut short". Names it
// cannot remove are left alone.
std::vector<std::string> removeLeftTemporaries(const std::filesystem::path& folder,
                                               std::filesystem::file_time_type startedBefore);

struct GamesFolder {
    std::filesystem::path folder;
    std::filesystem::path storedGames;  // where the stored games come from; empty: not found
    std::vector<std::string> copied;    // the stored games this call copied
    std::vector<std::string> notes;     // the temporary files removed, one line each
};

// The whole of it, for a program's start: the folder chosen from dirArgument and the
// process's environment, made and filled from the stored games this program finds, and rid
// of the temporary files a cut write left (when no other program writes there now).
// Throws FatalError.
GamesFolder prepareGamesFolder(const std::optional<std::filesystem::path>& dirArgument);

}  // namespace kifuban
