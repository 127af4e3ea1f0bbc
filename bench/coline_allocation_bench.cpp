// Choosing a CO line for a call on a trunk of 30 lines of which 29 are in
// use (every call through a trunk with lines runs this): the time of one
// allocate_coline, which reads the trunk's lines and their accounts.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include "db/schema.h"
#include "db/schema_load.h"
#include "trunkcalls/co_lines.h"

namespace {

const int trunk_lines = 30;

// A trunk with its lines, the last one free; rows in memory only.
int fill_trunk()
{
    char name[] = "/tmp/pbx-coline-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    load_table_schema();
    int domain_id = domains.new_row(false);
    domains.set(domain_id, "name", "example.com", false, false);
    int trunk_id = trunks.new_row(false);
    trunks.set(trunk_id, "domain", str(domain_id, 0), false, false);
    trunks.set(trunk_id, "name", "prov", false, false);
    for (int i = 0; i < trunk_lines; i++) {
        int line = colines.new_row(false);
        colines.set(line, "trunk", str(trunk_id, 0), false, false);
        if (i + 1 < trunk_lines)
            colines.set(line, "leg", str(1000 + i, 0), false, false);
        int account = users.new_row(false);
        users.set(account, "type", "colines", false, false);
        users.set(account, "id", str(line, 0), false, false);
        users.set(account, "domain", str(domain_id, 0), false, false);
    }
    return trunk_id;
}

void BM_allocate_coline(benchmark::State& state)
{
    static int trunk_id = fill_trunk();
    int requester = users.new_row(false);
    for (auto _ : state) {
        int line = 0;
        bool found = allocate_coline(trunk_id, "i", line, requester, str());
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_allocate_coline)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
