// Logging: what a call costs whose category is switched off, and what one
// enabled line costs its caller while the writer thread drains the queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "runtime/log.h"
#include "runtime/mutex.h"

namespace {

// The writer runs as in the daemon, without a file: the caller's side is measured.
struct log_running {
    std::atomic<bool> stop{false};
    std::thread writer;

    log_running()
    {
        mutexes_disabled = false;
        set_log_file("");
        log_up = true;
        set_log_level(9);
        set_log_category(1, true);
        set_log_category(5, false);
        writer = std::thread([this] {
            while (!stop.load()) {
                log_writer_wait(10);
                log_writer_drain();
            }
        });
    }
    ~log_running()
    {
        stop = true;
        writer.join();
    }
};

log_running& running()
{
    static log_running r;
    return r;
}

void BM_log_disabled_category(benchmark::State& state)
{
    running();
    int n = 0;
    for (auto _ : state) {
        if (log_enabled(5, 3))
            log_message(5, 3, str::format("web request %d", n), str::null);
        benchmark::DoNotOptimize(++n);
    }
}

void BM_log_enabled_line(benchmark::State& state)
{
    running();
    int n = 0;
    for (auto _ : state) {
        if (log_enabled(1, 7))
            log_message(1, 7, str::format("SIP: Received %d bytes from %s", n, "192.0.2.7:5060"), str::null);
        n++;
    }
}

BENCHMARK(BM_log_disabled_category);
BENCHMARK(BM_log_enabled_line);

} // namespace
