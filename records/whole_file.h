// The whole-file reader and writer live with the other file services in platform/
// (platform/whole_file.h); the limit of a move file read whole with the game files
// (records/game_file.h). This header brings both, for the code that reads move files whole.
#pragma once

#include "platform/whole_file.h"
#include "records/game_file.h"
