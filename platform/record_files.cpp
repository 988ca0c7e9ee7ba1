// Record files on POSIX file descriptors: no user-space buffering, so every record written
// is with the operating system when the call returns.
#include "platform/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_faults.h"
#include "platform/file_io.h"
#include "platform/stop.h"

namespace kifuban {

namespace {

[[noreturn]] void fail(std::string_view name, std::string_view action, int error) {
    throw FatalError(std::string(name) + ": cannot " + std::string(action) + ": " +
                     std::strerror(error));
}

}  // namespace

RecordFiles::RecordFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string RecordFiles::pathOf(std::string_view name) const {
    return (folder_ / name).string();
}

RecordFiles::~RecordFiles() {
    closeAllFiles();
}

void RecordFiles::openRecordFile(int number, std::string_view name, std::size_t recordLength,
                                 OpenAs as) {
    closeFile(number);
    if (const auto held = memory_.find(name); held != memory_.end()) {
        open_[number] = OpenFile{-1, recordLength, std::string(name), true, 0, &held->second};
        return;
    }
    const std::string path = pathOf(name);
    const bool own = as == OpenAs::OwnFile;
    // The user's own files are never reached through a link: a write through one would land
    // outside the folder, on whatever the link points at.
    const int noFollow = own ? O_NOFOLLOW : 0;
    const auto refuseLink = [&] {
        throw FatalError(std::string(name) + ": cannot open: a link, not a plain file");
    };
    // Created here or found: a new file's name is only safe on the disk once its folder is
    // synced, which synced writes do.
    bool created = false;
    createRefused_ = 0;
    int fd = faultable(FileOperation::Open, name,
                       [&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC | noFollow); });
    if (fd < 0 && errno == ENOENT) {
        fd = faultable(FileOperation::Open, name, [&] {
            return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | noFollow, 0644);
        });
        created = fd >= 0;
        if (fd < 0)
            createRefused_ = errno;
        if (fd < 0 && errno == EEXIST && !own) {  // a link to a missing file, or one made meanwhile
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            created = fd >= 0;
        } else if (fd < 0 && errno == EEXIST) {  // a link to nowhere, or a file made meanwhile
            fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        }
    }
    if (fd < 0 && own && errno == ELOOP)
        refuseLink();
    // A game that may be read but not written (a stored game installed read-only, a
    // read-only medium) is still replayed; only a write to it would fail.
    // O_NONBLOCK: a FIFO of that name must not hang the program in open (fstat refuses it).
    int writeRefused = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        writeRefused = errno;
        fd = faultable(FileOperation::Open, name, [&] {
            return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow);
        });
        if (fd < 0 && own && errno == ELOOP)
            refuseLink();
        // A file that cannot be read either (or is not there) fails for the first reason.
        if (fd < 0)
            fail(name, "open", writeRefused);
    }
    if (fd < 0)
        fail(name, "open", errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fail(name, "open", error);
    }
    // Character devices are taken as they are, where a file may be anything the user names.
    // Anything else that is not a plain file (a folder, a pipe) cannot hold records.
    const bool regular = S_ISREG(info.st_mode);
    if (!regular && (own || !S_ISCHR(info.st_mode))) {
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            fail(name, "open", EISDIR);
        throw FatalError(std::string(name) + ": cannot open: not a plain file");
    }
    if (created)
        folderUnsynced_ = true;
    open_[number] =
        OpenFile{fd, recordLength, std::string(name), regular, writeRefused, nullptr, own};
    if (created && syncedWrites_)
        syncToDisk(open_[number]);
}

bool RecordFiles::openRecordFileOrHoldEmpty(int number, std::string_view name,
                                            std::size_t recordLength, OpenAs as) {
    try {
        openRecordFile(number, name, recordLength, as);
    } catch (const FatalError&) {
        const int refused = createRefused_;
        const bool readOnly = refused == EROFS || refused == EACCES || refused == EPERM;
        if (!readOnly || testOpen(name) != file_error::FileNotFound)
            throw;
        holdInMemory(std::string(name), std::string());
        openRecordFile(number, name, recordLength, as);
    }
    return open_.at(number).memory == nullptr;
}

void RecordFiles::setSyncedWrites(bool on) {
    syncedWrites_ = on;
}

void RecordFiles::syncToDisk(const OpenFile& file) {
    const int error = syncFileData(file.fd, file.name);
    // A device such as /dev/full has nothing to sync and says so with EINVAL.
    if (error != 0 && !(error == EINVAL && !file.regular))
        fail(file.name, "write to the disk", error);
    ++syncCounts_.files;
    if (!folderUnsynced_)
        return;
    if (const int folderError = syncFolder(folder_.string()); folderError != 0)
        fail(folder_.string(), "write the folder to the disk", folderError);
    folderUnsynced_ = false;
    ++syncCounts_.folders;
}

long long RecordFiles::lengthBeforeWrite(const OpenFile& file, std::string_view action) {
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        fail(file.name, action, errno);
    // Removed, or replaced by another file of that name: what would be written here would
    // be seen by no one.
    if (file.own && info.st_nlink == 0)
        throw FatalError(file.name + ": cannot " + std::string(action) +
                         ": the file was removed from the folder");
    return static_cast<long long>(info.st_size);
}

RecordFiles::OpenFile& RecordFiles::get(int number) {
    auto it = open_.find(number);
    if (it == open_.end()) {
        throw FatalError("file #" + std::to_string(number) + " is not open");
    }
    return it->second;
}

std::string RecordFiles::readRecord(int number, long n, bool* whole) {
    OpenFile& file = get(number);
    std::string record(file.recordLength, '\0');
    if (whole != nullptr)
        *whole = false;
    if (n < 1)
        return record;
    const auto offset = static_cast<off_t>(n - 1) * static_cast<off_t>(file.recordLength);
    if (file.memory != nullptr) {
        const auto start = static_cast<std::size_t>(offset);
        if (start < file.memory->size())
            file.memory->copy(record.data(), record.size(), start);
        if (whole != nullptr)
            *whole = start + record.size() <= file.memory->size();
        return record;
    }
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t got = faultable(FileOperation::Read, file.name, [&] {
            return ::pread(file.fd, record.data() + done, record.size() - done,
                           offset + static_cast<off_t>(done));
        });
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(file.name, "read", errno);
        }
        if (got == 0)
            break;  // the rest lies beyond the end and stays 0
        done += static_cast<std::size_t>(got);
    }
    if (whole != nullptr)
        *whole = done == record.size();
    return record;
}

void RecordFiles::replaceRecord(int number, long n, std::string_view bytes) {
    OpenFile& file = get(number);
    if (n < 1)
        throw FatalError(file.name + ": record number " + std::to_string(n) + " is not valid");
    if (!file.own || file.memory != nullptr)
        throw FatalError(file.name + ": cannot write: not a file of the games folder");
    if (file.writeRefused != 0)
        fail(file.name, "write", file.writeRefused);
    const long long length = lengthBeforeWrite(file, "write");
    std::string contents(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = faultable(FileOperation::Read, file.name, [&] {
            return ::pread(file.fd, contents.data() + done, contents.size() - done,
                           static_cast<off_t>(done));
        });
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(file.name, "write", errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    contents.resize(done);
    std::string record(bytes.substr(0, file.recordLength));
    record.resize(file.recordLength, '\0');
    const auto offset = static_cast<std::size_t>(n - 1) * file.recordLength;
    if (contents.size() < offset + record.size())
        contents.resize(std::max(contents.size(), offset + record.size()), '\0');
    contents.replace(offset, record.size(), record);

    const std::string path = pathOf(file.name);
    std::string temporary = path + ".XXXXXX";
    const int fd =
        faultable(FileOperation::Open, file.name, [&] { return ::mkstemp(temporary.data()); });
    if (fd < 0)
        fail(file.name, "write", errno);
    const auto undo = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(file.name, "write", error);
    };
    if (const int error = writeAllAt(fd, contents, 0, file.name); error != 0)
        undo(error);
    if (::fchmod(fd, 0644) != 0)
        undo(errno);
    if (const int error = syncFileData(fd, file.name); error != 0)
        undo(error);
    if (faultable(FileOperation::Rename, file.name,
                  [&] { return ::rename(temporary.c_str(), path.c_str()); }) != 0)
        undo(errno);
    ++syncCounts_.files;
    // From here the new copy is the file; its name lasts once the folder is synced.
    ::close(file.fd);
    file.fd = fd;
    if (const int error = syncFolder(folder_.string()); error != 0)
        fail(folder_.string(), "write the folder to the disk", error);
    folderUnsynced_ = false;
    ++syncCounts_.folders;
}

void RecordFiles::writeRecord(int number, long n, std::string_view bytes) {
    OpenFile& file = get(number);
    if (n < 1)
        throw FatalError(file.name + ": record number " + std::to_string(n) + " is not valid");
    if (file.memory != nullptr)
        throw FatalError(file.name + ": cannot write: the game is only held in memory");
    // The reason the file could not be opened for writing, rather than a bad descriptor.
    if (file.writeRefused != 0)
        fail(file.name, "write", file.writeRefused);
    std::string record(bytes.substr(0, file.recordLength));
    record.resize(file.recordLength, '\0');
    const long long offset =
        static_cast<long long>(n - 1) * static_cast<long long>(file.recordLength);
    const long long length = file.regular ? lengthBeforeWrite(file, "write") : 0;
    // What the record goes over, to put back should the write fail part of the way.
    std::string overwritten;
    if (file.regular && offset < length) {
        overwritten.resize(static_cast<std::size_t>(
            std::min<long long>(length - offset, static_cast<long long>(record.size()))));
        const ssize_t got = faultable(FileOperation::Read, file.name, [&] {
            return ::pread(file.fd, overwritten.data(), overwritten.size(),
                           static_cast<off_t>(offset));
        });
        if (got < 0)
            fail(file.name, "write", errno);
        overwritten.resize(static_cast<std::size_t>(got));
    }
    std::size_t written = 0;
    if (const int error = writeAllAt(file.fd, record, offset, file.name, &written); error != 0) {
        std::string message = file.name + ": cannot write: " + std::strerror(error);
        if (written > 0 && file.regular) {
            // A torn record would be read as an entry that was never made.
            std::size_t restored = 0;
            int undo = overwritten.empty()
                           ? 0
                           : writeAllAt(file.fd, overwritten, offset, file.name, &restored);
            if (undo == 0 && offset + static_cast<long long>(written) > length &&
                faultable(FileOperation::Truncate, file.name,
                          [&] { return ::ftruncate(file.fd, static_cast<off_t>(length)); }) != 0)
                undo = errno;
            if (undo == 0 && syncedWrites_)
                undo = syncFileData(file.fd, file.name);
            message += undo == 0 ? "; the part of the record written was cut off again"
                                 : "; the part of the record written could not be cut off: " +
                                       std::string(std::strerror(undo));
        }
        throw FatalError(message);
    }
    if (syncedWrites_)
        syncToDisk(file);
}

void RecordFiles::truncateRecords(int number, long records) {
    OpenFile& file = get(number);
    if (file.memory != nullptr)
        throw FatalError(file.name + ": cannot write: the game is only held in memory");
    if (file.writeRefused != 0)
        fail(file.name, "write", file.writeRefused);
    if (!file.regular)
        return;  // a device has no length to cut
    const long long length =
        static_cast<long long>(std::max(records, 0L)) * static_cast<long long>(file.recordLength);
    if (lengthBeforeWrite(file, "write") <= length)
        return;
    if (faultable(FileOperation::Truncate, file.name,
                  [&] { return ::ftruncate(file.fd, static_cast<off_t>(length)); }) != 0)
        fail(file.name, "write", errno);
    if (syncedWrites_)
        syncToDisk(file);
}

void RecordFiles::closeFile(int number) {
    auto it = open_.find(number);
    if (it == open_.end())
        return;
    if (it->second.fd >= 0)
        faultable(FileOperation::Close, it->second.name, [&] { return ::close(it->second.fd); });
    open_.erase(it);
}

void RecordFiles::closeAllFiles() {
    for (auto& entry : open_) {
        const OpenFile& file = entry.second;
        if (file.fd >= 0)
            faultable(FileOperation::Close, file.name, [&] { return ::close(file.fd); });
    }
    open_.clear();
}

int RecordFiles::testOpen(std::string_view name) const {
    if (memory_.find(name) != memory_.end())
        return 0;
    const std::string path = pathOf(name);
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer for ever.
    const int fd = faultable(FileOperation::Open, name, [&] {
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0) {
        switch (errno) {
            case ENOENT: {
                // A missing folder on the way is a path error, a missing file is 53.
                const auto slash = path.rfind('/');
                if (slash != std::string::npos && slash > 0 &&
                    ::access(path.substr(0, slash).c_str(), F_OK) != 0) {
                    return file_error::PathNotFound;
                }
                return file_error::FileNotFound;
            }
            case EACCES:
            case EPERM:
                return file_error::PermissionDenied;
            case ENOTDIR:
                return file_error::PathNotFound;
            case EISDIR:
                return file_error::PathFileAccess;
            default:
                return file_error::DeviceIo;
        }
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? 0 : file_error::PathFileAccess;
}

void RecordFiles::holdInMemory(std::string name, std::string bytes) {
    // Open handles point at the held bytes, so a held file is never replaced under them.
    for (const auto& [number, file] : open_) {
        if (file.name == name)
            throw FatalError(name + ": cannot hold in memory: the file is open");
    }
    memory_.insert_or_assign(std::move(name), std::move(bytes));
}

std::string setField(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

}  // namespace kifuban
