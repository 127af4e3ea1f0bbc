// web/level_bars.cpp -- the level bar image (see the header).
#include "web/level_bars.h"

#include "runtime/bitmap.h"

namespace {

enum level_bar_colour { bar_white, bar_black, bar_red, bar_green };

// A bar's height: the byte less 'a', as a signed 8-bit number.
int bar_height(int byte)
{
    return (int)(signed char)(unsigned char)(byte - 'a');
}

}  // namespace

void draw_level_bars(str& out, const str& letters)
{
    int width = letters.length();
    int height = 1;
    for (int x = 0; x < width; x++)
        if (bar_height(letters.at(x)) > height)
            height = bar_height(letters.at(x));
    bitmap image;
    image.create(width, height, 4);
    image.set_palette(bar_white, 255, 255, 255);
    image.set_palette(bar_black, 0, 0, 0);
    image.set_palette(bar_red, 0, 0, 255);
    image.set_palette(bar_green, 0, 255, 0);
    for (int x = 0; x < width; x++) {
        int v = letters.at(x) - 'a';
        if (v > 0 && v <= height)
            image.draw_vertical(x, 0, x == 0 ? bar_red : bar_green, v);
    }
    out = encode_bmp(image);
}
