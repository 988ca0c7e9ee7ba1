// libFuzzer entry: the user index reader and the user game menu (see fuzz_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = kifuban::fuzz::checkUserIndex(bytes, kifuban::fuzz::scratchFolder());
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_user_index: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
