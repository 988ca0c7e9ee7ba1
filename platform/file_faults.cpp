// The file fault hook: one pointer, set only by tests.
#include "platform/file_faults.h"

namespace kifuban {

namespace {

// The one process-wide pointer of the seam: what it points to belongs to the test that
// installed it.
FileFaultHook* installedHook = nullptr;

}  // namespace

void installFileFaultHook(FileFaultHook* hook) {
    installedHook = hook;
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
