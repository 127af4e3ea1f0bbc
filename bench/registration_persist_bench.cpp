// The application's side of a REGISTER: process_register_request for a new
// binding of one of 1 000 extensions, with the row saved (`save_registration`
// "true": its file written and flushed with the others of a short window) and
// kept in memory only, measured in the same run. And the memory of 20 000
// `registrations` rows as the processing writes them, with the table's
// indexes and with none, so the report shows what the indexes cost.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "bench/bench_blocks.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/registration_processing.h"
#include "runtime/str.h"
#include "runtime/str_block.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

const int extension_count = 1000;

int granted = 0;

void count_answer(const str&, unsigned, int code, const str&, int)
{
    if (code == 200)
        granted++;
}

// One domain with the extensions 1000..1999 in a scratch directory.
struct registration_tables {
    registration_tables()
    {
        char name[] = "/tmp/pbx-registration-bench-XXXXXX";
        if (!mkdtemp(name) || chdir(name) != 0)
            abort();
        load_table_schema();
        domains.set(1, "name", "localhost", false, false);
        domain_alias.set(1, "domain", "1", false, false);
        domain_alias.set(1, "name", "localhost", false, false);
        for (int i = 1; i <= extension_count; i++) {
            str id(i, 0);
            users.set(i, "alias", id, false, false);
            users.set(i, "domain", "1", false, false);
            users.set(i, "type", "extensions", false, false);
            users.set(i, "id", id, false, false);
            user_alias.set(i, "user", id, false, false);
            user_alias.set(i, "domain", "1", false, false);
            user_alias.set(i, "name", str(999 + i, 0), false, false);
        }
        rebuild_all_domain_indexes();
        registration_answer_calls.register_response = count_answer;
        set_setting_raw(setting_max_regs, "1000000");
    }
};

registration_tables& tables()
{
    static registration_tables t;
    return t;
}

register_request_event binding(int n)
{
    int extension = 1000 + n % extension_count;
    register_request_event e;
    e.call_id = str::format("bench-%d", n);
    e.cseq = 1;
    e.from = str::format("<sip:%d@localhost>;tag=%d", extension, n);
    e.to = str::format("<sip:%d@localhost>", extension);
    e.contact = str::format("<sip:%d@10.%d.%d.%d:5060>", extension, (n >> 16) & 255, (n >> 8) & 255, n & 255);
    e.transport = str::format("udp:10.%d.%d.%d:5060", (n >> 16) & 255, (n >> 8) & 255, n & 255);
    e.expires = "3600";
    e.user_agent = "bench/1";
    return e;
}

// Arg 1: rows saved; arg 0: in memory only.
void BM_register_request_row(benchmark::State& state)
{
    tables();
    set_setting_raw(setting_save_registration, state.range(0) ? "true" : "false");
    registrations.clear();
    granted = 0;
    int n = 0;
    for (auto _ : state) {
        process_register_request(binding(n++));
        if (registrations.row_count() >= 20000) {
            state.PauseTiming();
            registrations.clear();
            state.ResumeTiming();
        }
    }
    if (granted != n)
        state.SkipWithError("a binding was refused");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_register_request_row)->Arg(0)->Arg(1);

// Bytes per row for 20 000 rows; arg 1: with the table's indexes, arg 0:
// with none (run last: the indexes stay dropped).
void BM_registration_row_memory(benchmark::State& state)
{
    tables();
    set_setting_raw(setting_save_registration, "false");
    for (auto _ : state) {
        state.PauseTiming();
        registrations.clear();
        if (!state.range(0))
            registrations.indexes.clear();
        double text_before = block_bytes_in_use();
        double heap_before = (double)mallinfo2().uordblks;
        state.ResumeTiming();
        for (int n = 0; n < 20000; n++)
            process_register_request(binding(n));
        state.PauseTiming();
        // Texts live in the block allocator, index entries on the heap.
        state.counters["text_bytes_per_row"] = (block_bytes_in_use() - text_before) / 20000.0;
        state.counters["heap_bytes_per_row"] = ((double)mallinfo2().uordblks - heap_before) / 20000.0;
        registrations.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_registration_row_memory)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
