// trunkcalls/quality_graph.cpp -- the voice-quality picture and the score of
// a report (see the header).
#include "trunkcalls/quality_graph.h"

#include "accounts/timezones.h"
#include "runtime/bitmap.h"
#include "runtime/lock_check.h"
#include "runtime/time.h"

namespace {

// Keeps one palette picture of call quality and the number of the last slot it cleared, both
// shared by the functions below. Recording a leg and writing the picture each create the picture
// when it is empty and clear the columns of newly reached slots, then paint or encode. Clearing
// has to come before painting, or a later catch-up would wipe marks just made. Reading a score
// from a report is separate text parsing and touches no shared state.
const int graph_width = 241;
const int graph_height = 101;
// One column per six minutes makes 240 slots, 0 to 239; the picture is one column wider, so that
// column 240 closes the grid with a black line.
const int graph_slots = 240;
// Lies outside 10..50, so score_in_range and record_call_quality both turn it away without a
// special test.
const int no_score = 127;

// The values serve as palette indexes and as pixel values, so they must match the set_palette
// calls and stay below 16 for a 4-bit picture.
enum graph_colour {
    colour_white, colour_black, colour_grey, colour_green, colour_red, colour_blue, colour_magenta,
};

bitmap quality_bitmap;
// The newest slot already cleared; it must advance only together with the clearing in
// catch_up_to_current_slot.
int quality_bitmap_slot = 0;

bool score_in_range(int mos)
{
    return mos >= 10 && mos <= 50;
}

// "4.25" as tenths rounded half up: 43; "4" 40; no leading digit: no score.
int decimal_tenths(const str& value)
{
    if (value.empty() || value.at(0) < '0' || value.at(0) > '9')
        return no_score;
    int point = value.find(".");
    str whole = point < 0 ? value : value.left(point);
    // At most three digits keep the multiplication by ten far from overflow; a value such as 999
    // passes here and is dropped later by score_in_range.
    if (!whole.is_number() || whole.length() > 3)
        return no_score;
    int tenths = whole.to_int() * 10;
    if (point >= 0) {
        int first = value.at(point + 1);
        int second = value.at(point + 2);
        if (first >= '0' && first <= '9')
            tenths += first - '0';
        // Only the second decimal decides the rounding, and it may carry: "3.97" gives 30 + 9 + 1
        // = 40.
        if (second >= '5' && second <= '9')
            tenths += 1;
    }
    return tenths;
}

// The MOSCQ score of a "QualityEst" value ("MOSLQ=4.1 MOSCQ=3.3"); 127 for none.
int moscq_of(const str& value)
{
    int score = no_score;
    str rest = value;
    while (!rest.empty()) {
        int blank = rest.find(" ");
        str word = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? str() : rest.substr(blank + 1);
        int equals = word.find("=");
        // A word without a name before "=" is skipped, so "MOSCQ = 3.3" with blanks around the
        // sign yields no score.
        if (equals <= 0 || !word.left(equals).trim(str(" \t")).equals_nocase("MOSCQ"))
            continue;
        // The loop goes on, so the last MOSCQ wins, even when it is unreadable and resets the
        // score to 127.
        score = decimal_tenths(word.substr(equals + 1).trim(str(" \t")));
    }
    return score;
}

void clear_quality_column(bitmap& image, int x)
{
    // catch_up_to_current_slot passes negative columns after midnight; they are dropped here.
    if (x < 0 || x >= graph_width)
        return;
    // Sixty columns are six hours (black line) and ten are one hour (grey line); between them
    // every 20th row is grey, one full point of the score.
    if (x % 60 == 0) {
        image.draw_vertical(x, 1, colour_black, graph_height - 1);
    } else if (x % 10 == 0) {
        image.draw_vertical(x, 1, colour_grey, graph_height - 1);
    } else {
        for (int y = 1; y < graph_height - 1; y++)
            image.set_pixel(x, y, y % 20 == 0 ? colour_grey : colour_white);
    }
    image.set_pixel(x, 0, colour_black);
    image.set_pixel(x, graph_height - 1, colour_black);
}

void ensure_quality_bitmap()
{
    if (!quality_bitmap.is_empty())
        return;
    quality_bitmap.create(graph_width, graph_height, 4);
    // The components are given as blue, green, red, which is why red is 0, 0, 255.
    quality_bitmap.set_palette(colour_white, 255, 255, 255);
    quality_bitmap.set_palette(colour_black, 0, 0, 0);
    quality_bitmap.set_palette(colour_grey, 192, 192, 192);
    quality_bitmap.set_palette(colour_green, 0, 255, 0);
    quality_bitmap.set_palette(colour_red, 0, 0, 255);
    quality_bitmap.set_palette(colour_blue, 255, 0, 0);
    quality_bitmap.set_palette(colour_magenta, 255, 0, 255);
    for (int x = 0; x < graph_width; x++)
        clear_quality_column(quality_bitmap, x);
}

// Clears the columns of the slots passed since the last call; after midnight
// the counter moves back a day first.
void catch_up_to_current_slot()
{
    int now = current_day_slot();
    // With the counter at 239 and the time in slot 1, it drops to -1 and the loop clears columns 0
    // and 1. A second call within the same slot clears nothing, so marks made in it survive.
    if (now < quality_bitmap_slot)
        quality_bitmap_slot -= graph_slots;
    while (quality_bitmap_slot < now) {
        quality_bitmap_slot++;
        if (!quality_bitmap.is_empty())
            clear_quality_column(quality_bitmap, quality_bitmap_slot);
    }
}

}  // namespace

int vq_report_mos(const str& report)
{
    int local = no_score, remote = no_score;
    // Points at the score of the section being read; a QualityEst line before either section
    // header is ignored.
    int* section = nullptr;
    for (int at = 0; at < report.length();) {
        int next = at;
        // Stops at CR or LF alike; a CR LF pair just yields an extra empty line, which has no
        // colon and is skipped.
        while (next < report.length() && report.at(next) != '\r' && report.at(next) != '\n')
            next++;
        str line = report.substr(at, next - at);
        at = next + 1;
        int colon = line.find(":");
        if (colon < 0)
            continue;
        str key = line.left(colon).trim(str(" \t"));
        if (key.equals_nocase("LocalMetrics"))
            section = &local;
        else if (key.equals_nocase("RemoteMetrics"))
            section = &remote;
        else if (key.equals_nocase("QualityEst") && section)
            *section = moscq_of(line.substr(colon + 1).trim(str(" \t")));
    }
    if (score_in_range(local) && score_in_range(remote))
        return (local + remote + 1) / 2;
    if (score_in_range(local))
        return local;
    if (score_in_range(remote))
        return remote;
    return no_score;
}

int day_slot_of_time(unsigned seconds)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time(seconds, get_system_timezone(), offset, year, weekday, month, day, hour, minute, second);
    // Ten slots an hour: 13:47 gives 130 + 7 = 137, and 23:59 gives 239.
    return hour * 10 + minute / 6;
}

int current_day_slot()
{
    return day_slot_of_time((unsigned)(walltime_now().ms / 1000));
}

void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int, bool trunk_leg)
{
    expect_ctrl_run_mutex();
    catch_up_to_current_slot();
    ensure_quality_bitmap();
    // A clock stepped back while the leg ran covers no column.
    if (end_seconds < start_seconds || mos < 1 || mos > 50)
        return;
    // Rounds up to started slots: 361 seconds give 2 columns, while a leg of 0 seconds gives none.
    unsigned count = (end_seconds - start_seconds + 359u) / 360u;
    int first = day_slot_of_time(start_seconds);
    // Each tenth has two rows of its own, so 43 paints rows 86 and 87 and 44 starts at row 88.
    int y = 2 * mos;
    for (unsigned i = 0; i < count; i++) {
        int x = first + (int)i;
        // Beyond the right edge nothing more is painted.
        if (x >= graph_width)
            break;
        int present = quality_bitmap.get_pixel(x, y);
        int paint = trunk_leg ? (present == colour_blue ? colour_magenta : colour_red)
                              : (present == colour_red ? colour_magenta : colour_blue);
        quality_bitmap.set_pixel(x, y, paint);
        quality_bitmap.set_pixel(x, y + 1, paint);
    }
}

void write_calls_bitmap(str& out, bool mark_current_slot)
{
    ensure_quality_bitmap();
    catch_up_to_current_slot();
    if (!mark_current_slot) {
        out = encode_bmp(quality_bitmap);
        return;
    }
    // Marking a copy keeps the green out of the stored picture, where it would remain after the
    // slot has passed.
    bitmap marked = quality_bitmap;
    int x = current_day_slot();
    for (int y = 0; y < graph_height; y++)
        if (marked.get_pixel(x, y) == colour_white)
            marked.set_pixel(x, y, colour_green);
    out = encode_bmp(marked);
}

void forget_quality_graph()
{
    // An empty bitmap makes ensure_quality_bitmap draw the whole grid again at the next use.
    quality_bitmap = bitmap();
    quality_bitmap_slot = 0;
}
