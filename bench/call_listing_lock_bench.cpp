// How long the call status listing keeps the application's lock: the web
// handler takes ctrl_run_mutex, prints the 512 legs of 256 calls
// (print_call_objects) and lets go; every bus event, timer and web request
// of the application waits meanwhile. The time reported is from the moment
// the lock is taken to its release. In the second benchmark a thread plays
// the bus drain (take the lock, hand nothing, let go, 1 ms apart) while
// listings come 3 ms apart, and the longest and mean waits it saw are
// counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/listed_calls.h"
#include "calls/call_status_listing.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_between(bench_clock::time_point from, bench_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The calls, made once for both benchmarks (the tables are global).
void make_calls_once()
{
    static listed_calls fixture;
    mutexes_disabled = false;
}

// One listing under the lock: the seconds the lock was held.
double held_listing(int& out_bytes)
{
    ctrl_run_mutex.lock();
    bench_clock::time_point taken = bench_clock::now();
    str page = print_call_objects();
    out_bytes = page.length();
    bench_clock::time_point done = bench_clock::now();
    ctrl_run_mutex.unlock();
    benchmark::DoNotOptimize(page);
    return seconds_between(taken, done);
}

void BM_call_listing_lock_held_512_legs(benchmark::State& state)
{
    make_calls_once();
    int bytes = 0;
    for (auto _ : state)
        state.SetIterationTime(held_listing(bytes));
    state.counters["bytes"] = bytes;
    state.counters["legs"] = legs.row_count();
}

void BM_call_listing_lock_held_512_legs_with_bus_drain(benchmark::State& state)
{
    make_calls_once();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> waits{0}, wait_ns_total{0}, wait_ns_max{0};
    std::thread drain([&] {
        while (!stop.load()) {
            bench_clock::time_point asked = bench_clock::now();
            ctrl_run_mutex.lock();
            int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(bench_clock::now() - asked).count();
            ctrl_run_mutex.unlock();
            waits++;
            wait_ns_total += ns;
            if (ns > wait_ns_max.load())
                wait_ns_max = ns;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int bytes = 0;
    for (auto _ : state) {
        state.SetIterationTime(held_listing(bytes));
        // A page is asked for now and then, not back to back: the drain
        // gets its turn between two listings.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    stop = true;
    drain.join();
    state.counters["bytes"] = bytes;
    state.counters["drain_wait_max_ms"] = (double)wait_ns_max.load() / 1e6;
    state.counters["drain_wait_mean_ms"] = waits.load() ? (double)wait_ns_total.load() / 1e6 / (double)waits.load() : 0;
}

}  // namespace

BENCHMARK(BM_call_listing_lock_held_512_legs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_listing_lock_held_512_legs_with_bus_drain)->UseManualTime()->Unit(benchmark::kMillisecond);
