// The games folder: chosen from --dir and the environment, made when missing and given the
// stored games it lacks.
#include "platform/games_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/file_faults.h"
#include "platform/file_io.h"
#include "platform/stop.h"
#include "platform/whole_file.h"

// The build passes where it puts the programs and the stored games; see cmake/install.cmake.
#if !defined(KIFUBAN_BUILD_TREE) || !defined(KIFUBAN_SOURCE_GAMES) || \
    !defined(KIFUBAN_GAMES_BESIDE_PROGRAM) || !defined(KIFUBAN_INSTALLED_GAMES)
#error "the build must define where the stored games are (cmake/install.cmake)"
#endif

namespace kifuban {

namespace fs = std::filesystem;

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// PGAME*.GAM, as the shell matches it.
bool isStoredGameName(std::string_view name) {
    return name.size() >= 9 && name.starts_with("PGAME") && name.ends_with(".GAM");
}

// Far more than any stored game (the longest has some 300 moves), far less than memory.
constexpr std::size_t StoredGameLimit = std::size_t{1} << 20;

bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Writes the bytes to path (created with the given flags) and syncs them to the disk; a
// failed write takes the file away again.
void writeSynced(const fs::path& path, const std::string& bytes, int flags) {
    const int fd = faultable(FileOperation::Open, path.string(), [&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | flags, 0644);
    });
    if (fd < 0)
        throw FatalError("cannot create " + path.string() + ": " + std::strerror(errno));
    int failure = writeAllAt(fd, bytes, -1, path.string());
    if (failure == 0)
        failure = syncFileData(fd, path.string());
    if (faultable(FileOperation::Close, path.string(), [&] { return ::close(fd); }) != 0 &&
        failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(path.c_str());
        throw FatalError("cannot write " + path.string() + ": " + std::strerror(failure));
    }
}

// Puts a new file under its name; false when the name is taken. The bytes are written and
// synced under a temporary name first and then linked in, which fails when the name is
// taken: a crash leaves a stray temporary file at most, never part of a stored game that
// would then stay for good. Where the folder takes no links, the file is created under its
// own name at once.
bool writeNewFile(const fs::path& file, const std::string& bytes) {
    const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".new");
    writeSynced(temporary, bytes, O_TRUNC);
    const int linked = ::link(temporary.c_str(), file.c_str());
    const int error = linked == 0 ? 0 : errno;
    ::unlink(temporary.c_str());
    if (linked == 0)
        return true;
    if (error == EEXIST)
        return false;
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK)
        throw FatalError("cannot create " + file.string() + ": " + std::strerror(error));
    try {
        writeSynced(file, bytes, O_EXCL);
    } catch (const FatalError&) {
        if (fs::exists(fs::symlink_status(file)))
            return false;
        throw;
    }
    return true;
}

// Makes the new names in the folder as lasting as their contents.
void syncNames(const fs::path& folder) {
    if (const int error = syncFolder(folder.string()); error != 0)
        throw FatalError("cannot write the games folder " + folder.string() +
                         " to the disk: " + std::strerror(error));
}

// The folders on the way to folder that are missing, the outermost first.
std::vector<fs::path> missingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, error));
         at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        if (at == at.parent_path())
            break;
    }
    return missing;
}

}  // namespace

GamesFolderEnvironment readGamesFolderEnvironment() {
    return {variable("KIFUBAN_GAMES"), variable("XDG_DATA_HOME"), variable("HOME")};
}

fs::path chooseGamesFolder(const std::optional<fs::path>& dirArgument,
                           const GamesFolderEnvironment& environment) {
    if (dirArgument)
        return *dirArgument;
    if (!environment.kifubanGames.empty())
        return environment.kifubanGames;
    const fs::path dataHome = environment.xdgDataHome;
    if (dataHome.is_absolute())
        return dataHome / "kifuban";
    if (environment.home.empty())
        throw FatalError("no games folder: HOME is not set (give one with --dir DIR)");
    return fs::path(environment.home) / ".local" / "share" / "kifuban";
}

StoredGamesPlaces builtInStoredGamesPlaces() {
    return {KIFUBAN_BUILD_TREE, KIFUBAN_SOURCE_GAMES, KIFUBAN_GAMES_BESIDE_PROGRAM,
            KIFUBAN_INSTALLED_GAMES};
}

fs::path findStoredGames(const fs::path& programFolder, const StoredGamesPlaces& places) {
    std::error_code error;
    if (!places.buildTree.empty() && fs::equivalent(programFolder, places.buildTree, error))
        return isFolder(places.sourceGames) ? places.sourceGames : fs::path();
    if (!places.besideProgram.empty()) {
        const fs::path beside = (programFolder / places.besideProgram).lexically_normal();
        if (isFolder(beside))
            return beside;
    }
    return isFolder(places.installedGames) ? places.installedGames : fs::path();
}

std::vector<std::string> fillGamesFolder(const fs::path& folder, const fs::path& storedGames) {
    std::error_code error;
    const std::vector<fs::path> made = missingFolders(folder);
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        throw FatalError("cannot make the games folder " + folder.string() + ": " +
                         (error ? error.message() : std::strerror(ENOTDIR)));
    // A folder made here lasts only once the folder it is in does: a power cut after the
    // first recording could otherwise take the folder, and the games in it, away.
    for (const fs::path& folderMade : made) {
        const fs::path parent = folderMade.has_parent_path() ? folderMade.parent_path() : ".";
        syncNames(parent);
    }

    std::vector<std::string> names;
    if (!storedGames.empty()) {
        for (fs::directory_iterator it(storedGames, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            std::error_code kind;
            if (isStoredGameName(name) && it->is_regular_file(kind))
                names.push_back(name);
        }
        if (error)
            throw FatalError("cannot list the stored games in " + storedGames.string() + ": " +
                             error.message());
    }
    std::sort(names.begin(), names.end());

    std::vector<std::string> copied;
    std::optional<bool> refusesWrites;
    for (const std::string& name : names) {
        const fs::path target = folder / name;
        // symlink_status: a broken link is there too, and is the user's.
        if (fs::exists(fs::symlink_status(target, error)))
            continue;
        // A folder that cannot be written (mounted read-only, shared without the right to
        // write) is taken as it is: its own games replay, and a stored game it lacks is
        // missing there as a removed one is, told when it is chosen.
        if (!refusesWrites) {
            refusesWrites = ::access(folder.c_str(), W_OK) != 0 &&
                            (errno == EROFS || errno == EACCES || errno == EPERM);
        }
        if (*refusesWrites)
            break;
        if (writeNewFile(target, readWholeFile((storedGames / name).string(), StoredGameLimit,
                                               "a stored game")))
            copied.push_back(name);
    }
    if (!copied.empty())
        syncNames(folder);
    return copied;
}

GamesFolderLock& GamesFolderLock::operator=(GamesFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void GamesFolderLock::release() {
    if (fd_ < 0)
        return;
    // The file goes first, while the lock is still held, so that the folder keeps no trace
    // of a writer once it is done; a program that opened the old file meanwhile sees that
    // its name is gone and takes the lock anew (take).
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

GamesFolderLock GamesFolderLock::take(const fs::path& folder, std::chrono::milliseconds wait) {
    const fs::path path = folder / GamesFolderLockName;
    const std::string name = GamesFolderLockName;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        const int fd = faultable(FileOperation::Open, name, [&] {
            return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                          0644);
        });
        if (fd < 0) {
            if (errno == ELOOP)
                throw FatalError(name + ": cannot open: a link, not a plain file");
            if (errno == EROFS || errno == EACCES || errno == EPERM)
                throw FolderNotWritable(name + ": cannot open: " + std::strerror(errno));
            throw FatalError(name + ": cannot open: " + std::strerror(errno));
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw FatalError(name + ": cannot open: not a plain file");
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            // Still the file of that name? The holder before removes it as it lets go.
            struct stat named {};
            if (::lstat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
                named.st_ino == info.st_ino) {
                GamesFolderLock lock;
                lock.fd_ = fd;
                lock.path_ = path.string();
                return lock;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw FatalError(name + ": cannot lock: " + std::strerror(error));
        if (std::chrono::steady_clock::now() >= until)
            return GamesFolderLock();
        // The holder lets go at the end of a recording or an import; a short poll costs
        // nothing beside a wait of seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

// NAME.GAM.XXXXXX, as mkstemp makes the temporaries of a whole-file write.
bool isLeftTemporary(std::string_view name) {
    const auto at = name.rfind(".GAM.");
    return at != std::string_view::npos && at > 0 && name.size() == at + 5 + 6;
}

}  // namespace

std::vector<std::string> removeLeftTemporaries(const fs::path& folder,
                                               fs::file_time_type startedBefore) {
    std::vector<std::string> notes;
    std::error_code error;
    std::vector<std::string> removed;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!isLeftTemporary(name) || it->symlink_status(kind).type() != fs::file_type::regular)
            continue;
        const auto changed = fs::last_write_time(it->path(), kind);
        if (kind || changed >= startedBefore)
            continue;
        if (fs::remove(it->path(), kind) && !kind)
            removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    for (const std::string& name : removed)
        notes.push_back("removed " + name + ": left by a write that was cut short");
    if (!removed.empty())
        (void)syncFolder(folder.string());
    return notes;
}

GamesFolder prepareGamesFolder(const std::optional<fs::path>& dirArgument) {
    const fs::file_time_type started = fs::file_time_type::clock::now();
    GamesFolder result;
    result.folder = chooseGamesFolder(dirArgument, readGamesFolderEnvironment());
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        result.storedGames = findStoredGames(program.parent_path(), builtInStoredGamesPlaces());
    result.copied = fillGamesFolder(result.folder, result.storedGames);
    // Only while no import or recording writes here: their temporaries are live. A folder
    // without a lock file that cannot have one (read only) has nothing of ours to remove.
    try {
        if (const GamesFolderLock lock = GamesFolderLock::take(result.folder); lock.held())
            result.notes = removeLeftTemporaries(result.folder, started);
    } catch (const FatalError&) {
    }
    return result;
}

}  // namespace kifuban
