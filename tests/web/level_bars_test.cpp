// The level bar image in-process: the whole BMP file of "bdc" byte for byte
// against a hand-computed file, and for a table of names the header read
// back (width, height, depth, file size) and every pixel's palette index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "web/level_bars.h"

namespace level_bars_test {

std::string bytes_of(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

uint32_t le32(const std::string& b, size_t at)
{
    return (uint32_t)(uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8 | (uint32_t)(uint8_t)b[at + 2] << 16 |
           (uint32_t)(uint8_t)b[at + 3] << 24;
}

uint16_t le16(const std::string& b, size_t at)
{
    return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8);
}

// The palette index of pixel (x, y), y counted from the first row of the file.
int pixel_at(const std::string& file, int width, int x, int y)
{
    size_t stride = (size_t)((4 * width + 31) / 32 * 4);
    uint8_t b = (uint8_t)file[le32(file, 10) + stride * (size_t)y + (size_t)x / 2];
    return x % 2 == 0 ? b >> 4 : b & 15;
}

TEST(level_bars, bdc_is_the_hand_computed_file)
{
    std::string expected = std::string("BM") + std::string("\x82\0\0\0", 4) + std::string(4, '\0') +
                           std::string("\x76\0\0\0", 4) + std::string("\x28\0\0\0", 4) + std::string("\3\0\0\0", 4) +
                           std::string("\3\0\0\0", 4) + std::string("\1\0\4\0", 4) + std::string(8, '\0') +
                           std::string("\xc4\x0e\0\0\xc4\x0e\0\0", 8) + std::string("\x10\0\0\0\x10\0\0\0", 8);
    // White, black, red (0, 0, 255 in file order), green; the other twelve zero.
    expected += std::string("\xff\xff\xff\xff\0\0\0\xff\0\0\xff\xff\0\xff\0\xff", 16) + std::string(48, '\0');
    // Bottom row first: red 1 px in column 0, green 3 px in column 1 and 2 px in column 2.
    expected += std::string("\x23\x30\0\0", 4) + std::string("\x03\x30\0\0", 4) + std::string("\x03\x00\0\0", 4);
    str out;
    draw_level_bars(out, "bdc");
    EXPECT_EQ(bytes_of(out), expected);
}

TEST(level_bars, the_header_and_the_pixels_read_back)
{
    struct bars_case {
        const char* name;
        int width, height;
        std::vector<int> columns;   // bar height of each column (0: none)
    } cases[] = {
        {"", 0, 1, {}},
        {"aaa", 3, 1, {0, 0, 0}},
        {"bdc", 3, 3, {1, 3, 2}},
        {"B9", 2, 1, {0, 0}},
        {"cZb", 3, 2, {2, 0, 1}},
        {"az", 2, 25, {0, 25}},
    };
    for (const bars_case& c : cases) {
        str out;
        draw_level_bars(out, c.name);
        std::string file = bytes_of(out);
        ASSERT_GE(file.size(), 54u) << c.name;
        EXPECT_EQ(file.substr(0, 2), "BM") << c.name;
        EXPECT_EQ(le32(file, 2), file.size()) << c.name;
        EXPECT_EQ((int)le32(file, 18), c.width) << c.name;
        EXPECT_EQ((int)le32(file, 22), c.height) << c.name;
        EXPECT_EQ(le16(file, 28), 4) << c.name;
        size_t stride = (size_t)((4 * c.width + 31) / 32 * 4);
        EXPECT_EQ(file.size(), 54u + 64u + stride * (size_t)c.height) << c.name;
        for (int x = 0; x < c.width; x++)
            for (int y = 0; y < c.height; y++) {
                int want = y < c.columns[(size_t)x] ? (x == 0 ? 2 : 3) : 0;
                EXPECT_EQ(pixel_at(file, c.width, x, y), want) << c.name << " x " << x << " y " << y;
            }
    }
}

}  // namespace level_bars_test
