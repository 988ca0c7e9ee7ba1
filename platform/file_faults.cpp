// The file fault hook: one pointer, set only by tests.
#include "platform/file_faults.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace kifuban {

namespace {

// The one process-wide pointer of the seam: what it points to belongs to the test that
// installed it.
FileFaultHook* installedHook = nullptr;

}  // namespace

void installFileFaultHook(FileFaultHook* hook) {
    installedHook = hook;
}

bool installFileFaultHookFromEnvironment() {
    const char* text = std::getenv("KIFUBAN_TEST_FILE_FAULT");
    if (text == nullptr)
        return false;
    const std::string_view value(text);
    const auto colon = value.find(':');
    if (colon == std::string_view::npos)
        return false;
    long n = 0;
    const auto [end, failed] = std::from_chars(value.data(), value.data() + colon, n);
    if (failed != std::errc() || end != value.data() + colon || n < 1)
        return false;
    const std::string_view name = value.substr(colon + 1);
    const int error = name == "ENOSPC"   ? ENOSPC
                      : name == "EIO"    ? EIO
                      : name == "EACCES" ? EACCES
                      : name == "EROFS"  ? EROFS
                      : name == "EPERM"  ? EPERM
                                         : 0;
    if (error == 0)
        return false;
    // Lives as long as the process, like the run it is for.
    static FileFaultHook fromEnvironment;
    fromEnvironment.failAt = n;
    fromEnvironment.error = error;
    installFileFaultHook(&fromEnvironment);
    return true;
}

int fileFaultBefore(FileOperation operation, std::string_view file) {
    FileFaultHook* hook = installedHook;
    if (hook == nullptr)
        return 0;
    if (++hook->count != hook->failAt)
        return 0;
    hook->failedOperation = operation;
    hook->failedFile = std::string(file);
    return hook->error;
}

}  // namespace kifuban
