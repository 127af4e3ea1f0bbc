// The application's command builders: a StartDialog and a SetDialogState
// built and wrapped in the bus envelope per second on one core, and the
// blocks each takes from the allocator (part of the 1 ms budget of a call
// set-up on the application's side).
#include <benchmark/benchmark.h>

#include "calls/command_builders.h"
#include "corebus/bus_envelope.h"
#include "runtime/str_block.h"

namespace {

void BM_start_dialog_built_and_enveloped(benchmark::State& state)
{
    const str call_id = "a84b4c76@pbx", uri = "sip:bob@192.0.2.4:5060";
    const str from = "\"Alice\" <sip:alice@atlanta.example>", to = "<sip:bob@biloxi.example>";
    const str trunk = "3", codec = "0 8 18";
    uint64_t before = blocks_handed_out;
    for (auto _ : state) {
        str text = bus_command_envelope(start_dialog_body(call_id, uri, from, to, str(), str(), str(), false, str(),
                                                          str(), trunk, str(), str(), false, str(), str(), str(),
                                                          false, codec, false, true));
        benchmark::DoNotOptimize(text.length());
    }
    state.counters["commands_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["allocations_per_command"] =
        (double)(blocks_handed_out - before) / (double)state.iterations();
}
BENCHMARK(BM_start_dialog_built_and_enveloped);

void BM_set_dialog_state_built_and_enveloped(benchmark::State& state)
{
    const str call_id = "17", files = "audio_en/ringback.wav", reason = "Ringing";
    uint64_t before = blocks_handed_out;
    for (auto _ : state) {
        str text = bus_command_envelope(
            set_dialog_state_body(call_id, files, true, false, false, str(), false, 180, reason, str(), false));
        benchmark::DoNotOptimize(text.length());
    }
    state.counters["commands_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["allocations_per_command"] =
        (double)(blocks_handed_out - before) / (double)state.iterations();
}
BENCHMARK(BM_set_dialog_state_built_and_enveloped);

}  // namespace
