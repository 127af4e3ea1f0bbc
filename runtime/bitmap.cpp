// runtime/bitmap.cpp -- drawing on 4-bit images and the BMP file (see the
// header).
#include "runtime/bitmap.h"

// Draws on a packed pixel buffer and writes it out as a BMP file. create must come first, because
// it sets the sizes that the bounds check, the nibble addressing and the encoder rely on. The
// drawing methods check bounds and then write through put_nibble, lines going pixel by pixel
// through set_pixel. Rows are stored in the order and padding of the file, so encode_bmp appends
// the pixel bytes unchanged.
void bitmap::create(int new_width, int new_height, int new_bits)
{
    width = new_width;
    height = new_height;
    bits = new_bits;
    if (bits >= 2 && bits <= 23)
        palette = str((unsigned char)0, 4 << bits);
    // Rounds the row up to whole 32-bit units, as BMP requires: 10 pixels of 4 bits are 40 bits,
    // (40 + 31) / 32 = 2 units, so 8 bytes.
    stride = (bits * width + 31) / 32 * 4;
    pixels = str((unsigned char)0, stride * height);
}

void bitmap::set_palette(int index, int blue, int green, int red)
{
    // All four bytes of the entry must fit: with the 64-byte palette of a 4-bit image, index 15 is
    // the last accepted.
    if (index < 0 || 4 * index + 4 > palette.length())
        return;
    char* p = palette.buffer() + 4 * index;
    p[0] = (char)blue;
    p[1] = (char)green;
    p[2] = (char)red;
    p[3] = (char)255;
}

// Replaces the nibble of (x, y) in bytes that the caller made writable.
static void put_nibble(char* bytes, int stride, int x, int y, int colour)
{
    // Two pixels share this byte, so the neighbour's nibble is masked out and kept. Colours wrap
    // to their low four bits: 17 paints as 1.
    unsigned char& b = (unsigned char&)bytes[stride * y + x / 2];
    if (x % 2 == 0)
        b = (unsigned char)((b & 0x0f) | ((colour & 15) << 4));
    else
        b = (unsigned char)((b & 0xf0) | (colour & 15));
}

void bitmap::set_pixel(int x, int y, int colour)
{
    if (holds(x, y))
        put_nibble(pixels.buffer(), stride, x, y, colour);
}

int bitmap::get_pixel(int x, int y) const
{
    if (!holds(x, y))
        return 0;
    int b = pixels.at(stride * y + x / 2);
    return x % 2 == 0 ? b >> 4 : b & 15;
}

void bitmap::draw_vertical(int x, int y, int colour, int count)
{
    // With the start known to be inside, the loop has only the top edge left to check.
    if (!holds(x, y) || count <= 0)
        return;
    char* bytes = pixels.buffer();
    for (int i = 0; i < count && y + i < height; i++)
        put_nibble(bytes, stride, x, y + i, colour);
}

void bitmap::draw_horizontal(int x, int y, int colour, int count)
{
    if (!holds(x, y) || count <= 0)
        return;
    char* bytes = pixels.buffer();
    for (int i = 0; i < count && x + i < width; i++)
        put_nibble(bytes, stride, x + i, y, colour);
}

// (value + half of divisor) / divisor, the half taken with the sign of
// value, so that a quotient rounds half away from zero whichever way the line
// runs and the end point is reached.
static int rounded_quotient(int value, int divisor)
{
    // For -3 / 4 the half is 2 and (-3 - 2) / 4 gives -1, where plain division would truncate to
    // 0.
    int half = (divisor < 0 ? -divisor : divisor) / 2;
    return (value + (value < 0 ? -half : half)) / divisor;
}

void bitmap::draw_line(int x0, int y0, int x1, int y1, int colour)
{
    int dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) {
        set_pixel(x0, y0, colour);
        return;
    }
    bool steep = (dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy);
    // Steps along the longer axis leave no gaps, and that length cannot be 0 here, so it is a
    // valid divisor. The loop starts one step past the start point and includes the end: from (0,
    // 0) to (4, 2) it paints (1, 1), (2, 1), (3, 2) and (4, 2).
    int steps = steep ? dy : dx;
    int step = steps < 0 ? -1 : 1;
    for (int i = step; i != steps + step; i += step) {
        if (steep)
            set_pixel(x0 + rounded_quotient(dx * i, dy), y0 + i, colour);
        else
            set_pixel(x0 + i, y0 + rounded_quotient(dy * i, dx), colour);
    }
}

str le32_bytes(uint32_t value)
{
    return str((u8)(value & 0xff), (u8)((value >> 8) & 0xff), (u8)((value >> 16) & 0xff), (u8)(value >> 24));
}

static str le16_bytes(unsigned value)
{
    return str((u8)(value & 0xff), (u8)((value >> 8) & 0xff));
}

str encode_bmp(const bitmap& image)
{
    if (image.bits != 4)
        return str();
    // 54 is the 14-byte file header plus the 40-byte info header; with 64 palette bytes the pixels
    // start at 118.
    uint32_t header = 54, colours = 1u << image.bits;
    uint32_t offset = header + (uint32_t)image.palette.length();
    str out("BM");
    out.append(le32_bytes(offset + (uint32_t)image.pixels.length()));
    out.append(le32_bytes(0));
    out.append(le32_bytes(offset));
    out.append(le32_bytes(40));
    out.append(le32_bytes((uint32_t)image.width));
    out.append(le32_bytes((uint32_t)image.height));
    out.append(le16_bytes(1));
    out.append(le16_bytes((unsigned)image.bits));
    out.append(le32_bytes(0));
    // The image size may be left 0 in an uncompressed BMP.
    out.append(le32_bytes(0));
    out.append(le32_bytes(3780));
    out.append(le32_bytes(3780));
    out.append(le32_bytes(colours));
    out.append(le32_bytes(colours));
    out.append(image.palette);
    out.append(image.pixels);
    return out;
}
