// The IP access list with 10 000 entries: the lookup made for every received
// SIP datagram and every accepted connection.
#include <benchmark/benchmark.h>

#include <vector>

#include "net/access_list.h"
#include "runtime/mutex.h"
#include "runtime/random.h"

namespace {

// Times access_list_allows on random IPv4 and IPv6 entries. Each benchmark resets and refills the
// shared list and draws its probes before the timed loop. The constant's constructor clears
// mutexes_disabled during static initialization, ahead of the benchmarks.
struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

const int prefix_lengths[] = {32, 32, 32, 24, 16, 28};

void fill_list(int entries)
{
    access_list_reset();
    for (int i = 0; i < entries; i++) {
        str adr = random_bytes(4);
        // The two cycles line up, so 1 goes only with the first 32 and the 24: i = 9 gives 24 and
        // 1, i = 10 gives 16 and 0.
        access_list_set(adr, prefix_lengths[i % 6], i % 3 == 0 ? 1 : 0);
    }
}

std::vector<str> probe_addresses(int count, bool ipv6)
{
    std::vector<str> out;
    for (int i = 0; i < count; i++)
        out.push_back(random_bytes(ipv6 ? 16 : 4));
    return out;
}

void BM_access_list_lookup(benchmark::State& state)
{
    fill_list((int)state.range(0));
    std::vector<str> probes = probe_addresses(1024, false);
    size_t i = 0;
    for (auto _ : state) {
        // The mask must stay one below the probe count, a power of two: i = 1024 wraps to probe 0.
        benchmark::DoNotOptimize(access_list_allows(probes[i++ & 1023]));
    }
}

void BM_access_list_lookup_v6(benchmark::State& state)
{
    access_list_reset();
    for (int i = 0; i < (int)state.range(0); i++)
        access_list_set(random_bytes(16), i % 2 ? 128 : 64, 0);
    std::vector<str> probes = probe_addresses(1024, true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(access_list_allows(probes[i++ & 1023]));
    }
}

} // namespace

BENCHMARK(BM_access_list_lookup)->Arg(10000);
BENCHMARK(BM_access_list_lookup_v6)->Arg(10000);
