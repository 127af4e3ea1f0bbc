// Call ports: a whole slot cycle (allocate, configure with sockets and a local
// description, release) per iteration, and the bytes an idle port occupies.
#include <benchmark/benchmark.h>

#include "codecs/codec_table.h"
#include "media/call_port.h"
#include "settings/settings.h"

namespace {

void call_port_bench_settings()
{
    for (int id = 0; id < setting_count; id++)
        if (id != setting_codec_preference)
            set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
    build_codec_table(str("0 8 9 18 2 3"));
}

void BM_call_port_cycle(benchmark::State& state)
{
    call_port_bench_settings();
    str call_id("bench-call");
    for (auto _ : state) {
        int slot = allocate_call_port(call_id, call_id);
        call_port::apply_dialog_settings(call_ports[slot], call_id);
        call_port::release(slot);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_call_port_cycle);

// What each of the 512 slots costs once a call has used it (a slot never
// used costs nothing: its port is built at its first use).
void BM_call_port_idle_bytes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(call_ports[0].index);
    state.counters["bytes_per_port"] = (double)sizeof(call_port);
    state.counters["bytes_table"] = (double)call_port_table::storage_bytes;
}
BENCHMARK(BM_call_port_idle_bytes);

}
