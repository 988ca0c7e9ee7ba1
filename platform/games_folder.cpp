// The games folder: chosen from --dir and the environment, made when missing and given the
// stored games it lacks.
#include "platform/games_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/stop.h"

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

bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FatalError("cannot read " + file.string() + ": " + std::strerror(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw FatalError("cannot read " + file.string());
    return bytes;
}

// Writes the bytes to path (created with the given flags) and syncs them to the disk; a
// failed write takes the file away again.
void writeSynced(const fs::path& path, const std::string& bytes, int flags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | flags, 0644);
    if (fd < 0)
        throw FatalError("cannot create " + path.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (failure == 0 && ::fdatasync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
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
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        throw FatalError("cannot make the games folder " + folder.string() + ": " +
                         (error ? error.message() : std::strerror(ENOTDIR)));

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
    for (const std::string& name : names) {
        const fs::path target = folder / name;
        // symlink_status: a broken link is there too, and is the user's.
        if (fs::exists(fs::symlink_status(target, error)))
            continue;
        if (writeNewFile(target, readWhole(storedGames / name)))
            copied.push_back(name);
    }
    if (!copied.empty())
        syncFolder(folder);
    return copied;
}

GamesFolder prepareGamesFolder(const std::optional<fs::path>& dirArgument) {
    GamesFolder result;
    result.folder = chooseGamesFolder(dirArgument, readGamesFolderEnvironment());
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        result.storedGames = findStoredGames(program.parent_path(), builtInStoredGamesPlaces());
    result.copied = fillGamesFolder(result.folder, result.storedGames);
    return result;
}

}  // namespace kifuban
