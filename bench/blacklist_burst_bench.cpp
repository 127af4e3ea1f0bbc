// A burst of 100 BlackListAdr events, as a password-guessing sweep over many
// addresses makes them: how long the application holds ctrl_run_mutex for
// the burst, each event writing its `accesslist` row file and recording its
// mail. Every other bus event and timer of the application waits that long.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "net/access_list.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

std::string burst_scratch;

void remove_burst_scratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(burst_scratch, ignored);
}

void enter_burst_scratch()
{
    if (!burst_scratch.empty())
        return;
    char name[] = "/tmp/pbx-blacklist-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    burst_scratch = name;
    atexit(remove_burst_scratch);
    load_table_schema();
    set_setting_raw(setting_email_list_performance, "ops@localhost");
}

std::vector<str> burst_events(int count)
{
    std::vector<str> out;
    for (int i = 0; i < count; i++)
        out.push_back(bus_event_envelope(str::format("<sns:BlackListAdr><Adr>10.%d.%d.%d</Adr><State>true</State>"
                                                     "<Reason>Wrong password</Reason></sns:BlackListAdr>",
                                                     i >> 16 & 255, i >> 8 & 255, i & 255)));
    return out;
}

void BM_blacklist_burst(benchmark::State& state)
{
    enter_burst_scratch();
    std::vector<str> events = burst_events((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        accesslist.clear();
        access_list_reset();
        state.ResumeTiming();
        ctrl_run_mutex.lock();
        for (const str& e : events)
            dispatch_sns_event(e);
        ctrl_run_mutex.unlock();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_blacklist_burst)->Arg(100)->Unit(benchmark::kMillisecond);
