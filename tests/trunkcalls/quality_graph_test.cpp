// The voice-quality picture with the wall clock pinned: the score of a
// report, the columns a leg covers, the colours where legs meet, the right
// edge, the day wrap, the marked copy, and the BMP file as `file` and a
// python3 reader see it.
#include <gtest/gtest.h>

#include <fstream>

#include "cdr_fixture.h"
#include "tests/common/command_output.h"
#include "trunkcalls/quality_graph.h"

namespace quality_graph_test {

enum { white, black, grey, green, red, blue, magenta };

// The system's zone is GMT; the fixture's clock stands at 2026-12-13 23:30.
const unsigned day_start = 1797204600u - (23 * 3600 + 30 * 60);

class quality_graph : public cdr_test {
protected:
    static str picture(bool marked)
    {
        str out;
        write_calls_bitmap(out, marked);
        return out;
    }

    // Colour index of the pixel in a BMP file of 4 bits (rows bottom-up).
    static int pixel(const str& file, int x, int y)
    {
        int offset = file.at(10) | file.at(11) << 8;
        int stride = 124;
        int byte = file.at(offset + y * stride + x / 2);
        return x % 2 == 0 ? byte >> 4 : byte & 15;
    }

    // The columns whose pixel of the row has the colour.
    static std::vector<int> columns_coloured(int y, int colour)
    {
        str file = picture(false);
        std::vector<int> out;
        for (int x = 0; x < 241; x++)
            if (pixel(file, x, y) == colour)
                out.push_back(x);
        return out;
    }

    static unsigned at_time(int hour, int minute) { return day_start + (unsigned)(hour * 3600 + minute * 60); }
};

TEST_F(quality_graph, scores_of_reports)
{
    struct score_case {
        const char* report;
        int mos;
    } cases[] = {
        {"LocalMetrics:\r\nQualityEst:MOSLQ=4.3 MOSCQ=4.2\r\nRemoteMetrics:\r\nQualityEst:MOSCQ=3.9\r\n", 41},
        {"LocalMetrics:\r\nQualityEst:MOSLQ=3.9 MOSCQ=3.5\r\n", 35},
        {"RemoteMetrics:\r\n QualityEst : moscq=3.0\r\n", 30},
        {"LocalMetrics:\r\nQualityEst:MOSCQ=4.25\r\n", 43},
        {"LocalMetrics:\r\nQualityEst:MOSCQ=4.05\r\n", 41},
        {"LocalMetrics:\r\nQualityEst:MOSCQ=4\r\n", 40},
        {"LocalMetrics:\nQualityEst:MOSCQ=5.0\nRemoteMetrics:\nQualityEst:MOSCQ=0.5\n", 50},
        {"LocalMetrics:\r\nQualityEst:MOSCQ = 4.2\r\n", 127},
        {"QualityEst:MOSCQ=4.2\r\n", 127},
        {"LocalMetrics:\r\nDelay:RTD=20\r\n", 127},
        {"", 127},
    };
    for (const score_case& c : cases)
        EXPECT_EQ(vq_report_mos(str(c.report)), c.mos) << c.report;
}

// 0 s covers no column, 1 to 360 s one, 361 s two; a leg whose end lies
// before its start (clock set back) none.
TEST_F(quality_graph, columns_a_leg_covers)
{
    struct length_case {
        unsigned start, end;
        std::vector<int> columns;
    } cases[] = {
        {at_time(20, 0), at_time(20, 0), {}},
        {at_time(20, 0), at_time(20, 0) + 1, {200}},
        {at_time(20, 0), at_time(20, 6), {200}},
        {at_time(20, 0), at_time(20, 6) + 1, {200, 201}},
        {at_time(20, 7), at_time(20, 0), {}},
    };
    for (const length_case& c : cases) {
        forget_quality_graph();
        record_call_quality(33, c.start, c.end, domain, false);
        EXPECT_EQ(columns_coloured(66, blue), c.columns) << c.start << " " << c.end;
        EXPECT_EQ(columns_coloured(67, blue), c.columns) << c.start << " " << c.end;
    }
}

TEST_F(quality_graph, colours_where_legs_meet)
{
    record_call_quality(41, at_time(10, 0), at_time(10, 1), domain, true);
    record_call_quality(41, at_time(10, 2), at_time(10, 3), domain, false);
    record_call_quality(38, at_time(11, 0), at_time(11, 1), domain, true);
    record_call_quality(38, at_time(11, 2), at_time(11, 3), domain, true);
    record_call_quality(25, at_time(12, 6), at_time(12, 7), domain, false);
    str file = picture(false);
    EXPECT_EQ(pixel(file, 100, 82), magenta);
    EXPECT_EQ(pixel(file, 100, 83), magenta);
    EXPECT_EQ(pixel(file, 110, 76), red);
    EXPECT_EQ(pixel(file, 110, 77), red);
    EXPECT_EQ(pixel(file, 121, 50), blue);
    EXPECT_EQ(pixel(file, 121, 51), blue);
    // Around it the frame and the lines: 120 and 180 six-hour lines, 130 an
    // hour line, grey rows every whole score in a plain column.
    EXPECT_EQ(pixel(file, 120, 49), black);
    EXPECT_EQ(pixel(file, 130, 31), grey);
    EXPECT_EQ(pixel(file, 121, 0), black);
    EXPECT_EQ(pixel(file, 121, 40), grey);
    EXPECT_EQ(pixel(file, 121, 41), white);
    EXPECT_EQ(pixel(file, 180, 30), black);
    EXPECT_EQ(pixel(file, 121, 100), black);
}

// A leg from 23:57 lasting 10 minutes, recorded after midnight: columns 239
// and 240, the right frame column.
TEST_F(quality_graph, a_leg_over_midnight_paints_the_right_edge)
{
    walltime_pin((uint64_t)(at_time(24, 7)) * 1000);
    record_call_quality(30, at_time(23, 57), at_time(24, 7), domain, true);
    EXPECT_EQ(columns_coloured(60, red), (std::vector<int>{239, 240}));
}

// The first record after midnight clears the columns from 0 up to the
// current slot; the marks of the day before stay.
TEST_F(quality_graph, the_first_record_after_midnight_clears_the_new_day)
{
    record_call_quality(45, at_time(0, 18), at_time(0, 19), domain, false);
    record_call_quality(45, at_time(0, 42), at_time(0, 43), domain, false);
    record_call_quality(45, at_time(22, 0), at_time(22, 1), domain, false);
    EXPECT_EQ(columns_coloured(90, blue), (std::vector<int>{3, 7, 220}));
    walltime_pin((uint64_t)(at_time(24, 30)) * 1000);
    record_call_quality(20, at_time(24, 29), at_time(24, 30), domain, true);
    EXPECT_EQ(columns_coloured(90, blue), (std::vector<int>{7, 220}));
    EXPECT_EQ(columns_coloured(40, red), (std::vector<int>{4}));
}

// The marked copy greens the white pixels of the current slot's column
// (23:30: 235) and nothing else; the stored picture stays unmarked.
TEST_F(quality_graph, the_marked_copy_greens_only_white_pixels_of_the_current_column)
{
    record_call_quality(35, at_time(23, 30), at_time(23, 31), domain, true);
    str plain = picture(false);
    str marked = picture(true);
    for (int x = 0; x < 241; x++)
        for (int y = 0; y < 101; y++) {
            int before = pixel(plain, x, y);
            int expected = x == 235 && before == white ? green : before;
            ASSERT_EQ(pixel(marked, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(pixel(marked, 235, 70), red);
    EXPECT_EQ(pixel(marked, 235, 60), grey);
    EXPECT_EQ(pixel(marked, 235, 1), green);
    EXPECT_TRUE(picture(false) == plain);
}

// The file as independent readers see it: `file` names a PC bitmap of 241 x
// 101 x 4; python3 finds 12 524 bytes of pixels after the palette, the
// palette's seven colours, and the leg's red pixel.
TEST_F(quality_graph, the_bitmap_file_read_by_file_and_python)
{
    record_call_quality(42, at_time(9, 0), at_time(9, 1), domain, true);
    str bmp = picture(false);
    {
        std::ofstream out("mos.bmp", std::ios::binary);
        out.write(bmp.data(), bmp.length());
    }
    std::string kind = command_output("file -b mos.bmp");
    EXPECT_NE(kind.find("PC bitmap"), std::string::npos) << kind;
    EXPECT_NE(kind.find("241 x 101 x 4"), std::string::npos) << kind;
    std::string read = command_output(
        "python3 -c '\n"
        "import struct\n"
        "b = open(\"mos.bmp\", \"rb\").read()\n"
        "offset, = struct.unpack_from(\"<I\", b, 10)\n"
        "w, h, planes, bits = struct.unpack_from(\"<iiHH\", b, 18)\n"
        "palette = [b[54 + 4 * i:58 + 4 * i].hex() for i in range(7)]\n"
        "stride = (w * bits + 31) // 32 * 4\n"
        "row = b[offset + 84 * stride:offset + 85 * stride]\n"
        "x = 90\n"
        "index = row[x // 2] >> 4 if x % 2 == 0 else row[x // 2] & 15\n"
        "print(w, h, bits, len(b) - offset, \" \".join(palette), index)\n"
        "'");
    EXPECT_EQ(read, "241 101 4 12524 ffffffff 000000ff c0c0c0ff 00ff00ff 0000ffff ff0000ff ff00ffff 4\n");
}

}  // namespace quality_graph_test
