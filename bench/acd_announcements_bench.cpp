// ACD waiting announcements in process: one queue with N callers waiting
// (N = 100, 500, 1000), and one round of the "mute" timer for every caller
// under ctrl_run_mutex as the application runs it. With `readpos` "true"
// each "mute" counts the callers ahead of its call (a walk over the queue's
// calls); without it (`wavfile1` set) it only takes the next recording.
// Both lower the music and arm "prompt" (two commands queued for the core,
// dropped after each round) and write the call object's changed cursor.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "accounts/alias_index.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "distribution/acd.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

namespace {

const int announce_bench_queue = 17;

bool enter_announce_directory(benchmark::State& state, std::string& out_dir, int callers, bool readpos)
{
    char dir[] = "/tmp/acd_announcements_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return false;
    }
    out_dir = dir;
    load_settings();
    load_table_schema();
    domains.set(1, "name", "localhost", false, false);
    domain_alias.set(1, "domain", "1", false, false);
    domain_alias.set(1, "name", "localhost", false, false);
    str account(announce_bench_queue, 0);
    users.set(announce_bench_queue, "alias", account, false, false);
    users.set(announce_bench_queue, "domain", "1", false, false);
    users.set(announce_bench_queue, "type", "acds", false, false);
    users.set(announce_bench_queue, "id", "1", false, false);
    user_alias.set(announce_bench_queue, "user", account, false, false);
    user_alias.set(announce_bench_queue, "domain", "1", false, false);
    user_alias.set(announce_bench_queue, "name", "600", false, false);
    acds.set(1, "gap_time", "20", false, false);
    acds.set(1, readpos ? "readpos" : "wavfile1", readpos ? "true" : "w1.wav", false, false);
    rebuild_all_domain_indexes();
    uint64_t start = 1797206400000ull;
    for (int n = 1; n <= callers; n++) {
        int i = cobjs.new_row(false);
        int leg = legs.new_row(false);
        if (i != n || leg != n) {
            state.SkipWithError("rows not numbered from 1");
            return false;
        }
        cobjs.set(i, "type", "acd", false, false);
        cobjs.set(i, "iu", account, false, false);
        cobjs.set(i, "domain", "1", false, false);
        cobjs.set(i, "is", "waiting", false, false);
        cobjs.set(i, "ss", walltime(start + (uint64_t)i * 1000).to_text(), false, false);
        cobjs.set(i, "leg", str(i, 0), false, false);
        legs.set(i, "ref", str(i, 0), false, false);
        legs.set(i, "id", str::format("caller-%d", i), false, false);
    }
    return true;
}

void leave_announce_directory(const std::string& dir)
{
    for (table* t : {&users, &user_alias, &acds, &cobjs, &legs, &domains, &domain_alias})
        t->clear();
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    if (chdir("/") == 0)
        std::filesystem::remove_all(dir);
}

void announcement_round(benchmark::State& state, bool readpos)
{
    int callers = (int)state.range(0);
    std::string dir;
    if (!enter_announce_directory(state, dir, callers, readpos))
        return;
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        for (int c = 1; c <= callers; c++) {
            acd script(c);
            script.on_timeout("mute", str());
        }
        ctrl_run_mutex.unlock();
        srv_queue_mutex.lock();
        srv_queue.clear();
        srv_queue_mutex.unlock();
    }
    // The last caller has all the others ahead of it.
    if (readpos && cobjs.get(callers, "i1") != str::format("0 %d", callers - 1))
        state.SkipWithError(str::format("the callers ahead were not counted: %s", cobjs.get(callers, "i1")).c_str());
    state.SetItemsProcessed(state.iterations() * callers);
    state.counters["us_per_caller"] =
        benchmark::Counter((double)callers * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    leave_announce_directory(dir);
}

void BM_acd_mute_round_counting_callers_ahead(benchmark::State& state)
{
    announcement_round(state, true);
}
BENCHMARK(BM_acd_mute_round_counting_callers_ahead)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_acd_mute_round_recordings_only(benchmark::State& state)
{
    announcement_round(state, false);
}
BENCHMARK(BM_acd_mute_round_recordings_only)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
