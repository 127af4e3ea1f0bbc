// Small-block allocate+free pairs of the block allocator against glibc malloc,
// on one thread (with the locks switched off as at start-up, and on as while the
// threads run) and on eight threads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "runtime/mutex.h"

namespace {

// Locks are live for the multi-threaded runs; single-threaded runs choose.
struct locks_on {
    locks_on() { mutexes_disabled = false; }
} const switch_locks_on;

void BM_alloc_pair(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state) {
        void* p = ::operator new(size);
        benchmark::DoNotOptimize(p);
        ::operator delete(p);
    }
}

void BM_alloc_pair_peer(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state) {
        void* p = malloc(size);
        benchmark::DoNotOptimize(p);
        free(p);
    }
}

// As during start-up: one thread, every mutex inert.
void BM_alloc_pair_startup(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    mutexes_disabled = true;
    for (auto _ : state) {
        void* p = ::operator new(size);
        benchmark::DoNotOptimize(p);
        ::operator delete(p);
    }
    mutexes_disabled = false;
}

void BM_alloc_pair_startup_peer(benchmark::State& state)
{
    BM_alloc_pair_peer(state);
}

// Sixteen live blocks at a time, freed in a different order than taken.
void BM_alloc_batch16(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* p[16];
    for (auto _ : state) {
        for (int i = 0; i < 16; i++)
            p[i] = ::operator new(size);
        benchmark::DoNotOptimize(p);
        for (int i = 0; i < 16; i++)
            ::operator delete(p[(i * 7) & 15]);
    }
}

void BM_alloc_batch16_peer(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* p[16];
    for (auto _ : state) {
        for (int i = 0; i < 16; i++)
            p[i] = malloc(size);
        benchmark::DoNotOptimize(p);
        for (int i = 0; i < 16; i++)
            free(p[(i * 7) & 15]);
    }
}

}  // namespace

BENCHMARK(BM_alloc_pair)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK(BM_alloc_pair_peer)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK(BM_alloc_pair_startup)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK(BM_alloc_pair_startup_peer)->Arg(16)->Arg(100)->Arg(1000);
BENCHMARK(BM_alloc_batch16)->Arg(64);
BENCHMARK(BM_alloc_batch16_peer)->Arg(64);
BENCHMARK(BM_alloc_pair)->Arg(64)->Threads(8)->UseRealTime();
BENCHMARK(BM_alloc_pair_peer)->Arg(64)->Threads(8)->UseRealTime();
