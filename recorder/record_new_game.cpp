// Recording a new game (not built yet).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void RecordNewGame(Program&) {}

}  // namespace kifuban
