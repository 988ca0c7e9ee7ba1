// The file fault hook: one pointer, set only by tests.
#include "platform/file_faults.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace kifuban {

namespace {

// The one process-wide pointer of the seam: what it points to belongs to the test that
// installed it. Atomic, and the counting under a lock, for the batch commands' threads.
std::atomic<FileFaultHook*> installedHook{nullptr};
// Guards the hook's count, its record of the failure and the call to observe, all in
// fileFaultBefore.
std::mutex hookLock;

}  // namespace

// Stores the bare pointer, so the hook must live until it is replaced or removed. Its count is not
// reset: a hook installed again goes on from where it stood.
void installFileFaultHook(FileFaultHook* hook) {
    installedHook.store(hook);
}

// Reads the number, then the error name, then the optional filter, and installs only at the end,
// so a refusal at any stage leaves the current hook in place. "3:EIO:torn" gives failAt 3, EIO and
// a torn write.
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
    // The digits must reach right up to the colon, so "3x:EIO" is refused, as is a count below 1.
    if (failed != std::errc() || end != value.data() + colon || n < 1)
        return false;
    std::string_view name = value.substr(colon + 1);
    FaultKind kind = FaultKind::Error;
    if (name.ends_with(":torn")) {
        kind = FaultKind::TornWrite;
        name.remove_suffix(5);
    }
    // "zero" borrows EIO to get past the test for an unknown name below; "zero:torn" is refused
    // because the suffix has already changed the kind.
    const int error = name == "ENOSPC"                             ? ENOSPC
                      : name == "EIO"                              ? EIO
                      : name == "EACCES"                           ? EACCES
                      : name == "EROFS"                            ? EROFS
                      : name == "EPERM"                            ? EPERM
                      : name == "zero" && kind == FaultKind::Error ? EIO
                                                                   : 0;
    if (error == 0)
        return false;
    if (name == "zero")
        kind = FaultKind::WriteOfZero;
    // Lives as long as the process, like the run it is for.
    static FileFaultHook fromEnvironment;
    fromEnvironment.failAt = n;
    fromEnvironment.error = error;
    fromEnvironment.kind = kind;
    if (const char* on = std::getenv("KIFUBAN_TEST_FILE_FAULT_ON"); on != nullptr) {
        const std::string_view filter(on);
        const auto separator = filter.find(':');
        if (separator == std::string_view::npos)
            return false;
        const std::string_view operation = filter.substr(0, separator);
        constexpr std::pair<std::string_view, FileOperation> Names[] = {
            {"open", FileOperation::Open},         {"read", FileOperation::Read},
            {"write", FileOperation::Write},       {"sync", FileOperation::Sync},
            {"truncate", FileOperation::Truncate}, {"rename", FileOperation::Rename},
            {"close", FileOperation::Close},       {"remove", FileOperation::Remove}};
        for (const auto& [word, kindOf] : Names) {
            if (word == operation)
                fromEnvironment.onlyOperation = kindOf;
        }
        // Still empty when the word matched no operation in the table.
        if (!fromEnvironment.onlyOperation)
            return false;
        // Nothing after the colon leaves the name empty, which fileFaultBefore takes as any file.
        fromEnvironment.onlyFile = std::string(filter.substr(separator + 1));
    }
    installFileFaultHook(&fromEnvironment);
    return true;
}

FileFault fileFaultBefore(FileOperation operation, std::string_view file) {
    // Relaxed order is enough because hooks are changed only while no other thread works on files.
    FileFaultHook* hook = installedHook.load(std::memory_order_relaxed);
    if (hook == nullptr)
        return {};
    if (hook->onlyOperation && *hook->onlyOperation != operation)
        return {};
    if (!hook->onlyFile.empty()) {
        // Only the last part of the path is compared: "games/UGAME2.GAM" matches "UGAME2.GAM",
        // while a folder given as "games/" has an empty last part and matches no name.
        const auto slash = file.find_last_of('/');
        const std::string_view name =
            slash == std::string_view::npos ? file : file.substr(slash + 1);
        if (name != hook->onlyFile)
            return {};
    }
    const std::lock_guard<std::mutex> held(hookLock);
    // Runs with the lock held, so observe must not make a file operation that would be counted
    // too: it would wait for its own lock.
    if (hook->observe)
        hook->observe(operation, file);
    // Equal just once, so operations after the failed one go ahead again. The count is at least 1
    // here on a fresh hook, which is why a failAt of 0 fails none.
    if (++hook->count != hook->failAt)
        return {};
    hook->failedOperation = operation;
    hook->failedFile = std::string(file);
    return {hook->error, hook->kind};
}

}  // namespace kifuban
