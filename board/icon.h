// The program's icon: a corner of its own board with a few stones, drawn by the board
// screen's own operations and seen in the 4:3 shape of the screen they were made for.
#pragma once

#include "platform/rgba_image.h"

namespace kifuban {

// A size x size image (size 1 or more), opaque, area-averaged from the board picture.
RgbaImage drawProgramIcon(int size);

}  // namespace kifuban
