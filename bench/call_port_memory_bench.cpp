// Memory of the call ports in a running daemon: the resident size of an idle
// pbx (no slot built before its first use), the bytes of an idle port record with
// its largest members, and the bytes each port adds once a dialog starts on
// it (every slot allocated and set up in a started daemon, VmRSS read before
// and after). The goal is an idle daemon within 32 MB.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_daemon.h"
#include "media/call_port.h"

namespace {

// Files the dialog hook of the forked daemon writes in its working directory.
std::string hook_dir;

void write_number(const char* name, long value)
{
    std::ofstream(hook_dir + "/" + name + ".tmp") << value << "\n";
    rename((hook_dir + "/" + name + ".tmp").c_str(), (hook_dir + "/" + name).c_str());
}

// Runs on the SIP thread of the forked daemon with srv_run_mutex held: every
// slot gets a dialog as a call would start it.
void start_every_dialog()
{
    long before = bench_resident_kb(getpid());
    int n = 0;
    for (;; n++) {
        str call_id = str::format("memory-%d", format_arg(n));
        int slot = allocate_call_port(call_id, call_id);
        if (slot < 0)
            break;
        call_port::apply_dialog_settings(call_ports[slot], call_id);
        call_ports[slot].local_party.set_tag(call_id);
    }
    write_number("dialogs", n);
    write_number("before_kb", before);
    write_number("after_kb", bench_resident_kb(getpid()));
}

// Arms the dialog hook in the forked daemon, two seconds after start-up.
void arm_dialog_hook()
{
    static timeout hook_timer;
    hook_timer.set(&sip_thread_queue, rtimestamp::from_seconds(2), callback(start_every_dialog));
}

// The resident size of the built pbx once its listeners are open and it has
// settled for a second.
void BM_call_port_daemon_idle_rss(benchmark::State& state)
{
    for (auto _ : state) {
        bench_daemon d = bench_daemon_dir();
        bench_daemon_start(d, nullptr);
        if (!bench_daemon_wait(d)) {
            state.SkipWithError("pbx did not open its listeners");
            bench_daemon_stop(d);
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        long kb = bench_resident_kb(d.pid);
        state.counters["idle_rss_kb"] = (double)kb;
        state.counters["goal_kb"] = 32.0 * 1024;
        state.counters["table_kb"] = (double)call_port_table::storage_bytes / 1024;
        bench_daemon_stop(d);
    }
}
BENCHMARK(BM_call_port_daemon_idle_rss)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one port record costs, and its largest members: a slot's port is
// built at its first use, and stays resident from then on.
void BM_call_port_idle_record_bytes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(call_ports[0].index);
    state.counters["bytes_per_port"] = (double)sizeof(call_port);
    state.counters["sip_packets_4"] = (double)(4 * sizeof(sip_packet));
    state.counters["sdp_3"] = (double)(3 * sizeof(sdp));
    state.counters["media_channels_2"] = (double)sizeof(call_port::channels);
    state.counters["listen_ring"] = (double)sizeof(call_port::listen_ring);
    state.counters["transcoders_2"] = (double)(2 * sizeof(transcoder));
    state.counters["name_addrs_2"] = (double)(2 * sizeof(name_addr));
    state.counters["sip_uri"] = (double)sizeof(sip_uri);
    state.counters["tone_detector"] = (double)sizeof(tone_detector);
    state.counters["udp_6"] = (double)(6 * sizeof(UDP));
    state.counters["timeouts_4"] = (double)(4 * sizeof(timeout));
}
BENCHMARK(BM_call_port_idle_record_bytes);

long read_number(const std::string& path)
{
    std::ifstream in(path);
    long v = -1;
    in >> v;
    return v;
}

// A daemon (this program forked into pbx_main) that starts a dialog on every
// slot two seconds after start-up: VmRSS before and after, per port.
void BM_call_port_dialog_bytes(benchmark::State& state)
{
    for (auto _ : state) {
        bench_daemon d = bench_daemon_dir();
        hook_dir = d.dir;
        bench_daemon_start(d, arm_dialog_hook);
        std::string dir = d.dir;
        long after = -1;
        for (int i = 0; i < 3000 && after < 0; i++) {
            after = read_number(dir + "/after_kb");
            if (after < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        long before = read_number(dir + "/before_kb");
        long dialogs = read_number(dir + "/dialogs");
        bench_daemon_stop(d);
        if (after < 0 || dialogs <= 0) {
            state.SkipWithError("the forked daemon did not start its dialogs");
            break;
        }
        state.counters["dialogs"] = (double)dialogs;
        state.counters["rss_before_kb"] = (double)before;
        state.counters["rss_after_kb"] = (double)after;
        state.counters["bytes_per_dialog_port"] = (double)(after - before) * 1024 / (double)dialogs;
    }
}
BENCHMARK(BM_call_port_dialog_bytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}
