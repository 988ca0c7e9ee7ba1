// Straight through the system calls: a stream's buffers and locale cost more than reading a
// game record does.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2, where the C library has it
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_faults.h"
#include "platform/file_io.h"
#include "platform/stop.h"

namespace kifuban {

namespace {

[[noreturn]] void cannot(const std::string& path, const char* action, int error) {
    throw FatalError(path + ": cannot " + action + ": " + std::strerror(error));
}

// "4 MiB" for a limit of whole mebibytes, else the bytes.
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    if (bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on every way out.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

std::string readWholeFile(const std::string& path, std::size_t limit, std::string_view what) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below.
    const int fd = faultable(FileOperation::Open, path, [&] {
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        cannot(path, "read", errno);
    const FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        cannot(path, "read", errno);
    if (S_ISDIR(info.st_mode))
        cannot(path, "read", EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FatalError(path + ": cannot read: not a regular file");
    const std::string tooLarge = path + ": too large: " + std::string(what) + " may have at most " +
                                 sizeText(limit) + " (" + std::to_string(limit) + " bytes)";
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > limit)
        throw FatalError(tooLarge);
    // The size is a first guess only: a file that grows while it is read is read to its end,
    // up to one byte past the limit.
    std::string data(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t done = 0;
    while (true) {
        if (done == data.size()) {
            if (done > limit)
                throw FatalError(tooLarge);
            data.resize(std::min(data.size() * 2, limit + 1));
        }
        const ssize_t got = faultable(FileOperation::Read, path, [&] {
            return ::read(fd, data.data() + done, data.size() - done);
        });
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            cannot(path, "read", errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done > limit)
        throw FatalError(tooLarge);
    data.resize(done);
    return data;
}

namespace {

void syncFolderOf(const std::string& path) {
    // A rename is on the disk only once its folder is; a failure to get it there is one.
    const std::string folder = folderOf(path);
    if (const int error = syncFolder(folder); error != 0)
        cannot(folder, "write the folder to the disk", error);
}

enum class NewFile { Written, NotThisWay };

// A file of a name that is not taken yet, created under that name at once: half the cost of
// creating a temporary and renaming it, which counts when a batch writes hundreds. It is made
// with no permissions until it is whole, so that no other user can read it half written, and
// removed again on any failure. NotThisWay when the name is taken (a file, a folder or a link,
// which the caller replaces: O_EXCL follows no link) or cannot be created: the caller then
// takes the temporary's way, which also gives any failure its message.
NewFile writeNewFile(const std::string& path, std::string_view bytes) {
    const int fd = faultable(FileOperation::Open, path, [&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    });
    if (fd < 0)
        return NewFile::NotThisWay;
    FileCloser closer{fd};
    const auto fail = [&](int error) {
        ::close(closer.fd);
        closer.fd = -1;
        ::unlink(path.c_str());
        cannot(path, "write", error);
    };
    if (const int error = writeAllAt(fd, bytes, -1, path); error != 0)
        fail(error);
    // 0644 whatever the umask, as the temporary's way makes it.
    if (::fchmod(fd, 0644) != 0)
        fail(errno);
    closer.fd = -1;
    if (faultable(FileOperation::Close, path, [&] { return ::close(fd); }) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        cannot(path, "write", error);
    }
    return NewFile::Written;
}

// Puts the whole temporary in the place of the file of that name by swapping the two names;
// the temporary's name then holds the old file, to be removed. A rename over a file would do
// the same in one step, but ext4 (mounted with auto_da_alloc, as it is by default) takes a
// rename that replaces a file as the sign of a program counting on the new file to survive a
// power cut, and starts writing it to the disk there and then: replacing hundreds of outputs
// cost several times as much as creating them. A written file promises to survive the
// program, not the power, and the swap keeps that promise: at every moment the name holds
// the whole old file or the whole new one. False, with nothing changed, when the file system
// cannot swap names (or the name has just become free): the caller then renames. Throws, and
// leaves the old file, when the swap fails otherwise.
bool exchangeInto(const std::string& temporary, const std::string& path) {
    if (faultable(FileOperation::Rename, path, [&] {
#ifdef RENAME_EXCHANGE
            return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
                               RENAME_EXCHANGE);
#else
            // A C library without the call (the web build's) has no swap to offer.
            errno = ENOSYS;
            return -1;
#endif
        }) != 0) {
        const int error = errno;
        // EINVAL, EOPNOTSUPP or EXDEV from a file system that cannot swap (NFS, some FUSE),
        // ENOSYS from an old kernel; ENOENT when the old file went meanwhile.
        if (error == EINVAL || error == EOPNOTSUPP || error == EXDEV || error == ENOSYS ||
            error == ENOENT)
            return false;
        ::unlink(temporary.c_str());
        cannot(path, "write", error);
    }
    return true;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void removeOldFile(const std::string& path, const std::string& left) {
    // The new file is in place whatever happens now, so a failure to remove the old one is no
    // failure of the write: reporting one would tell the caller the old file is still there.
    faultable(FileOperation::Remove, path, [&] { return ::unlink(left.c_str()); });
}

void writeWholeFile(const std::string& path, std::string_view bytes, Durability durability,
                    std::string* oldFile) {
    if (oldFile != nullptr)
        oldFile->clear();
    if (!path.empty() && path.back() == '/')
        cannot(path, "write", EISDIR);
    // Synced files keep to the temporary's way: their name must never stand for a file that a
    // power cut could leave short.
    if (durability == Durability::Written && writeNewFile(path, bytes) == NewFile::Written)
        return;
    if (isFolder(path))
        cannot(path, "write", EISDIR);
    std::string temporary = path + ".XXXXXX";
    const int fd =
        faultable(FileOperation::Open, path, [&] { return ::mkstemp(temporary.data()); });
    if (fd < 0)
        cannot(path, "write", errno);
    FileCloser closer{fd};
    const auto fail = [&](int error) {
        ::close(closer.fd);
        closer.fd = -1;
        ::unlink(temporary.c_str());
        cannot(path, "write", error);
    };
    if (const int error = writeAllAt(fd, bytes, -1, path); error != 0)
        fail(error);
    if (::fchmod(fd, 0644) != 0)
        fail(errno);
    if (durability == Durability::Synced &&
        faultable(FileOperation::Sync, path, [&] { return ::fsync(fd); }) != 0)
        fail(errno);
    closer.fd = -1;
    if (faultable(FileOperation::Close, path, [&] { return ::close(fd); }) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        cannot(path, "write", error);
    }
    if (durability == Durability::Written && exchangeInto(temporary, path)) {
        if (oldFile != nullptr)
            *oldFile = std::move(temporary);
        else
            removeOldFile(path, temporary);
        return;
    }
    if (faultable(FileOperation::Rename, path,
                  [&] { return ::rename(temporary.c_str(), path.c_str()); }) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        cannot(path, "write", error);
    }
    if (durability == Durability::Synced)
        syncFolderOf(path);
}

}  // namespace kifuban
