// The result panel (not built yet).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void ResultPanel(Program&) {}

}  // namespace kifuban
