// Dial-plan evaluation as every outbound call makes one (goal: 190 call
// set-ups per second at no more than 1 ms CPU each, more evaluations on
// failover), on a plan of 20 typical entries: a number routed by the last
// entry (every entry converted and tried), one by an early entry, and a
// failover evaluation. And the address-book lookup of an incoming caller with
// 10 000 `adrbook` rows.
#include <benchmark/benchmark.h>

#include "accounts/caller_identity.h"
#include "accounts/dial_plans.h"
#include "db/schema.h"
#include "sip/sip_uri.h"
#include "tests/accounts/dial_plan_memory_tables.h"

namespace {

void evaluate(benchmark::State& state, const char* user, int start)
{
    dial_plan_memory_tables();
    sip_uri destination("sip", user, "example.org", str());
    for (auto _ : state) {
        dial_plan_route r = evaluate_dial_plan(1, destination, 0, start, 0);
        if (r.destination.empty())
            state.SkipWithError("no route");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

// Routed by the catch-all, the twentieth entry.
void BM_dial_plan_last_entry(benchmark::State& state)
{
    evaluate(state, "+6112345678", dial_plan_first_preference);
}
BENCHMARK(BM_dial_plan_last_entry);

// Routed by the twelfth entry ("+33*").
void BM_dial_plan_middle_entry(benchmark::State& state)
{
    evaluate(state, "+33123456789", dial_plan_first_preference);
}
BENCHMARK(BM_dial_plan_middle_entry);

// Failover after the twelfth entry.
void BM_dial_plan_failover(benchmark::State& state)
{
    evaluate(state, "+33123456789", 120);
}
BENCHMARK(BM_dial_plan_failover);

void address_book_rows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    dial_plan_memory_tables();
    for (int i = 0; i < 10000; i++) {
        int row = adrbook.new_row(false);
        adrbook.set(row, "number", str::format("+49301%06d", format_arg(i)), false, false);
        adrbook.set(row, "domain", "1", false, false);
        adrbook.set(row, "user", i % 2 ? "1" : "", false, false);
        adrbook.set(row, "name", str::format("Entry %d", format_arg(i)), false, false);
        adrbook.set(row, "cmc", str(i, 0), false, false);
    }
}

void BM_lookup_address_book(benchmark::State& state)
{
    address_book_rows();
    str from = "<sip:0301004242@example.org>;tag=a8f3";
    for (auto _ : state) {
        str cmc;
        str out = lookup_address_book(from, 1, 1, cmc);
        if (cmc.empty())
            state.SkipWithError("no entry");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_lookup_address_book);

}  // namespace
