// 4-bit images: sizes and strides, the nibble layout, clipping at the edges,
// lines, copies that share bytes until drawn on, and the BMP file.
#include <gtest/gtest.h>

#include <string>

#include "runtime/bitmap.h"
#include "tests/runtime/raw_text.h"

namespace bitmap_test_file {

uint32_t le32_at(const std::string& bytes, size_t at)
{
    // The casts to unsigned char matter: a plain char may be signed, and 0xff would then fill the
    // upper bits with ones. The bytes 62 31 00 00 give 0x3162 = 12642.
    return (uint32_t)(unsigned char)bytes[at] | (uint32_t)(unsigned char)bytes[at + 1] << 8 |
           (uint32_t)(unsigned char)bytes[at + 2] << 16 | (uint32_t)(unsigned char)bytes[at + 3] << 24;
}

unsigned le16_at(const std::string& bytes, size_t at)
{
    return (unsigned)(unsigned char)bytes[at] | (unsigned)(unsigned char)bytes[at + 1] << 8;
}

bitmap graph_sized()
{
    bitmap b;
    b.create(241, 101, 4);
    return b;
}

// The painted pixels of the image as "x,y" items in row order.
std::string painted(const bitmap& b)
{
    // The scan order fixes the text, not the drawing order, so a line drawn from right to left
    // still reads from left to right. Anything drawn in colour 0 would not show.
    std::string out;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            if (b.get_pixel(x, y) != 0)
                out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    return out;
}

TEST(bitmap, sizes_and_strides)
{
    // A row takes its bits rounded up to whole 4-byte units: 9 pixels of 4 bits are 36 bits, so 8
    // bytes, and two rows make 16. The palette has 4 bytes a colour at 4 and 8 bits (16 * 4 = 64,
    // 256 * 4 = 1024) and none at 1 bit.
    struct row {
        int width, height, bits;
        int stride, pixel_bytes, palette_bytes;
    } rows[] = {
        {241, 101, 4, 124, 12524, 64},
        {1, 1, 4, 4, 4, 64},
        {8, 2, 4, 4, 8, 64},
        {9, 2, 4, 8, 16, 64},
        {3, 1, 8, 4, 4, 1024},
        {5, 5, 1, 4, 20, 0},
    };
    for (const row& r : rows) {
        bitmap b;
        EXPECT_TRUE(b.is_empty());
        b.create(r.width, r.height, r.bits);
        EXPECT_FALSE(b.is_empty());
        EXPECT_EQ(b.stride, r.stride) << r.width << "x" << r.bits;
        EXPECT_EQ(b.pixels.length(), r.pixel_bytes) << r.width << "x" << r.bits;
        EXPECT_EQ(b.palette.length(), r.palette_bytes) << r.width << "x" << r.bits;
        EXPECT_EQ(raw_text_of(b.pixels), std::string((size_t)r.pixel_bytes, '\0'));
    }
}

TEST(bitmap, nibbles_of_a_byte)
{
    bitmap b = graph_sized();
    // An even x takes the high nibble and the odd x after it the low one, so 5 and 3 share one
    // byte.
    b.set_pixel(0, 0, 5);
    b.set_pixel(1, 0, 3);
    EXPECT_EQ(b.pixels.at(0), 0x53);
    EXPECT_EQ(b.get_pixel(0, 0), 5);
    EXPECT_EQ(b.get_pixel(1, 0), 3);
    // Writing the high nibble again must keep the 3 beside it.
    b.set_pixel(0, 0, 0xfa);   // only the low four bits are a colour
    EXPECT_EQ(b.pixels.at(0), 0xa3);
    b.set_pixel(240, 100, 7);  // last pixel: high nibble of byte 60 of row 100
    // Row 100 starts at 124 * 100, and x = 240 is in byte 240 / 2 = 120 of it; the low nibble is
    // past the width and stays 0.
    EXPECT_EQ(b.pixels.at(124 * 100 + 120), 0x70);
    EXPECT_EQ(b.get_pixel(240, 100), 7);
}

TEST(bitmap, nothing_outside_the_image)
{
    // Columns and rows take x, y, colour and count. A start outside the image draws nothing even
    // where the count would reach inside: ten pixels from x = -2 do not paint 0 to 7. A start
    // inside is cut at the edge. The slanted line leaves out its start 238,99 and loses what
    // follows 239,100, as row 101 is outside.
    struct row {
        const char* what;
        void (*draw)(bitmap&);
        const char* expected;
    } rows[] = {
        {"pixel right of the edge", [](bitmap& b) { b.set_pixel(241, 0, 1); }, ""},
        {"pixel below the bottom", [](bitmap& b) { b.set_pixel(0, -1, 1); }, ""},
        {"pixel above the top", [](bitmap& b) { b.set_pixel(3, 101, 1); }, ""},
        {"column clipped at the top", [](bitmap& b) { b.draw_vertical(7, 98, 2, 200); }, "7,98 7,99 7,100"},
        {"column from outside", [](bitmap& b) { b.draw_vertical(7, -1, 2, 5); }, ""},
        {"column of count 0", [](bitmap& b) { b.draw_vertical(7, 5, 2, 0); }, ""},
        {"row clipped at the right", [](bitmap& b) { b.draw_horizontal(238, 4, 3, 10); }, "238,4 239,4 240,4"},
        {"row from the last column", [](bitmap& b) { b.draw_horizontal(240, 4, 3, 10); }, "240,4"},
        {"row from outside", [](bitmap& b) { b.draw_horizontal(-2, 4, 3, 10); }, ""},
        {"row of negative count", [](bitmap& b) { b.draw_horizontal(2, 4, 3, -1); }, ""},
        {"line leaving the image", [](bitmap& b) { b.draw_line(238, 99, 242, 103, 1); }, "239,100"},
    };
    for (const row& r : rows) {
        bitmap b = graph_sized();
        r.draw(b);
        EXPECT_EQ(painted(b), r.expected) << r.what;
    }
    bitmap b = graph_sized();
    b.draw_vertical(20, 50, 4, 200);
    int top = 0;
    for (int y = 0; y < 101; y++)
        top += b.get_pixel(20, y) == 4;
    EXPECT_EQ(top, 51) << "rows 50 to 100";
    EXPECT_EQ(b.get_pixel(241, 50), 0);
    EXPECT_EQ(b.get_pixel(20, -1), 0);
}

TEST(bitmap, lines_step_along_the_longer_axis)
{
    // A line leaves out its start and paints its end, but a single point is painted. It goes pixel
    // by pixel along the longer axis, and a half on the other axis is rounded towards the end:
    // from 0,0 to 4,2 the y values 0.5, 1, 1.5, 2 become 1, 1, 2, 2; from 4,2 to 0,0 the values
    // 1.5, 1, 0.5, 0 become 1, 1, 0, 0.
    struct row {
        int x0, y0, x1, y1;
        const char* expected;
    } rows[] = {
        {5, 5, 5, 5, "5,5"},
        {0, 0, 4, 0, "1,0 2,0 3,0 4,0"},
        {4, 0, 0, 0, "0,0 1,0 2,0 3,0"},
        {0, 0, 0, 3, "0,1 0,2 0,3"},
        {0, 3, 0, 0, "0,0 0,1 0,2"},
        {0, 0, 4, 2, "1,1 2,1 3,2 4,2"},
        {0, 0, 2, 4, "1,1 1,2 2,3 2,4"},
        {4, 2, 0, 0, "0,0 1,0 2,1 3,1"},
        {0, 2, 4, 0, "3,0 4,0 1,1 2,1"},
        {2, 0, 0, 4, "1,1 1,2 0,3 0,4"},
        {0, 0, 3, 3, "1,1 2,2 3,3"},
    };
    for (const row& r : rows) {
        bitmap b;
        b.create(10, 10, 4);
        b.draw_line(r.x0, r.y0, r.x1, r.y1, 9);
        EXPECT_EQ(painted(b), r.expected) << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
    }
}

TEST(bitmap, other_depths_are_left_alone)
{
    bitmap b;
    b.create(4, 4, 8);
    // The drawing calls work on 4-bit images only; here each must return without touching the 16
    // bytes.
    b.set_pixel(0, 0, 3);
    b.draw_vertical(1, 0, 3, 4);
    b.draw_horizontal(0, 1, 3, 4);
    b.draw_line(0, 0, 3, 3, 3);
    EXPECT_EQ(raw_text_of(b.pixels), std::string(16, '\0'));
    EXPECT_EQ(b.get_pixel(0, 0), 0);
    EXPECT_TRUE(encode_bmp(b).empty());
    EXPECT_TRUE(encode_bmp(bitmap()).empty());
}

TEST(bitmap, a_copy_shares_its_bytes_until_drawn_on)
{
    bitmap prepared = graph_sized();
    prepared.set_palette(1, 0, 0, 0);
    bitmap copy = prepared;
    EXPECT_EQ(copy.pixels.block, prepared.pixels.block);
    EXPECT_EQ(copy.palette.block, prepared.palette.block);
    // Pixels and palette are separate shared blocks: drawing splits off the pixels only, and the
    // palette stays common.
    copy.draw_vertical(3, 0, 1, 5);
    EXPECT_NE(copy.pixels.block, prepared.pixels.block);
    EXPECT_EQ(copy.palette.block, prepared.palette.block);
    EXPECT_EQ(painted(prepared), "");
    EXPECT_EQ(painted(copy), "3,0 3,1 3,2 3,3 3,4");
}

TEST(bitmap, bmp_file_of_a_graph)
{
    bitmap b = graph_sized();
    b.set_palette(0, 0, 0, 255);
    b.set_palette(1, 255, 0, 0);
    b.set_palette(16, 1, 2, 3);   // beyond the 16 entries: ignored
    std::string file = raw_text_of(encode_bmp(b));
    // 14 + 40 bytes of headers, 64 of palette and 12524 of pixels. Another size must stop the
    // test, since the reads below do not check their offsets.
    ASSERT_EQ(file.size(), 12642u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    struct field {
        size_t at;
        uint32_t value;
    } fields[] = {{2, 12642}, {6, 0}, {10, 118}, {14, 40}, {18, 241}, {22, 101}, {30, 0},
                  {34, 0},    {38, 3780}, {42, 3780}, {46, 16}, {50, 16}};
    for (const field& f : fields)
        EXPECT_EQ(le32_at(file, f.at), f.value) << "offset " << f.at;
    EXPECT_EQ(le16_at(file, 26), 1u);
    EXPECT_EQ(le16_at(file, 28), 4u);
    // File order blue, green, red: entry 0 shows red, entry 1 blue.
    EXPECT_EQ(file.substr(54, 8), std::string("\x00\x00\xff\xff\xff\x00\x00\xff", 8));
    // The 14 entries never set are zero in their fourth byte too, where the two set ones hold
    // 0xff.
    EXPECT_EQ(file.substr(62, 56), std::string(56, '\0'));
    EXPECT_EQ(file.substr(118), std::string(12524, '\0'));
    EXPECT_EQ(raw_text_of(le32_bytes(0x12345678)), "\x78\x56\x34\x12");
}

}  // namespace bitmap_test_file
