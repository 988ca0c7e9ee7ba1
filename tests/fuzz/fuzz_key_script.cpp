// libFuzzer entry: the headless runner's key script parser (see fuzz_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = kifuban::fuzz::checkKeyScript(bytes);
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_key_script: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
