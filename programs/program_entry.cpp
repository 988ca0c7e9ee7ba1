// Wiring from the top: the only place that knows both the services and the program.
#include "programs/program_entry.h"

#include "frame/program.h"

namespace kifuban {

void runKifuban(Services& services) {
    Program program{services.screen, services.keyboard, services.tones, services.files};
    StartUp(program);
}

}  // namespace kifuban
