// The answer of one of four ringing legs: dispatch_call_connect of a 200 that
// ends the three others and bridges the winner with the caller, per second
// (part of the call set-up). Making the call and emptying the bus queue are
// left out of the time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "calls/calls.h"
#include "calls/leg_event_dispatch.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "settings/settings.h"

namespace {

// A mailbox call (the call model bridges it itself) whose caller's leg is
// port "1" and whose four placed legs ring on ports "2" to "5".
int make_ringing_call()
{
    int call = cobjs.new_row(false);
    cobjs.set(call, "type", "mailbox", false, false);
    cobjs.set(call, "state", "alerting", false, false);
    int caller = new_leg(true, "1", "a84b4c76e66710@pc33.example", "<sip:alice@atlanta.example>",
                         "<sip:bob@biloxi.example>", call, false);
    cobjs.set(call, "leg", str(caller, 0), false, false);
    const char* ports[] = {"2", "3", "4", "5"};
    for (const char* port : ports)
        new_leg(false, port, make_call_id(), "<sip:alice@atlanta.example>", "<sip:bob@biloxi.example>", call, false);
    return call;
}

void BM_call_answer_cancels_three_ringing_legs(benchmark::State& state)
{
    char dir[] = "/tmp/call_answer_bench.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(dir) || !getcwd(old_dir, sizeof old_dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    dialog_response_event answer;
    answer.call_id = "3";
    answer.code = 200;
    answer.explanation = "OK";
    for (auto _ : state) {
        state.PauseTiming();
        legs.clear();
        cobjs.clear();
        srv_queue_mutex.lock();
        srv_queue.clear();
        srv_queue_mutex.unlock();
        make_ringing_call();
        state.ResumeTiming();
        dispatch_call_connect(answer);
    }
    state.SetItemsProcessed(state.iterations());
    srv_queue_mutex.lock();
    state.counters["commands"] = (double)srv_queue.size();
    srv_queue.clear();
    srv_queue_mutex.unlock();
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

}  // namespace

BENCHMARK(BM_call_answer_cancels_three_ringing_legs)->Unit(benchmark::kMicrosecond);
