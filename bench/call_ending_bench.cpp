// Ending a call: end_leg of both legs of a two-leg call, the second removing
// the call object (remove_call) with the call row it writes to `cdri` (a row
// file on disk, as in the program), per second. Making the call is left out
// of the time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "settings/settings.h"

namespace {

// A two-leg call talking since its segment opened: the close writes its row.
int make_talking_call(int& out_first, int& out_second)
{
    int call = cobjs.new_row(false);
    cobjs.set(call, "type", "caller", false, false);
    cobjs.set(call, "state", "connected", false, false);
    out_first = new_leg(true, "1", "a84b4c76e66710@pc33.example", "<sip:alice@atlanta.example>",
                        "<sip:bob@biloxi.example>", call, false);
    out_second = new_leg(false, "2", make_call_id(), "<sip:alice@atlanta.example>", "<sip:bob@biloxi.example>",
                         call, false);
    set_call_segment(call, segment_talking);
    return call;
}

void BM_call_ending_two_legs_with_call_row(benchmark::State& state)
{
    char dir[] = "/tmp/call_ending_bench.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(dir) || !getcwd(old_dir, sizeof old_dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    add_cdr_columns();
    for (auto _ : state) {
        state.PauseTiming();
        int first = 0, second = 0;
        int call = make_talking_call(first, second);
        state.ResumeTiming();
        end_leg(call, first, str());
        end_leg(call, second, str());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["call_rows"] = cdri.row_count();
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

}  // namespace

BENCHMARK(BM_call_ending_two_legs_with_call_row)->Unit(benchmark::kMicrosecond);
