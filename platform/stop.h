// The ways the program stops other than returning: an error report, the normal end,
// and (headless only) the key script running dry.
#pragma once

#include <stdexcept>
#include <string>

namespace kifuban {

// A failure the program does not catch itself: the display is restored, the one-line
// message goes to stderr and the exit status is 1.
class FatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The program has ended normally (closing screen, or the window was closed): exit status 0.
struct ProgramEnd {};

// Headless only: the key script is used up while the program waits for a key. The program
// is abandoned as if the power were cut.
struct InputExhausted {};

}  // namespace kifuban
