// The user game menu (not built yet).
#include "frame/program.h"
#include "frame/screens.h"

namespace kifuban {

void UserGameMenu(Program&) {}

}  // namespace kifuban
