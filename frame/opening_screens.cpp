// The three opening screens (not built yet: they return at once).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void NoticeScreen(Program&) {}
void GlossaryScreen(Program&) {}
void TitleScreen(Program&) {}

}  // namespace kifuban
