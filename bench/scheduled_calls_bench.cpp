// The wake-up schedule under ctrl_run_mutex: the 15-s job's run_scheduled_calls
// with 10 000 wake-ups pending and none due (it looks at the first entry
// only), and the start-up rebuild schedule_wakeup_calls over 10 000
// extensions with a wake-up time in 50 zones (local time taken once a zone).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "accounts/alias_index.h"
#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "starcodes/scheduled_calls.h"

namespace {

const int wakeup_bench_extensions = 10000;
const int wakeup_bench_zones = 50;
// 2026-12-13 05:00:00 UTC: every 7:30 wake-up lies ahead in most zones.
const uint64_t wakeup_bench_now = 1797138000000ull;

// A working directory with one domain and its extensions, each with a
// wake-up time, spread over the zones; false on failure.
bool enter_wakeup_directory(benchmark::State& state)
{
    char dir[] = "/tmp/scheduled_calls_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return false;
    }
    load_settings();
    load_table_schema();
    read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
    std::vector<str> zones;
    for (const auto& zone : timezone_map) {
        if ((int)zones.size() == wakeup_bench_zones)
            break;
        zones.push_back(zone.first);
    }
    domains.set(1, "name", "localhost", false, false);
    domain_alias.set(1, "domain", "1", false, false);
    domain_alias.set(1, "name", "localhost", false, false);
    for (int i = 1; i <= wakeup_bench_extensions; i++) {
        str id(i, 0);
        users.set(i, "alias", id, false, false);
        users.set(i, "domain", "1", false, false);
        users.set(i, "type", "extensions", false, false);
        users.set(i, "id", id, false, false);
        user_alias.set(i, "user", id, false, false);
        user_alias.set(i, "domain", "1", false, false);
        user_alias.set(i, "name", str(1000 + i, 0), false, false);
        extensions.set(i, "wakeup", "7:30", false, false);
        extensions.set(i, "tz", zones[(size_t)i % zones.size()], false, false);
    }
    rebuild_all_domain_indexes();
    walltime_pin(wakeup_bench_now);
    return true;
}

void BM_schedule_wakeup_calls(benchmark::State& state)
{
    if (!enter_wakeup_directory(state))
        return;
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        schedule_wakeup_calls();
        ctrl_run_mutex.unlock();
    }
    state.counters["entries"] = (double)scheduled_calls.size();
    scheduled_calls.clear();
    walltime_pin(0);
}
BENCHMARK(BM_schedule_wakeup_calls)->Unit(benchmark::kMillisecond);

void BM_run_scheduled_calls_none_due(benchmark::State& state)
{
    if (!enter_wakeup_directory(state))
        return;
    scheduled_calls.clear();
    for (int i = 1; i <= wakeup_bench_extensions; i++)
        insert_scheduled_call(walltime(wakeup_bench_now + 60000 + (uint64_t)i * 1000).to_text(), i, "wakeup", str(),
                              str());
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        run_scheduled_calls();
        ctrl_run_mutex.unlock();
    }
    state.counters["pending"] = (double)scheduled_calls.size();
    scheduled_calls.clear();
    walltime_pin(0);
}
BENCHMARK(BM_run_scheduled_calls_none_due);

}  // namespace
