// A test seam under the record-file services and the whole-file reader and writer: every
// open, read, write, sync, rename and close they make on a file is counted, and the one a test
// chooses fails with the error number it chooses, as a full disk, a failing device or a
// refused permission would make it fail. The logic above runs unchanged. With no hook
// installed (always, outside the tests) each operation costs one test of a pointer.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

namespace kifuban {

enum class FileOperation { Open, Read, Write, Sync, Rename, Close };

// The tests' hook: counts operations from 1 and fails number failAt (none when 0).
struct FileFaultHook {
    long failAt = 0;
    int error = 0;  // errno for the failing operation: ENOSPC, EIO, EACCES, ...
    long count = 0;
    // The operation that failed, and the file it was on.
    FileOperation failedOperation = FileOperation::Open;
    std::string failedFile;
};

// Installs the hook for the whole process until it is removed with nullptr.
void installFileFaultHook(FileFaultHook* hook);

// For the tests that run kifuban-headless or kifuban-sgf as a child process: when
// KIFUBAN_TEST_FILE_FAULT is "N:ERROR" (N from 1; ERROR one of ENOSPC, EIO, EACCES, EROFS,
// EPERM), installs a hook for the whole run that fails the Nth operation with it. Returns
// false, and installs nothing, when the variable is absent or not of that form.
bool installFileFaultHookFromEnvironment();

// Consulted by the services before each operation: 0 to go ahead, else the error number the
// operation must fail with.
int fileFaultBefore(FileOperation operation, std::string_view file);

// Runs the system call unless the hook fails it: then sets errno and returns -1, as the call
// would.
template <typename Call>
auto faultable(FileOperation operation, std::string_view file, Call call) -> decltype(call()) {
    if (const int error = fileFaultBefore(operation, file); error != 0) {
        errno = error;
        return -1;
    }
    return call();
}

}  // namespace kifuban
