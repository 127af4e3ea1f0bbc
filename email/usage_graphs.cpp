// email/usage_graphs.cpp -- the background, the load graph and the usage
// curves (see the header).
#include "email/usage_graphs.h"

#include "email/load_sampler.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Turns the load samples and the usage histories into the bytes of a BMP picture. Each graph makes
// sure that the shared background exists, copies it, draws the marker and its data on the copy and
// encodes that, so the background itself keeps nothing but palette and grid. Whatever is drawn
// later covers what is already there, so the order of the drawing calls decides which colour wins
// in a pixel.
bitmap graph_background;

static const int graph_width = 241;
static const int graph_height = 101;

// Palette index and its bytes in file order (blue, green, red).
static const struct {
    int blue, green, red;
} graph_palette[] = {
    {255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0},
};

// These are positions in graph_palette, so its rows must keep their order. The load peak and the
// first curve share entry 4.
static const int colour_black = 1, colour_grey = 2, colour_average = 3, colour_peak = 4, colour_first = 4,
                 colour_second = 5, colour_marker = 6;

// Hour lines every 10 columns (black every six hours), quarter lines every 25
// rows (black at 0, 50 and 100); grey first, black over it.
static void draw_graph_grid(bitmap& b)
{
    for (int pass = 0; pass < 2; pass++) {
        int colour = pass == 0 ? colour_grey : colour_black;
        // 24 hours of 10 columns end in column 240, hence the width of 241.
        for (int i = 0; i <= 24; i++)
            if ((i % 6 == 0) == (pass == 1))
                b.draw_vertical(10 * i, 0, colour, graph_height);
        for (int i = 0; i <= 4; i++)
            if ((i % 2 == 0) == (pass == 1))
                b.draw_horizontal(0, 25 * i, colour, graph_width);
    }
}

void build_graph_background()
{
    if (!graph_background.is_empty())
        return;
    graph_background.create(graph_width, graph_height, 4);
    int index = 0;
    for (const auto& c : graph_palette)
        graph_background.set_palette(index++, c.blue, c.green, c.red);
    draw_graph_grid(graph_background);
}

// The marker after the slot being sampled (none while it is slot 0).
static void draw_slot_marker(bitmap& b)
{
    // Slot 100 puts the marker in column 101, rows 1 to 99, which spares the frame in rows 0 and
    // 100.
    if (load_slot != 0)
        b.draw_vertical(load_slot + 1, 1, colour_marker, 99);
}

void draw_performance_graph(str& out)
{
    build_graph_background();
    bitmap b = graph_background;
    str limit = get_setting(setting_performance_limit);
    int level = limit.to_int();
    // The limit goes in before the bars, so they cover it where they reach its row.
    if (!limit.empty() && level >= 1 && level <= 99)
        b.draw_horizontal(0, level, colour_peak, graph_width);
    draw_slot_marker(b);
    for (int x = 0; x < usage_slots; x++) {
        b.draw_vertical(x, 1, colour_average, load_avg[x]);
        // An average of 30 with a maximum of 45 gives green in rows 1 to 30 and 15 blue rows from
        // 31 to 45.
        b.draw_vertical(x, load_avg[x] + 1, colour_peak, load_max[x] - load_avg[x]);
    }
    out = encode_bmp(b);
}

void plot_usage_curve(bitmap& image, int peak, const int values[], int colour)
{
    // The peak is a divisor and must be above 0; no value may exceed it, or the curve leaves row
    // 100.
    int x = 0;
    int y = values[0] * 100 / peak;
    for (int i = 0; i < usage_slots; i++, x++) {
        int target = values[i] * 100 / peak;
        // With a peak of 8, going from 2 to 4 climbs from row 25 to 49 in the new column; the
        // pixel after the loop sets row 50.
        while (y != target) {
            image.set_pixel(x, y, colour);
            y += y < target ? 1 : -1;
        }
        image.set_pixel(x, target, colour);
    }
    image.draw_vertical(x, 0, colour, y + 1);
}

void draw_usage_graph(str& out, const trunk_usage& usage)
{
    build_graph_background();
    bitmap b = graph_background;
    draw_slot_marker(b);
    // Both curves share one peak, so their heights can be compared.
    int peak = usage.get_max();
    if (peak > 0) {
        plot_usage_curve(b, peak, usage.first, colour_first);
        plot_usage_curve(b, peak, usage.second, colour_second);
    }
    out = encode_bmp(b);
}

void draw_registrations_graph(str& out)
{
    draw_usage_graph(out, registration_usage);
}

void draw_calls_graph(str& out, const str& key)
{
    draw_usage_graph(out, call_usages[key]);
}
