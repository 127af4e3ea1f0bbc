// runtime/bitmap.h -- indexed-colour images of 4 bits per pixel with a palette
// of 16 colours, and their encoding as Windows BMP files. The status graphs of
// email/, the voice-quality graph of the call records and the level bars of
// the web pages draw on it; the type sits low so that every layer may.
// Owns:    nothing global; each bitmap owns its pixel and palette bytes (str:
//          a copy shares them until one of the two is drawn on).
// Lock:    none: a bitmap is guarded by whoever holds it.
// Runs on: any thread.
//
// Coordinates: x counts rightwards from the left edge, y upwards from the
// bottom row. Row 0 is the first row of the pixel bytes, which the BMP file
// (positive height) shows at the bottom. Pixel x of a row lies in byte x / 2,
// the high nibble for even x, the low nibble for odd x.
//
// Use: construct, is_empty, create, set_palette for each colour, draw,
// encode_bmp. Only 4-bit images are drawn on, read and encoded: for any
// other depth the drawing and reading operations do nothing (reads give 0)
// and encode_bmp gives an empty str.
#pragma once

#include <cstdint>

#include "runtime/str.h"

class bitmap {
public:
    int width = 0;      // pixels per row
    int height = 0;     // rows
    int bits = 0;       // bits per pixel; every image the system draws has 4
    int stride = 0;     // bytes per row, padded to a multiple of 4
    str pixels;         // stride x height bytes, row 0 first
    str palette;        // 4 bytes per colour: blue, green, red, 255

    // Not created until create: stride 0.
    bool is_empty() const { return stride == 0; }
    // Sizes the image and makes every pixel colour 0. For bits 2 to 23 the
    // palette becomes 2^bits entries of zero bytes; for other depths it stays.
    void create(int new_width, int new_height, int new_bits);
    // Palette entry index: the three bytes in file order (blue, green, red)
    // and 255. An index beyond the palette does nothing.
    void set_palette(int index, int blue, int green, int red);
    // Outside the image nothing is written, and a read gives 0.
    void set_pixel(int x, int y, int colour);
    int get_pixel(int x, int y) const;
    // count pixels of column x upwards from row y, clipped at the top edge; the
    // start must lie inside the image, a count of 0 or less paints nothing.
    void draw_vertical(int x, int y, int colour, int count);
    // count pixels of row y rightwards from column x, clipped at the right edge.
    void draw_horizontal(int x, int y, int colour, int count);
    // A straight line stepped along its longer axis: the end point is painted,
    // the start point only when both are equal; each point is clipped alone.
    void draw_line(int x0, int y0, int x1, int y1, int colour);

private:
    bool holds(int x, int y) const { return bits == 4 && x >= 0 && y >= 0 && x < width && y < height; }
};

// 4 bytes, least significant first.
str le32_bytes(uint32_t value);
// The BMP file of a 4-bit image: the 54-byte header (file size, pixel offset
// 54 + palette length, width, positive height, 1 plane, 4 bits, no
// compression, 3780 pixels per metre both ways, 16 colours used and
// important), the palette, the pixel bytes. Empty for any other depth.
str encode_bmp(const bitmap& image);
