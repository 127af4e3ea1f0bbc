// Memory of the call ports in a running daemon: the resident size of an idle
// pbx (its 512 slots built at start-up), the bytes of an idle port record with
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

#include "frame/process.h"
#include "media/call_port.h"
#include "tests/common/ports.h"

namespace {

// VmRSS of a process in kB, 0 when it is gone.
long resident_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// A fresh working directory with pbx.xml on free ports; its web ports out.
std::string memory_bench_dir(int& out_http, int& out_https)
{
    char tmpl[] = "/tmp/pbx_bench_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    out_http = free_port(SOCK_STREAM);
    out_https = free_port(SOCK_STREAM);
    int sip = free_port(SOCK_STREAM);
    std::string xml = "<?xml version=\"1.0\"?>\r\n<pbx-config><ip_ldap_port>" +
                      std::to_string(free_port(SOCK_STREAM)) + "</ip_ldap_port><ip_snmp_port>" +
                      std::to_string(free_port(SOCK_DGRAM)) + "</ip_snmp_port><ip_tftp_port>" +
                      std::to_string(free_port(SOCK_DGRAM)) + "</ip_tftp_port><ip_sip_udp_port>" +
                      std::to_string(sip) + "</ip_sip_udp_port><ip_sip_tcp_port>" + std::to_string(sip) +
                      "</ip_sip_tcp_port><ip_sip_tls_port>" + std::to_string(free_port(SOCK_STREAM)) +
                      "</ip_sip_tls_port></pbx-config>";
    std::ofstream(dir + "/pbx.xml") << xml;
    return dir;
}

void memory_bench_cleanup(pid_t pid, const std::string& dir)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", dir.c_str());
}

bool wait_listener(int port)
{
    for (int i = 0; i < 1500; i++) {
        int s = loopback_tcp_connect(port);
        if (s >= 0) {
            close(s);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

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
    long before = resident_kb(getpid());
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
    write_number("after_kb", resident_kb(getpid()));
}

// A daemon in dir, its output going nowhere: the built pbx, or with
// start_dialogs this program forked into pbx_main with the hook above armed.
pid_t fork_daemon(const std::string& dir, int http, int https, bool start_dialogs)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::string bin = start_dialogs ? "pbx" : std::string(PBX_BIN_DIR) + "/pbx";
    std::vector<std::string> args = {bin, "--no-daemon", "--dir", dir, "--http-port", std::to_string(http),
                                     "--https-port", std::to_string(https)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(126);
    if (!start_dialogs) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    hook_dir = dir;
    static timeout hook_timer;
    hook_timer.set(&sip_thread_queue, rtimestamp::from_seconds(2), callback(start_every_dialog));
    pbx_main((int)args.size(), argv.data());
}

// The resident size of the built pbx once its listeners are open and it has
// settled for a second.
void BM_call_port_daemon_idle_rss(benchmark::State& state)
{
    for (auto _ : state) {
        int http, https;
        std::string dir = memory_bench_dir(http, https);
        pid_t pid = fork_daemon(dir, http, https, false);
        if (!wait_listener(http)) {
            state.SkipWithError("pbx did not open its listeners");
            memory_bench_cleanup(pid, dir);
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        long kb = resident_kb(pid);
        state.counters["idle_rss_kb"] = (double)kb;
        state.counters["goal_kb"] = 32.0 * 1024;
        state.counters["table_kb"] = (double)sizeof(call_ports) / 1024;
        memory_bench_cleanup(pid, dir);
    }
}
BENCHMARK(BM_call_port_daemon_idle_rss)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one idle port record costs, and its largest members: the table is
// built at start-up, so all of it is resident from the first moment.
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
        int http, https;
        std::string dir = memory_bench_dir(http, https);
        pid_t pid = fork_daemon(dir, http, https, true);
        long after = -1;
        for (int i = 0; i < 3000 && after < 0; i++) {
            after = read_number(dir + "/after_kb");
            if (after < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        long before = read_number(dir + "/before_kb");
        long dialogs = read_number(dir + "/dialogs");
        memory_bench_cleanup(pid, dir);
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
