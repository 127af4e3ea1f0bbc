// The call status listing of the diagnostic page with 512 live legs (256
// calls of two legs, every shown column filled): the whole listing per
// iteration, its size and the blocks it takes. The caller holds
// ctrl_run_mutex for all of it, so its time is the time every bus event
// waits while an administrator looks at the page.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include "calls/call_status_listing.h"
#include "calls/calls.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/str_block.h"

namespace {

struct listed_calls {
    listed_calls()
    {
        char dir[] = "/tmp/call_status_listing_bench.XXXXXX";
        if (mkdtemp(dir) && chdir(dir) == 0)
            load_table_schema();
        const char* call_columns[] = {"id", "leg", "from", "to", "ss", "st", "dw", "dr", "dt", "hs",
                                      "dh", "tr", "state", "type", "is", "if", "i1", "i2", "i3", "i4",
                                      "i5", "i6", "iu", "ia", "domain", "clip", "lang", "history",
                                      "diversion", "loop", "cmc", "priority"};
        const char* leg_columns[] = {"ext", "trunk", "reg", "state", "connect", "digits", "stamp", "symbol",
                                     "party", "cu", "cr", "cp", "cd", "cc", "codec", "tap", "listener",
                                     "source", "rec", "pic", "prio", "tapi"};
        for (int i = 1; i <= 256; i++) {
            int call = cobjs.new_row(false);
            for (const char* c : call_columns)
                cobjs.set(call, c, str::format("%s-%d <x>", c, i), false, false);
            for (int k = 0; k < 2; k++) {
                int leg = new_leg(k == 0, str::format("%d", 2 * i + k), make_call_id(),
                                  "\"Alice\" <sip:41@example.com>", "<sip:42@example.com>", call, true);
                for (const char* c : leg_columns)
                    legs.set(leg, c, str::format("%s-%d", c, leg), false, false);
            }
        }
    }
};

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
