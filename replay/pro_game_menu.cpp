// The professional game catalogue (not built yet).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void ProGameMenu(Program&) {}

}  // namespace kifuban
