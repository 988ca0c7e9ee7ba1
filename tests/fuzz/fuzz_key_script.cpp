// The headless runner's key script parser: any text either parses or is refused with
// std::invalid_argument, and what it accepts holds only what the runner can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto items = kifuban::headless::parseKeyScript(text);
        // Every item comes from at least one byte of the text.
        if (items.size() > size)
            std::abort();
        for (const auto& item : items) {
            if (const auto* snap = std::get_if<kifuban::headless::Snapshot>(&item)) {
                // The name becomes a file name in the output folder: never a path.
                if (snap->name.empty() || snap->name[0] == '.' ||
                    snap->name.find('/') != std::string::npos)
                    std::abort();
            } else if (const auto* pause = std::get_if<kifuban::headless::Pause>(&item)) {
                if (!std::isfinite(pause->ms) || pause->ms < 0)
                    std::abort();
            }
        }
    } catch (const std::invalid_argument&) {
        // A refused script: the runner reports it and exits with status 2.
    }
    return 0;
}
