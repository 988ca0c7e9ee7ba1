// Pictures of the screen as image files, encoded in memory so that the caller writes each
// file whole: the 640 x 350 picture as a 16-colour PNG whose pixel values are the colour
// numbers, a true-colour image as an RGB PNG, and a series of pictures as an animated GIF.
#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/rgba_image.h"

namespace kifuban {

// A palette PNG of the picture: 4 bits a pixel, the pixel values the colour numbers and the
// palette the default 16 colours. Throws FatalError when the encoder fails.
std::string palettePngBytes(const Picture& picture);
// An RGB PNG of the image (its alpha left out). Throws FatalError when the encoder fails.
std::string rgbPngBytes(const RgbaImage& image);
// An animated GIF of the pictures, one frame each, `delayMs` apart (in hundredths of a
// second, as GIF counts, at least one), playing once. Its palette is the default 16 colours
// and its pixel aspect ratio that of the 640 x 350 mode on a 4:3 screen; a frame holds only
// the rectangle that changed since the one before. Throws FatalError when `pictures` is
// empty or the encoder fails.
std::string animatedGifBytes(const std::vector<Picture>& pictures, int delayMs);

}  // namespace kifuban
