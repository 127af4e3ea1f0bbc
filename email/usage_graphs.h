// email/usage_graphs.h -- the day graphs of the load history and of the usage
// histories, each a 241 x 101 BMP file: one column per six-minute slot, the
// grid of hours and quarters, a green marker after the slot being sampled.
// The web server serves them as performance.bmp, calls.bmp and
// registrations.bmp; the day wrap of the load sampler mails them.
// Owns:    graph_background (built once, copied for each graph: a copy shares
//          its bytes until it is drawn on).
// Lock:    ctrl_run_mutex, held by every caller (the histories and the
//          background are read and built under it).
// Runs on: the web connection threads and the HTTP worker.
//
// Palette: 0 white background, 1 black frame and main grid, 2 grey minor
// grid, 3 green load up to the slot average, 4 blue load above the average,
// the limit line and the first curve, 5 red second curve, 6 green marker.
#pragma once

#include "email/usage_history.h"
#include "runtime/bitmap.h"

extern bitmap graph_background;

// Creates graph_background (241 x 101, 4 bits, palette 0 to 6, grid) when it
// is still empty.
void build_graph_background();
// The load history: green up to each slot's average, blue up to its maximum,
// a blue line at `performance_limit` when it lies in 1 to 99.
void draw_performance_graph(str& out);
// One usage history scaled so that its peak reaches the top row: the first
// array in blue, the second over it in red; only the grid and the marker
// while the peak is 0.
void draw_usage_graph(str& out, const trunk_usage& usage);
void draw_registrations_graph(str& out);
// The history of the key (created empty when missing); the web server asks
// for the empty key.
void draw_calls_graph(str& out, const str& key);
// One curve: y(v) = v x 100 / peak; each change of level is a vertical
// stroke in the column of the new value, and after the last slot a stroke
// down to row 0 in column 240.
void plot_usage_curve(bitmap& image, int peak, const int values[], int colour);
