// web/level_bars.h -- the small bar chart that pages show as an image under
// "performance/": one bar per letter of the image's name, 'b' one pixel
// high, 'c' two and so on; the first bar red, the others green, on white.
// Owns:    nothing.
// Lock:    none.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The complete BMP file (4 bits per pixel) for the letters into out: as many
// columns as letters, as many rows as the highest bar (at least 1). Any byte
// below 'b' (capitals, digits) draws no bar and does not raise the height.
void draw_level_bars(str& out, const str& letters);
