// The headless runner: the whole program on a virtual display, keyboard, tone player and
// clock, driven by a key script. Tests and scripts rely on its arguments, outputs and exit
// statuses staying as they are.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "platform/services.h"

namespace kifuban::headless {

inline constexpr int ExitEnded = 0;
inline constexpr int ExitError = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitKeysExhausted = 3;

// kifuban-headless [--dir DIR] [--out OUT] (--keys TEXT | --keys-file FILE)
// Runs `entry` with its record files in DIR. Returns the exit status.
int runHeadless(std::span<const std::string_view> args, std::ostream& err,
                const ProgramEntry& entry);

}  // namespace kifuban::headless
