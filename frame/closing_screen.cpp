// The closing screen (not built yet: it ends the program at once).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void ClosingScreen(Program& program) { endProgram(program); }

}  // namespace kifuban
