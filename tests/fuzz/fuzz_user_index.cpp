// libFuzzer entry: the user index reader and the user game menu (see fuzz_checks.h).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_checks.h"

namespace {

// One scratch folder for the whole run, removed at exit.
const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "kifuban-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = kifuban::fuzz::checkUserIndex(bytes, scratch());
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_user_index: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
