// The application's end of the bus: dispatch_sns_event of a GetDialogState
// envelope (its handler decodes the record for the dispatcher) per second and blocks taken per
// event, beside the core's command reader on a StartDialog envelope of about
// the same size in the same run; and finding a leg by id, cid and ref among
// 512 live legs through the value indexes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "calls/calls.h"
#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/str_block.h"

namespace {

const str get_dialog_state = bus_event_envelope(
    "<sns:GetDialogState><Call-ID>17</Call-ID><SIP-ID>a84b4c76e66710@pc33.example</SIP-ID>"
    "<URI>sip:bob@biloxi.example</URI><From>&quot;Alice&quot; &lt;sip:alice@atlanta.example&gt;;tag=1928301774"
    "</From><To>&lt;sip:bob@biloxi.example&gt;</To><Trunk>3</Trunk><Codec>0</Codec>"
    "<Transport>udp:192.0.2.10:5060</Transport></sns:GetDialogState>");

const str start_dialog = bus_command_envelope(
    "<sns:StartDialog><CallID>a84b4c76e66710@pc33.example</CallID>"
    "<From>&quot;Alice&quot; &lt;sip:alice@atlanta.example&gt;;tag=1928301774</From>"
    "<To>&lt;sip:bob@biloxi.example&gt;</To><URI>sip:bob@192.0.2.4:5060</URI>"
    "<Trunk>3</Trunk><Codec>0 8 18</Codec><AnalyseDTMF>true</AnalyseDTMF></sns:StartDialog>");

void BM_calls_dispatch_get_dialog_state(benchmark::State& state)
{
    uint64_t blocks = blocks_handed_out;
    for (auto _ : state)
        dispatch_sns_event(get_dialog_state);
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks_per_event"] = (double)(blocks_handed_out - blocks) / (double)state.iterations();
    state.counters["bytes"] = get_dialog_state.length();
}

// The core's reader of commands on a text of about the same length.
void BM_calls_dispatch_get_dialog_state_peer(benchmark::State& state)
{
    uint64_t blocks = blocks_handed_out;
    for (auto _ : state)
        benchmark::DoNotOptimize(dispatch_sns_command(start_dialog));
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks_per_event"] = (double)(blocks_handed_out - blocks) / (double)state.iterations();
    state.counters["bytes"] = start_dialog.length();
}

struct live_legs {
    live_legs()
    {
        // The schema load reads row files of the working directory: an empty one.
        char dir[] = "/tmp/calls_bench.XXXXXX";
        if (mkdtemp(dir) && chdir(dir) == 0)
            load_table_schema();
        for (int i = 1; i <= 512; i++) {
            int call = cobjs.new_row(false);
            new_leg(true, str::format("%d", i), make_call_id(), "<sip:a@b>", "<sip:c@d>", call, false);
        }
    }
};

void BM_calls_find_leg_among_512(benchmark::State& state)
{
    static live_legs fixture;
    int n = 0;
    for (auto _ : state) {
        int id = n % 512 + 1;
        n++;
        str key = str::format("%d", id);
        benchmark::DoNotOptimize(legs.find_row("id", key));
        benchmark::DoNotOptimize(legs.find_row("cid", legs.get(id, "cid")));
        benchmark::DoNotOptimize(legs.select_rows("ref", legs.get(id, "ref"), 16, 0, false));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

}  // namespace

BENCHMARK(BM_calls_dispatch_get_dialog_state);
BENCHMARK(BM_calls_dispatch_get_dialog_state_peer);
BENCHMARK(BM_calls_find_leg_among_512);
