// One attendant event as a dispatcher runs it: the call's state built from
// its `cobjs` row, one operation (a prompt with the state's SIP code, which
// queues a SetDialogState for the core), and the write-back of the changed
// columns, per second, with its CPU time. The counter "share_of_1ms" is the
// wall time of one event as a share of the 1 ms that setting up a call may
// take on the application side (0.01 is 1 %).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "ivr/attendant_state.h"
#include "settings/settings.h"

namespace {

void BM_attendant_event_play_and_write_back(benchmark::State& state)
{
    char dir[] = "/tmp/attendant_event_bench.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(dir) || !getcwd(old_dir, sizeof old_dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    int call = cobjs.new_row(false);
    int leg = legs.new_row(false);
    legs.set(leg, "id", "a84b4c76e66710@pc33.example", false, false);
    legs.set(leg, "ref", str(call, 0), false, false);
    legs.set(leg, "ext", "11", false, false);
    cobjs.set(call, "leg", str(leg, 0), false, false);
    cobjs.set(call, "type", "attendant", false, false);
    cobjs.set(call, "i1", "11 123", false, false);
    int n = 0;
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        attendant_state s(call, 0);
        // Alternate the state so that every event writes one column back.
        s.state = (n & 1) ? att_ringing : att_noise;
        s.play((n & 1) ? "$t/ringback.wav" : "$m/noise.wav");
        if ((++n & 255) == 0) {
            srv_queue_mutex.lock();
            srv_queue.clear();
            srv_queue_mutex.unlock();
        }
    }
    double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                             started).count();
    state.SetItemsProcessed(state.iterations());
    if (state.iterations() > 0)
        state.counters["share_of_1ms"] = ns / (double)state.iterations() / 1e6;
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}
BENCHMARK(BM_attendant_event_play_and_write_back);

}  // namespace
