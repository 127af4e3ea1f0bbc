// email/load_sampler.cpp -- the 3-second load sampler and the day wrap (see
// the header).
#include "email/load_sampler.h"

#include "email/performance_email.h"
#include "email/usage_graphs.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/quality_graph.h"

// Reused for each slot without being cleared, since all 120 entries are overwritten before
// close_load_slot reads them again.
int load_samples[load_samples_per_slot];
int load_sample_index = 0;
int load_max[usage_slots];
int load_avg[usage_slots];
int load_slot = 0;
std::atomic<int> current_load{0};
timeout load_timer;

// Stays null until init_usage_graphs runs; sample_load then records 0 instead of calling it.
static int (*load_sampler_source)() = nullptr;

static const rtimestamp load_sample_interval = rtimestamp::from_seconds(3);

void init_usage_graphs(int (*load_source)())
{
    load_sampler_source = load_source;
    load_sample_index = 0;
    // Local minutes since midnight divided by six: 13:45 is minute 825, which gives slot 137.
    load_slot = usage_minutes_of_day(walltime_now()) / 6;
    for (int i = 0; i < load_samples_per_slot; i++)
        load_samples[i] = 0;
    for (int i = 0; i < usage_slots; i++)
        load_max[i] = load_avg[i] = 0;
    load_timer.set(&http_thread_queue, load_sample_interval, callback(sample_load));
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Load sampler started at slot %d", load_slot), str::null);
}

// The four day graphs to the performance report, unless it is switched off.
static void send_day_graphs()
{
    str recipients = get_setting(setting_email_list_performance);
    // Checked before drawing, so no graphs are built when nobody would receive them.
    if (get_setting(setting_email_cpu_report) == str::f || recipients.empty())
        return;
    str performance, calls, registrations, statistics;
    draw_performance_graph(performance);
    draw_calls_graph(calls, str());
    draw_registrations_graph(registrations);
    write_calls_bitmap(statistics, false);
    send_performance_email(recipients, performance, calls, registrations, statistics);
}

// The slot's 120 samples are complete: its maximum and rounded average.
static void close_load_slot()
{
    int peak = 0, sum = 0;
    for (int i = 0; i < load_samples_per_slot; i++) {
        peak = load_samples[i] > peak ? load_samples[i] : peak;
        sum += load_samples[i];
    }
    load_max[load_slot] = peak;
    // Adding half the divisor rounds to the nearest whole: a sum of 59 gives 0, while 60 gives (60
    // + 60) / 120 = 1.
    load_avg[load_slot] = (sum + load_samples_per_slot / 2) / load_samples_per_slot;
    load_slot++;
    if (load_slot == usage_slots) {
        // Reset before the report goes out, so load_slot is a valid index again while the graphs
        // are being drawn.
        load_slot = 0;
        send_day_graphs();
    } else if (load_slot == usage_slots / 2) {
        // Six-minute turns of the timer drift from the clock: noon puts it right.
        load_slot = usage_minutes_of_day(walltime_now()) / 6;
    }
}

void sample_load()
{
    int load = load_sampler_source ? load_sampler_source() : 0;
    // Relaxed order is enough because the reader needs just this one number and no other data
    // published with it.
    current_load.store(load, std::memory_order_relaxed);
    load_samples[load_sample_index++] = load;
    if (load_sample_index == load_samples_per_slot) {
        // Keeps the index within the array for the next sample.
        load_sample_index = 0;
        close_load_slot();
    }
    // The timer is set anew on each run; a path that returned before this line would end the
    // sampling for good.
    load_timer.set(&http_thread_queue, load_sample_interval, callback(sample_load));
}
