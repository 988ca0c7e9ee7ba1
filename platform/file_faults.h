// A test seam under every file operation of the platform's file services (the record files,
// the whole-file reader and writer, the games folder and its lock): every open, read, write,
// sync, truncate, rename and close they make on a file is counted (and one removal, below),
// and the one a test chooses fails with the error number it chooses, as a full disk, a
// failing device or a refused permission would make it fail. The logic above runs unchanged.
// With no hook installed (always, outside the tests) each operation costs one load of a
// pointer.
#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kifuban {

// Remove counts one removal only: that of the old file a replacement leaves under the
// temporary's name (removeOldFile in whole_file.h), whose failure must not undo the
// replacement.
enum class FileOperation { Open, Read, Write, Sync, Truncate, Rename, Close, Remove };

// How the chosen operation fails.
enum class FaultKind {
    Error,        // fails with `error` and does nothing
    TornWrite,    // a write puts the first half of its bytes on the file, then fails with
                  // `error`, as a disk that fills up part of the way through does
    WriteOfZero,  // a write returns 0 and writes nothing (other operations fail with `error`)
};

// The tests' hook: counts operations from 1 and fails number failAt (none when 0). One hook
// serves every thread of the process: the count and the record of the failure are kept
// under a lock.
struct FileFaultHook {
    long failAt = 0;
    int error = 0;  // errno for the failing operation: ENOSPC, EIO, EACCES, ...
    FaultKind kind = FaultKind::Error;
    // When set, only operations of this kind, and on a file of this name (the last part of
    // the path, when not empty), are counted: "the first write of UGAME2.GAM".
    std::optional<FileOperation> onlyOperation;
    std::string onlyFile;
    long count = 0;
    // When set, told of every operation counted, under the hook's lock: which thread makes
    // which operations.
    std::function<void(FileOperation, std::string_view file)> observe;
    // The operation that failed, and the file it was on.
    FileOperation failedOperation = FileOperation::Open;
    std::string failedFile;
};

// Installs the hook for the whole process until it is removed with nullptr. Install and
// remove it while no other thread works on files.
void installFileFaultHook(FileFaultHook* hook);

// For the tests that run kifuban-headless or kifuban-sgf as a child process: when
// KIFUBAN_TEST_FILE_FAULT is "N:ERROR" (N from 1; ERROR one of ENOSPC, EIO, EACCES, EROFS,
// EPERM), or
// "N:ERROR:torn" for a torn write, or "N:zero" for a write that returns 0, installs a hook for
// the whole run that fails the Nth operation so. KIFUBAN_TEST_FILE_FAULT_ON=OPERATION:NAME
// (OPERATION one of open, read, write, sync, truncate, rename, close, remove) counts only
// those operations on the file NAME. Returns false, and installs nothing, when the variable is
// absent or not of that form.
bool installFileFaultHookFromEnvironment();

// What the services are to do with one operation.
struct FileFault {
    int error = 0;  // 0: go ahead
    FaultKind kind = FaultKind::Error;
    explicit operator bool() const { return error != 0 || kind == FaultKind::WriteOfZero; }
};

// Consulted by the services before each operation.
FileFault fileFaultBefore(FileOperation operation, std::string_view file);

// Runs the system call unless the hook fails it: then sets errno and returns -1, as the call
// would. Writes go through writeAllAt (file_io.h), which also plays torn writes and writes of
// zero.
template <typename Call>
auto faultable(FileOperation operation, std::string_view file, Call call) -> decltype(call()) {
    if (const FileFault fault = fileFaultBefore(operation, file)) {
        errno = fault.error != 0 ? fault.error : EIO;
        return -1;
    }
    return call();
}

}  // namespace kifuban
