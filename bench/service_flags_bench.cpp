// The 15-second job of the service flags: every clock flag's schedule read in
// its domain's zone, then the expiry pass over the access list. Flags in 100
// domains with 100 different zones, access-list rows that are not yet due,
// the wall clock pinned between two edges, so that a run writes nothing and
// measures the reading alone. All of a run holds ctrl_run_mutex in the daemon:
// the time per run is the time the lock is held. Args: flags, access-list rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "bench/bench_call_rows.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "ivr/service_flags.h"
#include "runtime/time.h"
#include "settings/settings.h"

namespace {

// The first count zone names of the built-in file.
std::vector<std::string> zone_names(int count)
{
    std::vector<std::string> out;
    std::string text(builtin_timezones_xml, builtin_timezones_xml_length);
    const std::string head = "<zone name=\"";
    for (size_t at = text.find(head); at != std::string::npos && (int)out.size() < count;
         at = text.find(head, at + 1)) {
        size_t start = at + head.size();
        out.push_back(text.substr(start, text.find('"', start) - start));
    }
    return out;
}

void fill_tables(int flags, int access_rows, uint64_t now_ms)
{
    std::vector<std::string> zones = zone_names(100);
    for (int d = 1; d <= 100; d++) {
        domains.set(d, "name", str::format("d%d.example", d), false, false);
        domains.set(d, "tz", zones.empty() ? str() : str(zones[(d - 1) % zones.size()].c_str()), false, false);
    }
    for (int f = 1; f <= flags; f++) {
        str id(f, 0);
        users.set(f, "type", "srvflags", false, false);
        users.set(f, "id", id, false, false);
        users.set(f, "domain", str(1 + f % 100, 0), false, false);
        srvflags.set(f, "mode", "clock", false, false);
        srvflags.set(f, "holiday", "12/25 1/1 5/1", false, false);
        for (const char* day : {"mon", "tue", "wed", "thu", "fri"})
            srvflags.set(f, day, "8:00-12:00 1P-5:30PM", false, false);
    }
    walltime later(now_ms + 3600000);   // an hour ahead: not due
    for (int r = 1; r <= access_rows; r++) {
        accesslist.set(r, "adr", str::format("10.%d.%d.%d", (r >> 16) & 255, (r >> 8) & 255, r & 255), false, false);
        accesslist.set(r, "mask", "32", false, false);
        accesslist.set(r, "expires", r % 10 == 0 ? str() : later.to_text(), false, false);
    }
}

void BM_update_service_flags(benchmark::State& state)
{
    bench_directory dir("service_flags_bench");
    if (!dir.entered) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
    const uint64_t now_ms = 1797246000000ull;   // 2026-12-14 11:00 UTC, a Monday
    walltime_pin(now_ms);
    fill_tables((int)state.range(0), (int)state.range(1), now_ms);
    update_service_flags();   // the first run stores every flag's result
    for (auto _ : state)
        benchmark::DoNotOptimize(update_service_flags());
    state.counters["flags"] = (double)state.range(0);
    state.counters["access_rows"] = (double)state.range(1);
    walltime_pin(0);
}

}  // namespace

BENCHMARK(BM_update_service_flags)
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({1000, 10000})
    ->Unit(benchmark::kMicrosecond);
