// The write loop and the syncs, on POSIX descriptors.
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_faults.h"

namespace kifuban {

// Gets bytes and names onto the disk and reports failures as errno values instead of throwing.
// writeAllAt loops until the buffer is out, syncFileData then makes a file's data last, and
// syncFolder does the same for the names in the folder that folderOf finds. Each consults the
// fault seam before its writes, opens and syncs, and every new try counts there as another
// operation.
int writeAllAt(int fd, std::string_view bytes, long long offset, std::string_view file,
               std::size_t* written) {
    std::size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        std::size_t size = bytes.size() - done;
        const auto put = [&](std::size_t count) {
            return offset < 0 ? ::write(fd, from, count)
                              : ::pwrite(fd, from, count,
                                         static_cast<off_t>(offset + static_cast<long long>(done)));
        };
        ssize_t n = 0;
        if (const FileFault fault = fileFaultBefore(FileOperation::Write, file)) {
            // A torn write of 10 bytes puts 5 on the file and reports 5 as written; a single byte
            // cannot be halved and just fails.
            if (fault.kind == FaultKind::TornWrite && size > 1) {
                // The first half reaches the file, the rest fails.
                const ssize_t half = put(size / 2);
                if (half > 0)
                    done += static_cast<std::size_t>(half);
            }
            if (fault.kind == FaultKind::WriteOfZero) {
                n = 0;
            } else {
                // Set after the half write, whose own errno would otherwise show.
                errno = fault.error;
                n = -1;
            }
        } else {
            n = put(size);
        }
        // An interrupted write moved nothing, so the same bytes are tried again from the same
        // place.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = errno;
            break;
        }
        if (n == 0) {
            failure = EIO;
            break;
        }
        // A short write is no failure: the next round starts at the first byte not yet taken.
        done += static_cast<std::size_t>(n);
    }
    if (written != nullptr)
        *written = done;
    return failure;
}

int syncFileData(int fd, std::string_view file) {
    int result = 0;
    do {
        result = faultable(FileOperation::Sync, file, [&] { return ::fdatasync(fd); });
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int syncFolder(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    const int fd = faultable(FileOperation::Open, name, [&] {
        return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0)
        return errno;
    // The sync's errno is kept here before the descriptor is closed, since close may change errno.
    int error = 0;
    if (faultable(FileOperation::Sync, name, [&] { return ::fsync(fd); }) != 0)
        error = errno;
    ::close(fd);
    return error;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // Keeping the slash makes "/a.gam" give "/" and not an empty name.
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace kifuban
