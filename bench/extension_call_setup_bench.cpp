// Call set-up through the real call logic: the built daemon, with its own
// application end, holds the domain localhost with extensions 201 and 202
// (rows written before the start). A sipp phone registers as 202 (Digest)
// and a sipp answering on the same port speaks for it; sipp calls as 201
// (bench/scenarios/extension_call_uac.xml: INVITE, the policy's challenge,
// INVITE with Digest, 100, 180, 200, ACK, 1 s, BYE; no media) at the rate.
// Counted: set-ups per second, the calls sipp saw fail, the daemon's CPU per
// set-up (/proc utime + stime over the run) and the row files it wrote per
// set-up (renames into the working directory, seen with inotify).
//
// Peers in the same run, between a sipp caller and a sipp answerer of their
// own: kamailio as a stateful proxy (tm, record-routing, so the ACK and the
// BYE pass it too; CPU of all its processes), and sipp calling sipp directly,
// the floor. Both run sipp's built-in caller with a 1 s call: no challenge.
//
// The argument is the rate; PBX_BENCH_CALLS and PBX_BENCH_RATE set other
// numbers (2 000 calls);
// PBX_BENCH_LOG keeps the daemon's log at level 9 and sipp's errors in /tmp
// (a short run to look at).
#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/bench_sipp.h"
#include "tests/common/row_files.h"

namespace {

const int calls = getenv("PBX_BENCH_CALLS") ? atoi(getenv("PBX_BENCH_CALLS")) : 2000;
// Calls per second offered; the benchmark's argument, or PBX_BENCH_RATE.
int rate = 200;

void set_rate(const benchmark::State& state)
{
    rate = getenv("PBX_BENCH_RATE") ? atoi(getenv("PBX_BENCH_RATE")) : (int)state.range(0);
}

const int extension_call_setup_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: 190 set-ups per second, none failed, at most 1 ms of daemon CPU each. Extension 201 (Digest) calls "
    "202, registered by a sipp phone, through the daemon's own call logic; 2 000 calls offered at 200 per second (the "
    "name's number), "
    "1 s each, no media; the second row of ours offers 50 per second. `failed`: calls sipp saw fail; `cpu_ms_per_setup`: the daemon's utime + stime over the "
    "run per call offered; `row_writes_per_setup`: row files renamed into the working directory per call. Peer: "
    "kamailio as a stateful proxy (tm, record-route) between a sipp caller and a sipp answerer; `_direct`: sipp "
    "calling sipp, the floor. The peers' callers are not challenged. Profile (perf, 50 set-ups per second, none "
    "failed, about 16 ms of CPU each): row files written and renamed (7 a set-up: two leg records, the call "
    "record, each extension's active_calls up and down) about 27%, the bus round trips of each event and command with their thread "
    "wake-ups about 25%, the media clock sending to both legs about 14%, allocator growth (transaction records "
    "kept 32 s) about 8%. At 200 per second the 512 call ports run out: each call holds two for over a second."), 0);

const char* caller_password = "bench-201";
const char* callee_password = "bench-202";

// Row files renamed into place below a directory (its table folders, those
// made later too), counted on a thread of their own until stopped.
struct row_write_counter {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread reader;
    std::map<int, std::string> folders;   // watch -> folder

    void watch(const std::string& folder)
    {
        int w = inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CREATE);
        if (w >= 0)
            folders[w] = folder;
    }

    void start(const std::string& dir)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watch(dir);
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_type == DT_DIR && e->d_name[0] != '.')
                    watch(dir + "/" + e->d_name);
            closedir(d);
        }
        reader = std::thread([this] { run(); });
    }

    void run()
    {
        alignas(inotify_event) char buffer[65536];
        while (!stop) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            for (char* p = buffer; p < buffer + n;) {
                inotify_event* e = (inotify_event*)p;
                p += sizeof(inotify_event) + e->len;
                std::string name = e->len ? e->name : "";
                if ((e->mask & IN_CREATE) && (e->mask & IN_ISDIR))
                    watch(folders[e->wd] + "/" + name);
                else if ((e->mask & IN_MOVED_TO) && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                    writes++;
            }
        }
    }

    void finish()
    {
        stop = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            close(fd);
    }
};

// The domain localhost with extensions 201 and 202, each with its password.
void write_extension_rows(const std::string& dir)
{
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", caller_password}});
    write_account_rows(dir, 202, 1, "extensions", "202", {{"password", callee_password}});
}

void add_settings(const std::string& dir, const std::string& settings)
{
    std::string path = dir + "/pbx.xml";
    std::ifstream in(path);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xml.insert(xml.rfind("</pbx-config>"), settings);
    std::ofstream(path) << xml;
}

// sipp's answering scenario on the port; its output goes nowhere.
pid_t start_answerer(int port)
{
    return bench_spawn({"sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", std::to_string(port), "-nostdin"});
}

// The calls sipp made at the rate with the arguments (scenario and target
// first), the ones that failed; -1 when its statistics could not be read.
int place_calls(const std::string& dir, std::vector<std::string> args)
{
    std::string stats = dir + "/caller_stats.csv";
    args.insert(args.begin(), "sipp");
    for (const std::string& a : {std::string("-i"), std::string("127.0.0.1"), std::string("-p"),
                                 std::to_string(free_port(SOCK_DGRAM)), std::string("-r"), std::to_string(rate),
                                 std::string("-m"), std::to_string(calls), std::string("-nostdin")})
        args.push_back(a);
    for (const std::string& a : bench_sipp_stat_args(stats))
        args.push_back(a);
    if (getenv("PBX_BENCH_LOG"))
        args.insert(args.end(), {"-trace_err", "-error_file", "/tmp/call_setup_errors.txt", "-trace_msg",
                                 "-message_file", "/tmp/call_setup_messages.txt"});
    bench_wait_or_kill(bench_spawn(args), calls / rate + 30);
    return bench_sipp_failed(stats, calls);
}

// cpu_seconds below 0: not measured (sipp alone).
void report(benchmark::State& state, double seconds, int failed, double cpu_seconds)
{
    state.SetIterationTime(seconds);
    state.SetItemsProcessed(failed < 0 ? 0 : calls - failed);
    state.counters["failed"] = failed;
    if (cpu_seconds >= 0)
        state.counters["cpu_ms_per_setup"] = cpu_seconds * 1e3 / calls;
}

void BM_call_setup_extension(benchmark::State& state)
{
    set_rate(state);
    bench_daemon d = bench_daemon_dir();
    add_settings(d.dir, std::string(getenv("PBX_BENCH_LOG") ? "<log_level>9</log_level>" : "<log_level>1</log_level>") +
                            "<max_udp_invite>0</max_udp_invite><ring180>true</ring180>");
    write_extension_rows(d.dir);
    bench_daemon_start(d, nullptr);
    if (!bench_daemon_wait(d)) {
        state.SkipWithError("the daemon did not open its listeners");
        bench_daemon_stop(d);
        return;
    }
    // The housekeeping thread reads the call record tables once after the
    // start; calls placed during that read would pay for it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::string scenarios = std::string(PBX_SOURCE_DIR) + "/bench/scenarios/";
    std::string target = "127.0.0.1:" + std::to_string(d.sip);
    int callee_port = free_port(SOCK_DGRAM);
    pid_t registering = bench_spawn({"sipp", "-sf", scenarios + "register_extension.xml", target, "-i", "127.0.0.1",
                                     "-p", std::to_string(callee_port), "-key", "user", "202", "-au", "202", "-ap",
                                     callee_password, "-m", "1", "-nostdin"});
    if (!bench_wait_or_kill(registering, 20)) {
        state.SkipWithError("202 did not register");
        bench_daemon_stop(d);
        return;
    }
    pid_t callee = start_answerer(callee_port);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        row_write_counter rows;
        rows.start(d.dir);
        double cpu_before = bench_cpu_seconds(d.pid);
        auto start = std::chrono::steady_clock::now();
        int failed = place_calls(d.dir, {"-sf", scenarios + "extension_call_uac.xml", target, "-key", "caller", "201",
                                         "-key", "callee", "202", "-au", "201", "-ap", caller_password,
                                         // sipp's Digest uri is the target's address unless told
                                         "-auth_uri", "202@" + target});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The last calls' records may still be on their way to disk.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        report(state, seconds, failed, bench_cpu_seconds(d.pid) - cpu_before);
        rows.finish();
        state.counters["row_writes_per_setup"] = (double)rows.writes / calls;
    }
    bench_stop(callee);
    if (getenv("PBX_BENCH_LOG") && system(("cat '" + d.dir + "'/log-* >/tmp/call_setup_log.txt").c_str()) != 0)
        fprintf(stderr, "no log\n");
    bench_daemon_stop(d);
}
BENCHMARK(BM_call_setup_extension)->Arg(200)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// kamailio as a stateful proxy in front of a sipp answerer.
void BM_call_setup_extension_peer(benchmark::State& state)
{
    set_rate(state);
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
    pid_t callee = start_answerer(callee_port);
    pid_t proxy = bench_spawn({"kamailio", "-DD", "-E", "-f", dir + "/proxy.cfg", "-P", dir + "/proxy.pid"});
    if (!bench_wait_udp_bound(port)) {
        state.SkipWithError("kamailio did not listen");
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (auto _ : state) {
            double cpu_before = bench_tree_cpu_seconds(proxy);
            auto start = std::chrono::steady_clock::now();
            int failed = place_calls(dir, {"-sn", "uac", "127.0.0.1:" + std::to_string(port), "-d", "1000"});
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            report(state, seconds, failed, bench_tree_cpu_seconds(proxy) - cpu_before);
        }
    }
    bench_stop(proxy);
    bench_stop(callee);
    bench_remove_dir(dir);
}
BENCHMARK(BM_call_setup_extension_peer)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// sipp calling sipp directly: the floor.
void BM_call_setup_extension_direct(benchmark::State& state)
{
    set_rate(state);
    std::string dir = bench_temp_dir();
    int callee_port = free_port(SOCK_DGRAM);
    pid_t callee = start_answerer(callee_port);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int failed = place_calls(dir, {"-sn", "uac", "127.0.0.1:" + std::to_string(callee_port), "-d", "1000"});
        report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), failed, -1);
    }
    bench_stop(callee);
    bench_remove_dir(dir);
}
BENCHMARK(BM_call_setup_extension_direct)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
