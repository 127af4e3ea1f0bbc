// bench/call_setup_runs.h -- what the call set-up benchmarks share: the
// daemon with its application end and the caller's extension, the sipp runs
// that place the calls at a rate, the row files the daemon renames meanwhile,
// the figures of a run, and the two peers measured in the same run (kamailio
// as a stateful proxy, sipp calling sipp directly).
//
// PBX_BENCH_CALLS and PBX_BENCH_RATE set other numbers than the benchmark's
// (2 000 calls at the argument's rate); PBX_BENCH_LOG keeps the daemon's log
// at level 9 and sipp's errors in /tmp (a short run to look at).
#pragma once

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/bench_extension_calls.h"
#include "bench/bench_row_writes.h"
#include "bench/bench_sipp.h"
#include "tests/common/row_files.h"

// Calls of a run and calls per second offered.
struct call_setup_load {
    int calls = 2000;
    int rate = 200;
};

// The argument's rate; 2 000 calls, or as many as the rate offers in the
// seconds given.
inline call_setup_load call_setup_load_of(const benchmark::State& state, int seconds = 0)
{
    call_setup_load load;
    load.rate = getenv("PBX_BENCH_RATE") ? atoi(getenv("PBX_BENCH_RATE")) : (int)state.range(0);
    load.calls = getenv("PBX_BENCH_CALLS") ? atoi(getenv("PBX_BENCH_CALLS"))
                 : seconds > 0           ? load.rate * seconds
                                         : 2000;
    return load;
}

inline const char* call_setup_caller_password = "bench-201";

// sipp's answering scenario on the port; its output goes nowhere.
inline pid_t call_setup_start_answerer(int port)
{
    return bench_spawn({"sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", std::to_string(port), "-nostdin"});
}

// What sipp's statistics file (written every second) tells of a run: the
// calls that did not succeed, and the set-ups a second while it offered calls
// (bench_sipp_steady_rate); -1 when the file could not be read.
struct call_setup_outcome {
    int failed = -1;
    double steady_setups_per_s = -1;
};

// The calls sipp made with the arguments (scenario and target first) at the
// load's rate. Calls that never end are cut off 30 s after the last should
// have started.
inline call_setup_outcome call_setup_place_calls(const call_setup_load& load, const std::string& dir, std::vector<std::string> args)
{
    std::string stats = dir + "/caller_stats.csv";
    args.insert(args.begin(), "sipp");
    for (const std::string& a : {std::string("-i"), std::string("127.0.0.1"), std::string("-p"),
                                 std::to_string(free_port(SOCK_DGRAM)), std::string("-r"), std::to_string(load.rate),
                                 std::string("-m"), std::to_string(load.calls), std::string("-nostdin")})
        args.push_back(a);
    for (const std::string& a : bench_sipp_stat_args(stats))
        args.push_back(a);
    if (getenv("PBX_BENCH_LOG"))
        args.insert(args.end(), {"-trace_err", "-error_file", "/tmp/call_setup_errors.txt", "-trace_msg",
                                 "-message_file", "/tmp/call_setup_messages.txt"});
    bench_wait_or_kill(bench_spawn(args), load.calls / load.rate + 30);
    call_setup_outcome outcome;
    outcome.failed = bench_sipp_failed(stats, load.calls);
    outcome.steady_setups_per_s = bench_sipp_steady_rate(stats, load.calls);
    return outcome;
}

// cpu_seconds below 0: not measured (sipp alone).
inline void call_setup_report(benchmark::State& state, const call_setup_load& load, double seconds,
                              const call_setup_outcome& outcome, double cpu_seconds)
{
    state.SetIterationTime(seconds);
    state.SetItemsProcessed(outcome.failed < 0 ? 0 : load.calls - outcome.failed);
    state.counters["failed"] = outcome.failed;
    state.counters["steady_setups_per_s"] = outcome.steady_setups_per_s;
    if (cpu_seconds >= 0)
        state.counters["cpu_ms_per_setup"] = cpu_seconds * 1e3 / load.calls;
}

// A daemon of the benchmarks: extension 201 of domain 1 (the caller, Digest)
// and the rows prepare adds (domain 1 among them), started and given a few seconds
// for the housekeeping thread's first read of the call record tables (calls
// placed during that read would pay for it). False (skipped with the
// reason) when it did not start.
inline bool call_setup_daemon_start(benchmark::State& state, bench_daemon& d,
                                    void (*prepare)(const std::string& dir))
{
    bench_add_settings(d.dir, std::string(getenv("PBX_BENCH_LOG") ? "<log_level>9</log_level>"
                                                                       : "<log_level>1</log_level>") +
                                       "<max_udp_invite>0</max_udp_invite><ring180>true</ring180>");
    write_account_rows(d.dir, 201, 1, "extensions", "201", {{"password", call_setup_caller_password}});
    prepare(d.dir);
    bench_daemon_start(d, nullptr);
    if (!bench_daemon_wait(d)) {
        state.SkipWithError("the daemon did not open its listeners");
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return true;
}

// One timed run of 201's calls through the daemon (the scenario of
// bench/scenarios/, extension_call_uac.xml unless named, to the callee named),
// with the figures of the run: its daemon CPU and row files per set-up.
inline void call_setup_run_through_daemon(benchmark::State& state, const call_setup_load& load, const bench_daemon& d,
                                          const std::string& callee,
                                          const std::string& scenario = "extension_call_uac.xml")
{
    std::string target = "127.0.0.1:" + std::to_string(d.sip);
    row_write_counter rows;
    rows.start(d.dir);
    double cpu_before = bench_cpu_seconds(d.pid);
    auto start = std::chrono::steady_clock::now();
    call_setup_outcome outcome = call_setup_place_calls(
        load, d.dir,
        {"-sf", std::string(PBX_SOURCE_DIR) + "/bench/scenarios/" + scenario, target, "-key", "caller",
         "201", "-key", "callee", callee, "-au", "201", "-ap", call_setup_caller_password,
         // sipp's Digest uri is the target's address unless told
         "-auth_uri", callee + "@" + target});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The last calls' records may still be on their way to disk.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    call_setup_report(state, load, seconds, outcome, bench_cpu_seconds(d.pid) - cpu_before);
    rows.finish();
    state.counters["row_writes_per_setup"] = (double)rows.writes / load.calls;
}

inline void call_setup_keep_log(const bench_daemon& d)
{
    if (getenv("PBX_BENCH_LOG") && system(("cat '" + d.dir + "'/log-* >/tmp/call_setup_log.txt").c_str()) != 0)
        fprintf(stderr, "no log\n");
}

// Peer: kamailio as a stateful proxy (tm, record-routing, so the ACK and the
// BYE pass it too; CPU of all its processes) in front of a sipp answerer;
// sipp's built-in caller, not challenged, its calls as long as the caller's
// arguments say (a 1 s call unless given).
inline void call_setup_run_kamailio(benchmark::State& state, const call_setup_load& load,
                                    const std::vector<std::string>& caller_args = {"-d", "1000"})
{
    std::string dir = bench_temp_dir();
    int port = free_port(SOCK_DGRAM);
    int callee_port = free_port(SOCK_DGRAM);
    std::ofstream(dir + "/proxy.cfg")
        << "#!KAMAILIO\ndebug=1\nlog_stderror=yes\nchildren=1\nlisten=udp:127.0.0.1:" << port << "\n"
        << "mpath=\"/usr/lib/x86_64-linux-gnu/kamailio/modules/\"\n"
        << "loadmodule \"pv.so\"\nloadmodule \"tm.so\"\nloadmodule \"sl.so\"\nloadmodule \"rr.so\"\nloadmodule \"maxfwd.so\"\n"
        << "loadmodule \"siputils.so\"\nloadmodule \"textops.so\"\n"
        << "request_route {\n"
        << "    if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); exit; }\n"
        << "    if (has_totag()) {\n"
        << "        if (loose_route()) { t_relay(); exit; }\n"
        << "        if (is_method(\"ACK\") && t_check_trans()) { t_relay(); }\n"
        << "        exit;\n    }\n"
        << "    if (is_method(\"INVITE\")) record_route();\n"
        << "    $du = \"sip:127.0.0.1:" << callee_port << "\";\n"
        << "    t_relay();\n}\n";
    pid_t callee = call_setup_start_answerer(callee_port);
    pid_t proxy = bench_spawn({"kamailio", "-DD", "-E", "-f", dir + "/proxy.cfg", "-P", dir + "/proxy.pid"});
    if (!bench_wait_udp_bound(port)) {
        state.SkipWithError("kamailio did not listen");
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (auto _ : state) {
            double cpu_before = bench_tree_cpu_seconds(proxy);
            auto start = std::chrono::steady_clock::now();
            std::vector<std::string> args = {"-sn", "uac", "127.0.0.1:" + std::to_string(port)};
            args.insert(args.end(), caller_args.begin(), caller_args.end());
            call_setup_outcome outcome = call_setup_place_calls(load, dir, args);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            call_setup_report(state, load, seconds, outcome, bench_tree_cpu_seconds(proxy) - cpu_before);
        }
    }
    bench_stop(proxy);
    bench_stop(callee);
    bench_remove_dir(dir);
}

// sipp calling sipp directly: the floor.
inline void call_setup_run_direct(benchmark::State& state, const call_setup_load& load,
                                  const std::vector<std::string>& caller_args = {"-d", "1000"})
{
    std::string dir = bench_temp_dir();
    int callee_port = free_port(SOCK_DGRAM);
    pid_t callee = call_setup_start_answerer(callee_port);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::string> args = {"-sn", "uac", "127.0.0.1:" + std::to_string(callee_port)};
        args.insert(args.end(), caller_args.begin(), caller_args.end());
        call_setup_outcome outcome = call_setup_place_calls(load, dir, args);
        call_setup_report(state, load, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                          outcome, -1);
    }
    bench_stop(callee);
    bench_remove_dir(dir);
}
