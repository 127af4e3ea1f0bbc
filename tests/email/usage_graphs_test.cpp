// The day graphs: the background's palette and grid (built once, shared by
// its copies), the marker after the slot being sampled, the scaling of the
// usage curves, the limit line and the columns of the load graph.
#include <gtest/gtest.h>

#include <string>

#include "email/load_sampler.h"
#include "email/usage_graphs.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/graph_file.h"
#include "tests/email/str_text.h"

namespace usage_graphs_test_file {

// Draws the day graphs from hand-filled histories and load arrays, then reads single columns and
// pixels of the encoded bitmap back. Rows count from the bottom, slot n is drawn in column n, and
// column 240 closes the curves after the last slot, 239. The graphs take their input from globals,
// load_slot among them, which places the marker on the usage graphs as well as on the load graph.
// SetUp and TearDown therefore clear histories and load around each test, and a test sets its
// globals before it draws.
class usage_graphs : public email_dir_test {
protected:
    void SetUp() override
    {
        email_dir_test::SetUp();
        clear_usage_histories();
        clear_load();
        set_setting_raw(setting_performance_limit, "50");
    }

    void TearDown() override
    {
        clear_usage_histories();
        clear_load();
        email_dir_test::TearDown();
    }

    // Slot 0 also means that no marker is drawn, so a test sees one only after it sets load_slot
    // itself.
    static void clear_load()
    {
        load_slot = 0;
        for (int i = 0; i < usage_slots; i++)
            load_max[i] = load_avg[i] = 0;
    }

    static std::string usage_file(const trunk_usage& u)
    {
        str out;
        draw_usage_graph(out, u);
        return text(out);
    }

    static std::string performance_file()
    {
        str out;
        draw_performance_graph(out);
        return text(out);
    }
};

TEST_F(usage_graphs, background_palette_and_grid)
{
    build_graph_background();
    ASSERT_FALSE(graph_background.is_empty());
    EXPECT_EQ(graph_background.width, 241);
    EXPECT_EQ(graph_background.height, 101);
    EXPECT_EQ(graph_background.bits, 4);
    // The explicit length 28, seven entries of four bytes, is needed because the text holds zero
    // bytes that would otherwise end it early.
    EXPECT_EQ(text(graph_background.palette.substr(0, 28)),
              std::string("\xff\xff\xff\xff"
                          "\x00\x00\x00\xff"
                          "\xc0\xc0\xc0\xff"
                          "\x00\xff\x00\xff"
                          "\xff\x00\x00\xff"
                          "\x00\x00\xff\xff"
                          "\x00\xff\x00\xff",
                          28));
    // Ten columns make an hour, so black lines stand at multiples of 60 and grey ones at the other
    // multiples of 10. Where a black and a grey line cross, as at 10,50 and 60,25, black must win.
    struct row {
        int x, y, colour;
    } rows[] = {
        {0, 10, 1},   {60, 10, 1},  {120, 33, 1}, {180, 99, 1}, {240, 1, 1},   // six-hour lines
        {10, 10, 2},  {50, 60, 2},  {230, 99, 2},                              // hour lines
        {5, 0, 1},    {5, 50, 1},   {5, 100, 1},                               // bottom, middle, top
        {5, 25, 2},   {5, 75, 2},                                              // quarters
        {10, 50, 1},  {60, 25, 1},  {10, 25, 2},                               // black over grey
        {5, 10, 0},   {61, 24, 0},  {239, 99, 0},                              // background
    };
    for (const row& r : rows)
        EXPECT_EQ(graph_background.get_pixel(r.x, r.y), r.colour) << r.x << "," << r.y;
}

TEST_F(usage_graphs, graphs_are_copies_sharing_the_background_until_drawn_on)
{
    build_graph_background();
    str before = graph_background.pixels;
    // The address of the shared pixel block: if it is unchanged at the end, drawing went to a
    // separate block and the second build did not replace the background.
    const void* block = graph_background.pixels.block;
    load_slot = 100;
    trunk_usage u;
    // A value in the history and a marker slot make sure the drawings really change pixels; an
    // unchanged graph would prove nothing about the sharing.
    u.first[3] = 7;
    usage_file(u);
    performance_file();
    build_graph_background();
    EXPECT_EQ(graph_background.pixels.block, block);
    EXPECT_EQ(text(graph_background.pixels), text(before));
    bitmap copy = graph_background;
    EXPECT_EQ(copy.pixels.block, graph_background.pixels.block);
}

TEST_F(usage_graphs, an_empty_history_draws_grid_and_marker_only)
{
    build_graph_background();
    std::string background = text(encode_bmp(graph_background));
    trunk_usage u;
    EXPECT_EQ(usage_file(u), background) << "no marker at slot 0";
    load_slot = 100;
    std::string with_marker = usage_file(u);
    // 241 pixels of 4 bits take 121 bytes, padded to 124 a row; 101 rows make 12524, and 14 + 40
    // bytes of headers with a 64-byte palette bring it to 12642.
    ASSERT_EQ(with_marker.size(), 12642u);
    // The marker for slot 100 stands one column further on and spares rows 0 and 100, so the frame
    // lines stay whole.
    EXPECT_EQ(graph_file_rows(with_marker, 101, 6), "1-99");
    for (int x = 0; x < 241; x++)
        for (int y = 0; y < 101; y++)
            if (x != 101 || y < 1 || y > 99) {
                // ASSERT stops at the first difference; a shifted picture would otherwise report
                // thousands of pixels.
                ASSERT_EQ(graph_file_pixel(with_marker, x, y), graph_file_pixel(background, x, y)) << x << "," << y;
            }
}

TEST_F(usage_graphs, curves_reach_the_top_row_at_their_peak)
{
    // The peak is 40, so a value v is drawn at row v * 100 / 40 in whole numbers. Each value
    // stands alone between zeros, which gives a stroke up in its own column and one down in the
    // next.
    trunk_usage u;
    u.first[10] = 40;
    u.first[20] = 20;
    u.first[30] = 1;
    std::string f = usage_file(u);
    struct row {
        int x;
        const char* rows_in_blue;
    } rows[] = {
        {9, ""},         // level 0: row 0, which the second curve (all 0) paints red
        {10, "1-100"},   // 40 of 40: a stroke up to row 100
        {11, "1-100"},   // and back down in the next column
        {20, "1-50"},    // 20 of 40
        {21, "1-50"},
        {30, "1-2"},     // 1 of 40: 100 / 40 rounds down to 2
        {31, "1-2"},
        {32, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(graph_file_rows(f, r.x, 4), r.rows_in_blue) << "column " << r.x;
    // The second history is all zero, yet its curve is still drawn along row 0 through the closing
    // column 240.
    for (int x = 0; x <= 240; x++)
        ASSERT_EQ(graph_file_rows(f, x, 5), "0") << "column " << x;
}

TEST_F(usage_graphs, the_second_curve_is_drawn_over_the_first)
{
    trunk_usage u;
    for (int i = 0; i < usage_slots; i++) {
        u.first[i] = 10;
        u.second[i] = 20;
    }
    // The peak is 20, so the first curve runs at row 50 and the second at 100. Raising only the
    // last slot makes the first curve climb from 50 to 100 in column 239, where the second covers
    // row 100 and leaves 50-99.
    u.first[239] = 20;
    std::string f = usage_file(u);
    EXPECT_EQ(graph_file_rows(f, 5, 4), "50");
    EXPECT_EQ(graph_file_rows(f, 5, 5), "100");
    EXPECT_EQ(graph_file_rows(f, 239, 5), "100");
    EXPECT_EQ(graph_file_rows(f, 239, 4), "50-99") << "the first curve's last stroke up, under the second";
    EXPECT_EQ(graph_file_rows(f, 240, 5), "0-100") << "the closing stroke";
}

TEST_F(usage_graphs, the_limit_line_stands_only_for_1_to_99)
{
    struct row {
        const char* limit;
        const char* rows_in_blue;
    } rows[] = {
        {"50", "50"}, {"1", "1"}, {"99", "99"}, {"0", ""}, {"100", ""}, {"", ""}, {"abc", ""},
    };
    // The load arrays are all zero here, so any blue in a column comes from the limit line. Column
    // 240 lies past the last slot and shows that the line spans the full width.
    for (const row& r : rows) {
        set_setting_raw(setting_performance_limit, r.limit);
        std::string f = performance_file();
        EXPECT_EQ(graph_file_rows(f, 5, 4), r.rows_in_blue) << "limit '" << r.limit << "'";
        EXPECT_EQ(graph_file_rows(f, 240, 4), r.rows_in_blue) << "limit '" << r.limit << "'";
    }
}

TEST_F(usage_graphs, load_columns_show_average_and_maximum)
{
    // The limit line has the same colour as the maximum, so it is switched off to keep the columns
    // readable.
    set_setting_raw(setting_performance_limit, "");
    load_avg[5] = 30;
    load_max[5] = 60;
    load_avg[6] = 0;
    load_max[6] = 1;
    // Load is drawn one row per unit, not scaled to a peak. 140 is cut off at row 100, and as the
    // average already fills rows 1 to 100 nothing of the maximum shows.
    load_avg[7] = 100;
    load_max[7] = 140;
    // Puts the marker in column 9, clear of the three columns under test.
    load_slot = 8;
    std::string f = performance_file();
    EXPECT_EQ(graph_file_rows(f, 5, 3), "1-30");
    EXPECT_EQ(graph_file_rows(f, 5, 4), "31-60");
    EXPECT_EQ(graph_file_rows(f, 6, 3), "");
    EXPECT_EQ(graph_file_rows(f, 6, 4), "1");
    EXPECT_EQ(graph_file_rows(f, 7, 3), "1-100");
    EXPECT_EQ(graph_file_rows(f, 7, 4), "");
    EXPECT_EQ(graph_file_rows(f, 9, 6), "1-99") << "the marker";
    EXPECT_EQ(graph_file_rows(f, 4, 3), "");
}

}  // namespace usage_graphs_test_file
