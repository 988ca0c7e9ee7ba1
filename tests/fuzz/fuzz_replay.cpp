// libFuzzer entry: the replay of any game file on the board screen (see fuzz_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = kifuban::fuzz::checkReplay(bytes, kifuban::fuzz::scratchFolder());
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_replay: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
