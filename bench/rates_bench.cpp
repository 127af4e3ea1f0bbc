// Pricing of trunk calls: finding the rate of a number among 10 000 prefixes
// of one trunk, the whole pricing and credit check of one call set-up (goal:
// 190 set-ups per second at no more than 1 ms CPU each), and importing a rate
// table of 10 000 lines. The tables stay in memory (no directory).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "accounts/decimals.h"
#include "accounts/rates.h"
#include "db/schema.h"
#include "tests/accounts/rates_memory_tables.h"

namespace {

const int prefix_count = 10000;
const int trunk = 1;

// 10 000 lines: prefixes of 3 to 7 digits, a default row.
str rate_lines()
{
    std::mt19937 draw(7);
    std::string text = "#Currency: EUR\r\n";
    for (int i = 0; i < prefix_count - 1; i++)
        text += "Zone " + std::to_string(i) + "," + std::to_string(100 + draw() % 9900000) + ",0." +
                std::to_string(draw() % 100) + ",60,0.01\r\n";
    text += "Other,*,0.50,60\r\n";
    return str(text.data(), (int)text.size());
}

void load_rates()
{
    rates_memory_tables();
    if (trunk_has_rates(trunk))
        return;
    import_rates_csv(trunk, rate_lines());
}

std::vector<str> dialled_numbers()
{
    std::mt19937 draw(11);
    std::vector<str> out;
    for (int i = 0; i < 1024; i++)
        out.push_back(str(std::to_string(10000000000ull + draw() % 89999999999ull).c_str()));
    return out;
}

void BM_find_rate(benchmark::State& state)
{
    load_rates();
    std::vector<str> numbers = dialled_numbers();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(find_rate(trunk, numbers[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_find_rate);

// One trunk call set-up: its rate, the upfront charge against the credit,
// and the credit after the charge.
void BM_trunk_call_pricing(benchmark::State& state)
{
    load_rates();
    std::vector<str> numbers = dialled_numbers();
    str credit = "125.40";
    size_t i = 0;
    for (auto _ : state) {
        int rate = find_rate(trunk, numbers[i++ & 1023]);
        str cost = decimal_add(rates.get(rate, "upfront"), rates.get(rate, "price"));
        if (!decimal_less(credit, cost))
            benchmark::DoNotOptimize(decimal_subtract(credit, cost));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_trunk_call_pricing);

void BM_import_rates(benchmark::State& state)
{
    rates_memory_tables();
    str text = rate_lines();
    const int other_trunk = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(import_rates_csv(other_trunk, text));
        state.PauseTiming();
        delete_trunk_rates(other_trunk);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * prefix_count);
}
BENCHMARK(BM_import_rates)->Unit(benchmark::kMillisecond);

}  // namespace
