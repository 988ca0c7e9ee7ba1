// The program itself, as both backends run it: the program record built on the backend's
// services, then start-up.
#pragma once

#include "platform/services.h"

namespace kifuban {

// Builds the Program on the services and runs StartUp; leaves as StartUp does.
void runKifuban(Services& services);

}  // namespace kifuban
