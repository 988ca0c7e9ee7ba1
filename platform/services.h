// What a backend offers the program: its four services, and the shape of the function it
// runs on them. The backend knows nothing of what runs; the programs hand it their entry.
#pragma once

#include <functional>

namespace kifuban {

class Screen;
class Keyboard;
class ToneGenerator;
class RecordFiles;

struct Services {
    Screen& screen;
    Keyboard& keyboard;
    ToneGenerator& tones;
    RecordFiles& files;
};

// Runs the program on the services. It leaves by throwing ProgramEnd or FatalError (or, on
// the headless keyboard, InputExhausted); returning counts as a normal end.
using ProgramEntry = std::function<void(Services&)>;

}  // namespace kifuban
