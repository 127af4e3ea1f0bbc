// Concurrent deposits into a mailbox, from outside: sipp calls 202 as 201
// (Digest) 10, 50 or 100 times at once (25 a second); 202 has no phone, so
// its mailbox takes every call and records what the caller sends: 20 s of
// 20-ms PCMU packets (bench/scenarios/relay_call_uac.xml, a 440 Hz loop
// made here) until the BYE. The working directory has no prompt files, so
// each greeting ends at once and the recording starts with the answer.
//
// Counted over a 10-s window with every deposit recording: the daemon's CPU
// (utime + stime) as a percentage of one core and per recording stream;
// after the calls: the message files made, those holding at least 19.5 s of
// the 20 s sent, the shortest file, and the calls sipp saw fail.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "bench/bench_extension_calls.h"
#include "tests/common/command_output.h"

namespace {

const int deposit_rate = 25;          // calls set up per second
const int deposit_seconds = 20;       // what each caller sends
const int deposit_window_seconds = 10;

const int deposit_noted = (benchmark::AddCustomContext(
    "mailbox_deposit",
    "sipp calls 202 (a mailbox without a phone) as 201 N times at once and streams 20 s of PCMU into the "
    "recording: `cpu_pct_of_core` and `cpu_pct_per_stream` over 10 s with every deposit recording, `files` "
    "(message files made), `complete_files` (at least 19.5 s of the 20 s sent), `shortest_s`, `failed` (calls "
    "sipp saw fail)."), 0);

// One second of 440 Hz in mu-law, looped by sipp.
void write_deposit_loop(const std::string& path)
{
    command_output("sox -n -r 8000 -c 1 -t ul '" + path + "' synth 1 sine 440 vol 0.3 2>&1");
}

int count_message_rows(const std::string& dir)
{
    int n = 0;
    for (int row = 1;; row++) {
        struct stat st;
        if (stat((dir + "/messages/" + std::to_string(row) + ".xml").c_str(), &st) != 0)
            return n;
        n++;
    }
}

void BM_mailbox_deposits(benchmark::State& state)
{
    int calls = (int)state.range(0);
    for (auto _ : state) {
        bench_daemon d = bench_daemon_dir();
        bench_add_settings(d.dir, "<log_level>1</log_level><max_udp_invite>0</max_udp_invite>");
        bench_write_extension_rows(d.dir, {{"camp_enabled", "false"}});
        mkdir((d.dir + "/recordings").c_str(), 0700);
        write_deposit_loop(d.dir + "/relay.pcmu");
        bench_daemon_start(d, nullptr);
        if (!bench_daemon_wait(d)) {
            state.SkipWithError("the daemon did not open its listeners");
            bench_daemon_stop(d);
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        std::string stats = d.dir + "/caller_stats.csv";
        std::vector<std::string> args = bench_extension_caller_args(
            d, bench_scenario("relay_call_uac.xml"), deposit_rate, calls, calls, stats);
        for (const std::string& a : {std::string("-d"), std::to_string(deposit_seconds * 1000), std::string("-mp"),
                                     std::to_string(free_media_port())})
            args.push_back(a);
        pid_t caller = bench_spawn_in(d.dir, args);
        for (int i = 0; i < 600 && count_message_rows(d.dir) < calls; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        double before = bench_cpu_seconds(d.pid);
        std::this_thread::sleep_for(std::chrono::seconds(deposit_window_seconds));
        double cpu = bench_cpu_seconds(d.pid) - before;
        bench_wait_or_kill(caller, deposit_seconds + 40);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        int files = 0, complete = 0;
        double shortest = 1e9;
        for (int row = 1; row <= calls; row++) {
            std::string path = d.dir + "/recordings/msg" + std::to_string(row) + ".wav";
            std::string length = command_output("soxi -D '" + path + "' 2>/dev/null");
            if (length.empty())
                continue;
            files++;
            double seconds = atof(length.c_str());
            complete += seconds >= deposit_seconds - 0.5 ? 1 : 0;
            shortest = std::min(shortest, seconds);
        }
        state.counters["cpu_pct_of_core"] = cpu / deposit_window_seconds * 100;
        state.counters["cpu_pct_per_stream"] = cpu / deposit_window_seconds * 100 / calls;
        state.counters["files"] = files;
        state.counters["complete_files"] = complete;
        state.counters["shortest_s"] = files ? shortest : 0;
        state.counters["failed"] = bench_sipp_failed(stats, calls);
        bench_daemon_stop(d);
    }
}

}  // namespace

BENCHMARK(BM_mailbox_deposits)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
