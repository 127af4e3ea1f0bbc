// The call status listing of the diagnostic page with 512 live legs (256
// calls of two legs, every shown column filled): the whole listing per
// iteration, its size and the blocks it takes. The caller holds
// ctrl_run_mutex for all of it, so its time is the time every bus event
// waits while an administrator looks at the page.
#include <benchmark/benchmark.h>

#include "bench/listed_calls.h"
#include "calls/call_status_listing.h"
#include "runtime/str_block.h"

namespace {

void BM_call_status_listing_512_legs(benchmark::State& state)
{
    static listed_calls fixture;
    uint64_t blocks = blocks_handed_out;
    int bytes = 0;
    for (auto _ : state) {
        str page = print_call_objects();
        bytes = page.length();
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = bytes;
    state.counters["legs"] = legs.row_count();
    state.counters["blocks_per_listing"] = (double)(blocks_handed_out - blocks) / (double)state.iterations();
}

}  // namespace

BENCHMARK(BM_call_status_listing_512_legs)->Unit(benchmark::kMillisecond);
