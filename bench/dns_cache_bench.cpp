// Resolver cache hits: lookup of cached A records among 1000 entries, direct
// and through one cached CNAME, under dns_mutex as callers take it.
#include <benchmark/benchmark.h>

#include "net/dns_resolver.h"
#include "runtime/mutex.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

void fill_cache()
{
    if (dns_services.cache_count() > 0)
        return;
    for (int i = 0; i < 1000; i++)
        dns_services.add_entry(str::format("host%d.example.com", i), str::format("192.0.2.%d", i % 250), 3600,
                               dns_a);
    dns_services.add_entry(str("alias.example.com"), str("host500.example.com"), 3600, dns_cname);
}

void BM_dns_cache_hit(benchmark::State& state)
{
    fill_cache();
    str name("host500.example.com");
    str answer;
    for (auto _ : state) {
        bool hit = dns_services.lookup(name, dns_a, answer);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_dns_cache_hit_through_cname(benchmark::State& state)
{
    fill_cache();
    str name("alias.example.com");
    str answer;
    for (auto _ : state) {
        bool hit = dns_services.lookup(dns_services.follow_cname(name), dns_a, answer);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_dns_cache_hit);
BENCHMARK(BM_dns_cache_hit_through_cname);
