// Recording a new game (still to come: the menu returns at once).
#include "recorder/recorder.h"

#include "frame/program.h"

namespace kifuban {

void RecordNewGame(Program&) {}

}  // namespace kifuban
