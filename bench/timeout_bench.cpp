// Timer queue: set, cancel and fire with 10 000 and 1 000 000 timers pending, and
// how late a fired callback runs while other threads keep the queue busy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "runtime/timeout.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

void nothing(int) {}

// count timers armed at random due times between one and two hours from now.
struct pending_timers {
    timeout_queue& q;
    std::vector<timeout> timers;
    std::mt19937_64 rng{42};
    rtimestamp base = rtimestamp::now();

    pending_timers(timeout_queue& queue, int count) : q(queue), timers((size_t)count)
    {
        for (auto& t : timers)
            t.set_at(&q, random_due(), callback(&nothing, 0));
    }
    rtimestamp random_due() { return rtimestamp(base.ns + 3600000000000LL + (int64_t)(rng() % 3600000000000ULL)); }
};

// Re-arming a pending timer at another due time (cancel + insert).
void BM_timeout_set(benchmark::State& state)
{
    timeout_queue q;
    pending_timers pending(q, (int)state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        pending.timers[i].set_at(&q, pending.random_due(), callback(&nothing, 0));
        if (++i == pending.timers.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_timeout_set)->Arg(10000)->Arg(1000000);

// Cancelling one of a batch of 1024 timers among the pending ones.
void BM_timeout_cancel(benchmark::State& state)
{
    timeout_queue q;
    pending_timers pending(q, (int)state.range(0));
    std::vector<timeout> batch(1024);
    size_t i = batch.size();
    for (auto _ : state) {
        if (i == batch.size()) {
            state.PauseTiming();
            for (auto& t : batch)
                t.set_at(&q, pending.random_due(), callback(&nothing, 0));
            i = 0;
            state.ResumeTiming();
        }
        batch[i++].cancel();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_timeout_cancel)->Arg(10000)->Arg(1000000);

pending_timers* fire_pending;

void rearm(int n)
{
    fire_pending->timers[(size_t)n].set_at(&fire_pending->q, fire_pending->random_due(), callback(&rearm, n));
}

// Firing the first entry, whose callback arms its timer again (the count stays).
void BM_timeout_fire(benchmark::State& state)
{
    timeout_queue q;
    pending_timers pending(q, (int)state.range(0));
    fire_pending = &pending;
    for (size_t n = 0; n < pending.timers.size(); n++)
        pending.timers[n].set_at(&q, pending.random_due(), callback(&rearm, (int)n));
    for (auto _ : state)
        q.fire_next();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_timeout_fire)->Arg(10000)->Arg(1000000);

// ------------------------------------------------ lateness under load

std::vector<int64_t> lateness_ns;   // worker thread only while it runs
std::vector<int64_t> due_ns;
semaphore lateness_done;
int lateness_expected;

void measure(int n)
{
    lateness_ns.push_back(rtimestamp::now().ns - due_ns[(size_t)n]);
    if ((int)lateness_ns.size() == lateness_expected)
        lateness_done.post();
}

// A worker serves the queue with range(0) timers pending while two threads
// re-arm those timers without pause; the measured timers are due 1 to 5 ms after
// they are armed. Counters: median and 99th percentile of the lateness in us,
// the earliest run (negative: before its due time) and the share of the timers
// that ran before their due time.
void BM_timeout_lateness(benchmark::State& state)
{
    const int measured = 2000;
    for (auto _ : state) {
        timeout_queue q;
        pending_timers pending(q, (int)state.range(0));
        mutex big_lock;
        std::atomic<bool> stop{false};
        std::thread worker([&] { serve_timeout_queue(q, big_lock, &stop); });
        std::vector<std::thread> load;
        for (int t = 0; t < 2; t++) {
            load.emplace_back([&, t] {
                std::mt19937_64 rng((unsigned)t);
                size_t n = pending.timers.size();
                rtimestamp base = pending.base;
                while (!stop.load()) {
                    rtimestamp due(base.ns + 3600000000000LL + (int64_t)(rng() % 3600000000000ULL));
                    pending.timers[(size_t)(rng() % n)].set_at(&q, due, callback(&nothing, 0));
                }
            });
        }
        std::vector<timeout> timers((size_t)measured);
        lateness_ns.clear();
        lateness_ns.reserve((size_t)measured);
        due_ns.assign((size_t)measured, 0);
        lateness_expected = measured;
        std::mt19937 rng(1);
        for (int i = 0; i < measured; i++) {
            rtimestamp due(rtimestamp::now().ns + 1000000 + (int64_t)(rng() % 4000000));
            due_ns[(size_t)i] = due.ns;
            timers[(size_t)i].set_at(&q, due, callback(&measure, i));
            if (i % 20 == 19)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        lateness_done.wait(60000);
        stop = true;
        timeout stopper;
        stopper.set(&q, rtimestamp(), callback());
        worker.join();
        for (auto& t : load)
            t.join();
        stopper.cancel();
        std::vector<int64_t> sorted = lateness_ns;
        std::sort(sorted.begin(), sorted.end());
        if (!sorted.empty()) {
            state.counters["median_us"] = (double)sorted[sorted.size() / 2] / 1000.0;
            state.counters["p99_us"] = (double)sorted[sorted.size() * 99 / 100] / 1000.0;
            state.counters["earliest_us"] = (double)sorted.front() / 1000.0;
            size_t early = (size_t)(std::lower_bound(sorted.begin(), sorted.end(), (int64_t)0) - sorted.begin());
            state.counters["early_share"] = (double)early / (double)sorted.size();
        }
    }
}
BENCHMARK(BM_timeout_lateness)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
