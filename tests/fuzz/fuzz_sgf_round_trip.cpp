// libFuzzer entry: the SGF path end to end, with the round trip (see fuzz_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = kifuban::fuzz::checkSgfRoundTrip(bytes);
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_sgf_round_trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
