// One dispatch to a call script per second on a call row with every column
// filled: the table lookup of the type, the script object built from the
// row, one method, the write-back; and the same with three script columns
// changed by the method, so that the write-back writes.
#include <benchmark/benchmark.h>

#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "ivr/attendant.h"
#include "ivr/ivr_services.h"
#include "tests/common/ivr_wiring.h"

namespace {

// A call object with a text in every column and a primary leg.
int make_full_call()
{
    int call = cobjs.new_row(false);
    for (const auto& column : cobjs.columns)
        cobjs.set(call, column.first, "v-" + column.first, false, false);
    cobjs.set(call, "type", "attendant", false, false);
    int leg = new_leg(true, "1", "a84b4c76e66710@pc33.example", "<sip:alice@atlanta.example>",
                      "<sip:bob@biloxi.example>", call, false);
    cobjs.set(call, "leg", str(leg, 0), false, false);
    return call;
}

void BM_call_script_dispatch_key(benchmark::State& state)
{
    load_table_schema();
    wire_ivr_helpers();
    int call = make_full_call();
    for (auto _ : state)
        benchmark::DoNotOptimize(script_primary_key(call, "5"));
    state.SetItemsProcessed(state.iterations());
    cobjs.clear();
    legs.clear();
}
BENCHMARK(BM_call_script_dispatch_key);

void BM_call_script_write_back_three_columns(benchmark::State& state)
{
    load_table_schema();
    wire_ivr_helpers();
    int call = make_full_call();
    const str words[2] = {"connected", "alerting"};
    int turn = 0;
    for (auto _ : state) {
        attendant script(call);
        script.state = words[turn];
        script.input = words[turn];
        script.forward_number = words[turn];
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations());
    cobjs.clear();
    legs.clear();
}
BENCHMARK(BM_call_script_write_back_three_columns);

}  // namespace
