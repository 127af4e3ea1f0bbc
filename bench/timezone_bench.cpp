// Time zones: get_local_time and local_to_utc per second with the day tables
// cached, on one thread and four (all through the one timezone_mutex), and the
// memory of the zone map built from the built-in file. Peer: the C library's
// localtime_r and mktime with TZ set to the same zone.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "runtime/mutex.h"

namespace {

struct zones_loaded {
    zones_loaded()
    {
        mutexes_disabled = false;   // as while the threads run
        read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
} const load_zones_once;

const uint32_t first_time = 1767225600u;   // 2026-01-01
const uint32_t step = 7919;                // about two hours, walks through the year's days

void BM_timezone_get_local_time(benchmark::State& state)
{
    uint32_t t = first_time + (uint32_t)state.thread_index() * 1000003u;
    str zone = "Europe/Berlin";
    int offset, year, weekday, month, day, hour, minute, second;
    for (auto _ : state) {
        get_local_time(t, zone, offset, year, weekday, month, day, hour, minute, second);
        benchmark::DoNotOptimize(hour);
        t = first_time + (t - first_time + step) % (365u * 86400u);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_timezone_get_local_time_peer(benchmark::State& state)
{
    time_t t = first_time + (time_t)state.thread_index() * 1000003;
    tm fields;
    for (auto _ : state) {
        localtime_r(&t, &fields);
        benchmark::DoNotOptimize(fields.tm_hour);
        t = first_time + (t - first_time + step) % (365 * 86400);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_timezone_local_to_utc(benchmark::State& state)
{
    str zone = "Europe/Berlin";
    int i = state.thread_index();
    for (auto _ : state) {
        uint32_t t = local_to_utc(zone, 2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
        benchmark::DoNotOptimize(t);
        i += 7;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_timezone_local_to_utc_peer(benchmark::State& state)
{
    int i = state.thread_index();
    for (auto _ : state) {
        tm fields = {};
        fields.tm_year = 2026 - 1900;
        fields.tm_mon = i % 12;
        fields.tm_mday = 1 + i % 28;
        fields.tm_hour = i % 24;
        fields.tm_min = i % 60;
        fields.tm_isdst = -1;
        time_t t = mktime(&fields);
        benchmark::DoNotOptimize(t);
        i += 7;
    }
    state.SetItemsProcessed(state.iterations());
}

// Bytes the heap holds for the zone map (with one year of day tables in every
// zone), reported as a counter; the time is that of building it.
void BM_timezone_map_memory(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        timezone_map.clear();
        struct mallinfo2 before = mallinfo2();
        size_t str_before = str::get_allocated_size();
        read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
        int offset, year, weekday, month, day, hour, minute, second;
        for (const auto& zone : timezone_map)
            get_local_time(first_time, zone.first, offset, year, weekday, month, day, hour, minute, second);
        struct mallinfo2 after = mallinfo2();
        bytes = (after.uordblks - before.uordblks) + (str::get_allocated_size() - str_before);
    }
    state.counters["bytes"] = (double)bytes;
    state.counters["zones"] = (double)timezone_map.size();
}

}

BENCHMARK(BM_timezone_get_local_time)->Threads(1)->Threads(4);
BENCHMARK(BM_timezone_get_local_time_peer)->Threads(1)->Threads(4);
BENCHMARK(BM_timezone_local_to_utc)->Threads(1)->Threads(4);
BENCHMARK(BM_timezone_local_to_utc_peer)->Threads(1)->Threads(4);
BENCHMARK(BM_timezone_map_memory)->Iterations(1);
