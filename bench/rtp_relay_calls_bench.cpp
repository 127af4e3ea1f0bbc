// RTP of 256 real calls through the daemon's own call logic, from outside:
// sipp calls extension 202 as 201 (Digest) 256 times at once, and once a
// call is answered streams 20-ms PCMU packets to the daemon for the hold
// (bench/scenarios/relay_call_uac.xml); a sipp registered as 202 answers
// each call and streams the same back (relay_call_uas.xml). 512 call ports
// carry media both ways, 25 600 packets a second into the daemon. sipp's
// rtp_stream sends them: its pcap player (play_pcap_audio) opens a raw UDP
// socket for every call it plays, and the kernel then copies every UDP
// datagram on the host to each of those 512 sockets at the sender's cost,
// which made up 42 % of the daemon's CPU in a profile.
//
// Counted over a 30-s window with every call up: the daemon's CPU (utime +
// stime) as a percentage of one core, and per call; packets the ports took
// in and sent out (the daemon's own counters, read by a timer in the forked
// daemon) and the datagrams the kernel dropped on the daemon's sockets
// (/proc/net/udp); the ports in RTP pass-through; the daemon's descriptors;
// its resident size idle (202 registered, no call, so no port built yet) and with
// the calls up; the calls sipp saw fail. The daemon starts with a soft limit
// of 1 024 descriptors, which it must raise itself for the ports' sockets.
//
// Rows: plain pass-through (the built-in) and media-aware (allow_pass_through
// "false": frames queued and sent by the media clock, one codec, no
// transcoding), and the floor of this traffic on this machine: the same
// sipp peers through a process that relays each datagram to its pair's peer
// with the least work (bench/udp_relay_floor.h), with the ring the daemon
// uses and with recvmmsg/sendmmsg over epoll; its CPU is what the kernel
// alone costs for the traffic. PBX_BENCH_PERF=<file> records a perf profile
// of the relaying process (call graphs) over 10 s of the window;
// PBX_BENCH_SYSCALLS=1 counts the daemon's system calls with perf stat over
// 10 s of it (the floor counts its own).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_extension_calls.h"
#include "bench/udp_relay_floor.h"
#include "codecs/g711.h"
#include "media/call_port.h"
#include "runtime/timeout.h"

namespace {

const int relay_call_count = 256;
const int relay_rate = 64;           // calls set up per second
const int relay_hold_seconds = 45;   // each call's talk
const int relay_window_seconds = 30; // measured with every call up

const int relay_calls_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: 256 G.711 calls (512 ports) on at most 10% of one core, in plain pass-through and media-aware, no "
    "loss; idle resident size with 512 ports at most 32 MB. Reference: 0.3% of a core per call, measured for "
    "another exchange (not run here). sipp calls 202 as 201 through the daemon's own call logic 256 times (64 a "
    "second) and streams 20-ms PCMU (sipp's rtp_stream) for 45 s once answered; the sipp answering as 202 streams "
    "the same back, so 25 600 packets a second enter the daemon. Over 30 s with every call up: `cpu_pct_of_core` "
    "(daemon utime + stime), `cpu_pct_per_call`, `rx_per_port_per_s` (packets the ports took in, 50 is every "
    "packet), `relay_loss_pct` (packets taken in and not sent on, from the ports' counters), `socket_drops` "
    "(datagrams the kernel dropped on the daemon's sockets), `passthrough_ports`, `descriptors` (the daemon "
    "starts with a soft limit of 1 024), `idle_rss_kb` (512 ports, no call), `rss_in_calls_kb`, `failed` (calls "
    "sipp saw fail), `host_raw_udp_sockets` (raw UDP sockets on the host at the window's end, such as those of "
    "sipp's pcap player: each takes a copy of every loopback datagram, paid for by the sender, so they inflate "
    "the daemon's CPU), `cpu_us_per_packet` (CPU per packet taken in), `context_switches_per_s`, "
    "`system_calls_per_s` (perf stat over 10 s for the daemon with PBX_BENCH_SYSCALLS=1; the floor counts its "
    "own). The floor rows relay the same sipp traffic with the least work a relay can do (no RTP read, SDP "
    "addresses, no latching): ring as the daemon's RTP loop, mmsg with recvmmsg/sendmmsg over epoll."), 0);

// Set in the parent before the fork; the forked daemon writes its ports'
// counters there twice a second.
std::string relay_counters_file;
timeout relay_counters_timer;

void write_relay_counters()
{
    uint64_t rx = 0, tx = 0;
    int receiving = 0, passthrough = 0;
    for (int slot = 0; slot < call_port_slots; slot++) {
        if (!call_ports.is_built(slot))
            continue;
        const call_port& port = call_ports[slot];
        rx += port.rx_packets;
        tx += port.tx_packets;
        if (port.rx_packets > 0)
            receiving++;
        if (port.rx_packets > 0 && port.passthrough_mode == 1)
            passthrough++;
    }
    std::ofstream(relay_counters_file + ".tmp") << rx << " " << tx << " " << receiving << " " << passthrough << "\n";
    rename((relay_counters_file + ".tmp").c_str(), relay_counters_file.c_str());
    relay_counters_timer.set(&sip_thread_queue, rtimestamp::from_ms(500), callback(write_relay_counters));
}

// In the forked daemon before pbx_main: the soft descriptor limit down to
// 1 024 (the daemon raises it for its ports) and the counters' timer.
void relay_calls_prepare()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 1024) {
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    relay_counters_timer.set(&sip_thread_queue, rtimestamp::from_seconds(1), callback(write_relay_counters));
}

struct relay_counters {
    uint64_t rx = 0, tx = 0;
    int receiving = 0, passthrough = 0;
};

relay_counters read_relay_counters()
{
    relay_counters c;
    std::ifstream in(relay_counters_file);
    in >> c.rx >> c.tx >> c.receiving >> c.passthrough;
    return c;
}

// A second of mu-law audio, which sipp's rtp_stream loops: a two-tone
// signal away from the keypad's frequencies, so that a leg listening for
// keys in the audio hears none.
void write_pcmu_loop(const std::string& path)
{
    std::string samples;
    for (int i = 0; i < 8000; i++) {
        double t = i / 8000.0;
        double v = 6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 520 * t);
        samples.push_back((char)g711_ulaw_encode((int16_t)v));
    }
    std::ofstream(path, std::ios::binary) << samples;
}

// The socket inodes of a process's descriptors, and how many it has.
std::set<std::string> socket_inodes(pid_t pid, int& descriptors)
{
    std::set<std::string> out;
    descriptors = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            descriptors++;
            char target[128];
            ssize_t n = readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
            if (n > 8 && strncmp(target, "socket:[", 8) == 0)
                out.insert(std::string(target + 8, (size_t)n - 9));
        }
        closedir(d);
    }
    return out;
}

// Datagrams the kernel dropped on the process's UDP sockets so far (the
// last column of /proc/net/udp and udp6).
long socket_drops(pid_t pid, int& descriptors)
{
    std::set<std::string> inodes = socket_inodes(pid, descriptors);
    long drops = 0;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string x; fields >> x;)
                f.push_back(x);
            if (f.size() >= 13 && inodes.count(f[9]))
                drops += atol(f.back().c_str());
        }
    }
    return drops;
}

// Raw sockets of the host taking UDP (a capture of another program): each
// one gets a copy of every datagram sent on the loopback, paid for by the
// sender, so they show in the daemon's CPU.
int host_raw_udp_sockets()
{
    std::ifstream in("/proc/net/raw");
    std::string line;
    std::getline(in, line);
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() > 5 && local.compare(local.size() - 5, 5, ":0011") == 0)
            n++;
    }
    return n;
}

// Context switches of a process so far (every thread's).
double context_switches(pid_t pid)
{
    double n = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/" + e->d_name + "/status");
            for (std::string line; std::getline(in, line);)
                if (line.compare(0, 23, "voluntary_ctxt_switches") == 0 ||
                    line.compare(0, 26, "nonvoluntary_ctxt_switches") == 0)
                    n += atof(line.substr(line.find(':') + 1).c_str());
        }
        closedir(d);
    }
    return n;
}

// What the window's figures are taken from: the relaying process, its
// counters, and its own count of system calls (-1: counted by perf stat
// when PBX_BENCH_SYSCALLS is set).
struct relay_source {
    pid_t pid = -1;
    relay_counters (*read)() = nullptr;
    double (*system_calls)() = nullptr;
};

// perf stat's count of the process's system calls over its run, -1 when
// perf gave none.
double perf_stat_system_calls(const std::string& file)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.find("raw_syscalls:sys_enter") != std::string::npos && isdigit((unsigned char)line[0]))
            return atof(line.c_str());
    return -1;
}

// The 30-s window with every call up, its figures into the state; the
// caller sipp is waited for (or killed) after it.
void measure_window(benchmark::State& state, const relay_source& source, pid_t caller, const std::string& stats,
                    std::chrono::steady_clock::time_point calls_started, const std::string& dir)
{
    // Every port receiving, or the set-up time with a margin.
    auto ramp_deadline = calls_started + std::chrono::seconds(relay_call_count / relay_rate + 8);
    while (source.read().receiving < 2 * relay_call_count && std::chrono::steady_clock::now() < ramp_deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::this_thread::sleep_for(std::chrono::seconds(1));

    int descriptors = 0;
    relay_counters before = source.read();
    long drops_before = socket_drops(source.pid, descriptors);
    double cpu_before = bench_cpu_seconds(source.pid);
    double switches_before = context_switches(source.pid);
    double calls_before = source.system_calls ? source.system_calls() : 0;
    auto start = std::chrono::steady_clock::now();
    pid_t perf = -1, perf_stat = -1;
    if (const char* perf_file = getenv("PBX_BENCH_PERF"))
        perf = bench_spawn({"perf", "record", "--call-graph", "dwarf", "-F", "499", "-o", perf_file, "-p",
                            std::to_string(source.pid), "--", "sleep", "10"});
    std::string stat_file = dir + "/perf-stat.txt";
    if (!source.system_calls && getenv("PBX_BENCH_SYSCALLS"))
        perf_stat = bench_spawn({"perf", "stat", "-x,", "-e", "raw_syscalls:sys_enter", "-o", stat_file, "-p",
                                 std::to_string(source.pid), "--", "sleep", "10"});
    std::this_thread::sleep_for(std::chrono::seconds(relay_window_seconds));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = bench_cpu_seconds(source.pid) - cpu_before;
    double switches = context_switches(source.pid) - switches_before;
    double calls = source.system_calls ? (source.system_calls() - calls_before) / seconds : -1;
    relay_counters after = source.read();
    long drops = socket_drops(source.pid, descriptors) - drops_before;
    long rss = bench_resident_kb(source.pid);
    int raw_sockets = host_raw_udp_sockets();
    if (perf > 0)
        bench_wait_or_kill(perf, 30);
    if (perf_stat > 0) {
        bench_wait_or_kill(perf_stat, 30);
        double counted = perf_stat_system_calls(stat_file);
        calls = counted >= 0 ? counted / 10 : -1;
    }

    auto held = std::chrono::steady_clock::now() - calls_started;
    int remaining = relay_hold_seconds + relay_call_count / relay_rate + 20 -
                    (int)std::chrono::duration_cast<std::chrono::seconds>(held).count();
    bench_wait_or_kill(caller, remaining > 5 ? remaining : 5);
    int failed = bench_sipp_failed(stats, relay_call_count);

    double rx = (double)(after.rx - before.rx), tx = (double)(after.tx - before.tx);
    state.SetIterationTime(seconds);
    state.counters["cpu_pct_of_core"] = cpu / seconds * 100;
    state.counters["cpu_pct_per_call"] = cpu / seconds * 100 / relay_call_count;
    state.counters["cpu_us_per_packet"] = rx > 0 ? cpu / rx * 1e6 : 0;
    state.counters["rx_per_port_per_s"] = rx / seconds / (2 * relay_call_count);
    state.counters["relay_loss_pct"] = rx > 0 && rx > tx ? (rx - tx) / rx * 100 : 0;
    state.counters["socket_drops"] = (double)drops;
    state.counters["ports_receiving"] = after.receiving;
    state.counters["passthrough_ports"] = after.passthrough;
    state.counters["descriptors"] = descriptors;
    state.counters["rss_in_calls_kb"] = (double)rss;
    state.counters["failed"] = failed;
    state.counters["host_raw_udp_sockets"] = raw_sockets;
    state.counters["context_switches_per_s"] = switches / seconds;
    if (calls >= 0)
        state.counters["system_calls_per_s"] = calls;
}

// The sipp answering as 202 on callee_port, streaming back once answered.
pid_t spawn_callee(const bench_daemon& d, int callee_port)
{
    return bench_spawn_in(d.dir, {"sipp", "-sf", bench_scenario("relay_call_uas.xml"), "-i", "127.0.0.1", "-p",
                                  std::to_string(callee_port), "-mp", std::to_string(free_media_port()),
                                  "-nostdin"});
}

// The sipp placing the 256 calls to d.sip, streaming once answered.
pid_t spawn_caller(const bench_daemon& d, const std::string& stats)
{
    std::vector<std::string> args = bench_extension_caller_args(d, bench_scenario("relay_call_uac.xml"), relay_rate,
                                                                relay_call_count, relay_call_count, stats);
    args.insert(args.end(),
                {"-d", std::to_string(relay_hold_seconds * 1000), "-mp", std::to_string(free_media_port())});
    return bench_spawn_in(d.dir, args);
}

void relay_calls(benchmark::State& state, bool passthrough)
{
    bench_daemon d = bench_daemon_dir();
    relay_counters_file = d.dir + "/relay-counters.txt";
    bench_add_settings(d.dir, std::string("<log_level>1</log_level><max_udp_invite>0</max_udp_invite>") +
                                  "<ring180>true</ring180><allow_pass_through>" + (passthrough ? "true" : "false") +
                                  "</allow_pass_through>");
    bench_write_extension_rows(d.dir);
    write_pcmu_loop(d.dir + "/relay.pcmu");
    bench_daemon_start(d, relay_calls_prepare);
    if (!bench_daemon_wait(d)) {
        state.SkipWithError("the daemon did not open its listeners");
        bench_daemon_stop(d);
        return;
    }
    // The housekeeping thread reads the call record tables once after the
    // start; the set-up would pay for it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    int callee_port = free_port(SOCK_DGRAM);
    if (!bench_register_callee(d, callee_port)) {
        state.SkipWithError("202 did not register");
        bench_daemon_stop(d);
        return;
    }
    pid_t callee = spawn_callee(d, callee_port);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long idle_rss = bench_resident_kb(d.pid);
    for (auto _ : state) {
        std::string stats = d.dir + "/caller_stats.csv";
        auto calls_started = std::chrono::steady_clock::now();
        pid_t caller = spawn_caller(d, stats);
        relay_source source;
        source.pid = d.pid;
        source.read = read_relay_counters;
        measure_window(state, source, caller, stats, calls_started, d.dir);
        state.counters["idle_rss_kb"] = (double)idle_rss;
    }
    bench_stop(callee);
    bench_daemon_stop(d);
}

// The floor: the same sipp peers and traffic through bench/udp_relay_floor.h
// instead of the daemon.
udp_floor_counters* floor_counters = nullptr;

relay_counters read_floor_counters()
{
    relay_counters c;
    c.rx = floor_counters->rx.load();
    c.tx = floor_counters->tx.load();
    c.receiving = floor_counters->ports_receiving.load();
    return c;
}

double floor_system_calls()
{
    return (double)floor_counters->system_calls.load();
}

void relay_floor(benchmark::State& state, udp_floor_mode mode)
{
    if (!floor_counters)
        floor_counters = udp_floor_shared_counters();
    if (!floor_counters) {
        state.SkipWithError("no shared memory for the floor's counters");
        return;
    }
    floor_counters->~udp_floor_counters();
    new (floor_counters) udp_floor_counters();
    bench_daemon d;
    d.dir = bench_temp_dir();
    d.sip = free_port(SOCK_DGRAM);
    write_pcmu_loop(d.dir + "/relay.pcmu");
    int callee_port = free_port(SOCK_DGRAM);
    pid_t floor = fork();
    if (floor == 0) {
        udp_floor_main(mode, state.range(0), d.sip, callee_port, floor_counters);
        _exit(1);
    }
    for (int i = 0; i < 250 && floor_counters->ready == 0 && floor_counters->failed == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (floor_counters->ready == 0) {
        state.SkipWithError(("the floor did not start, errno " + std::to_string(floor_counters->failed)).c_str());
        bench_stop(floor);
        bench_remove_dir(d.dir);
        return;
    }
    pid_t callee = spawn_callee(d, callee_port);
    bench_wait_udp_bound(callee_port);
    for (auto _ : state) {
        std::string stats = d.dir + "/caller_stats.csv";
        auto calls_started = std::chrono::steady_clock::now();
        pid_t caller = spawn_caller(d, stats);
        relay_source source;
        source.pid = floor;
        source.read = read_floor_counters;
        source.system_calls = floor_system_calls;
        measure_window(state, source, caller, stats, calls_started, d.dir);
    }
    bench_stop(callee);
    kill(floor, SIGKILL);
    waitpid(floor, nullptr, 0);
    bench_remove_dir(d.dir);
}

void BM_rtp_relay_calls_passthrough(benchmark::State& state)
{
    relay_calls(state, true);
}
BENCHMARK(BM_rtp_relay_calls_passthrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_rtp_relay_calls_media_aware(benchmark::State& state)
{
    relay_calls(state, false);
}
BENCHMARK(BM_rtp_relay_calls_media_aware)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The floor of this traffic on this machine (bench/udp_relay_floor.h): the
// ring as the daemon's RTP loop uses it, and recvmmsg/sendmmsg over epoll;
// the argument is the gathering time after a wake-up in microseconds (the
// daemon's is 2 000).
void BM_rtp_relay_calls_floor_ring(benchmark::State& state)
{
    relay_floor(state, udp_floor_ring);
}
BENCHMARK(BM_rtp_relay_calls_floor_ring)->Arg(2000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_rtp_relay_calls_floor_mmsg(benchmark::State& state)
{
    relay_floor(state, udp_floor_mmsg);
}
BENCHMARK(BM_rtp_relay_calls_floor_mmsg)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
