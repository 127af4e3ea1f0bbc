// 200 registered trunks left alone: each sends a keep-alive every second
// (CRLF and STUN in turn), has a STUN discovery resending every second and a
// refresh timer running. Measured over one second of the real timer worker:
// the process's CPU time, and how late a probe timer armed every 10 ms fires
// under that load (mean and worst, microseconds). Arg 0 is the worker with
// the probe alone. sends_per_s shows the load is there (about 400 with 200
// trunks: a keep-alive and a STUN send each).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "corebus/command_dispatch.h"
#include "corebus/bus_envelope.h"
#include "corebus/trunk.h"
#include "corebus/trunk_registration.h"
#include "net/ip_families.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "sip/sip_ports.h"
#include "sip/sip_socket_send.h"
#include "sip/transactions.h"

namespace {

const int probe_ms = 10;

// A UDP socket on 127.0.0.1 that nobody reads: the keep-alives' sink (the
// kernel drops what does not fit).
int sink_socket(int& out_port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(s, (sockaddr*)&a, sizeof a);
    getsockname(s, (sockaddr*)&a, &length);
    out_port = ntohs(a.sin_port);
    return s;
}

// REGISTERs are swallowed before the wire: only the timers are measured.
bool swallow(int, pending_packet&, const str&)
{
    return true;
}

struct probe_state {
    timeout timer;
    rtimestamp due;
    int64_t late_sum_ns = 0;
    int64_t late_max_ns = 0;
    int64_t fired = 0;
};
probe_state probe;

void arm_probe();

void probe_fired()
{
    int64_t late = rtimestamp::now().ns - probe.due.ns;
    probe.late_sum_ns += late;
    probe.late_max_ns = std::max(probe.late_max_ns, late);
    probe.fired++;
    arm_probe();
}

void arm_probe()
{
    probe.due = rtimestamp(rtimestamp::now().ns + rtimestamp::from_ms(probe_ms).ns);
    probe.timer.set_at(&sip_thread_queue, probe.due, callback(&probe_fired));
}

void wake()
{
}

double cpu_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void open_ports_once()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    int port = 0;
    close(sink_socket(port));
    system_ipv4 = true;
    system_ipv6 = false;
    set_setting_raw(setting_ip_sip_udp_port, str::format("127.0.0.1:%d", port));
    open_sip_udp_ports();
    sip_wire_test_seam.send = swallow;
}

void setup_trunks(int count, int sink_port)
{
    srvtrunks.clear();
    for (int i = 0; i < count; i++) {
        std::string name = std::to_string(1000 + i);
        std::string kind = i % 2 ? "stun" : "crlf";
        std::string body = "<sns:SetupTrunk><Name>" + name + "</Name><Account>49" + name +
                           "</Account><Registrar>192.0.2.1:5070</Registrar><OutboundProxy>sip:192.0.2.1:5070;keepalive=" +
                           kind + ";interval=1</OutboundProxy></sns:SetupTrunk>";
        dispatch_sns_command(bus_command_envelope(str(body.c_str())));
        trunk& t = srvtrunks.find(str(name.c_str()))->second;
        std::string text = "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bK-b\r\nFrom: <sip:a@b>;tag=" +
                           std::string(t.from_tag.c_str()) + "\r\nTo: <sip:a@b>;tag=r\r\nCall-ID: " +
                           std::string(t.call_id.c_str()) + "\r\nCSeq: 1 REGISTER\r\nContact: <sip:a@b>;expires=3600\r\n"
                           "Content-Length: 0\r\n\r\n";
        sip_packet ok(str(text.c_str()));
        ok.transport = sip_transport(sip_transport::udp);
        ok.peer = ip_adr(str((u8)127, (u8)0, (u8)0, (u8)1), sink_port);
        ok.socket = sip_udp_ports.begin()->first;
        trunk_register_response(ok);
        t.send_stun_request(ok.peer);
    }
}

void BM_trunk_timers_idle(benchmark::State& state)
{
    mutexes_disabled = false;
    open_ports_once();
    int sink_port = 0;
    int sink = sink_socket(sink_port);
    for (auto _ : state) {
        state.PauseTiming();
        setup_trunks((int)state.range(0), sink_port);
        probe = probe_state();
        state.ResumeTiming();
        std::atomic<bool> stop(false);
        arm_probe();
        double cpu_before = cpu_seconds();
        int sent_before = sip_transmit;
        std::thread worker([&stop] { serve_timeout_queue(sip_thread_queue, srv_run_mutex, &stop); });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stop = true;
        timeout end_wait;
        end_wait.set(&sip_thread_queue, rtimestamp(), callback(&wake));
        worker.join();
        state.counters["cpu_ms_per_s"] += (cpu_seconds() - cpu_before) * 1000;
        state.counters["sends_per_s"] += sip_transmit - sent_before;
        state.counters["late_us_mean"] += probe.fired ? probe.late_sum_ns / probe.fired / 1000.0 : 0;
        state.counters["late_us_max"] = std::max((double)state.counters["late_us_max"], probe.late_max_ns / 1000.0);
        srv_run_mutex.lock();
        probe.timer.cancel();
        srvtrunks.clear();
        srv_run_mutex.unlock();
    }
    state.counters["cpu_ms_per_s"] /= (double)state.iterations();
    state.counters["late_us_mean"] /= (double)state.iterations();
    state.counters["sends_per_s"] /= (double)state.iterations();
    close(sink);
}

}  // namespace

BENCHMARK(BM_trunk_timers_idle)->Arg(0)->Arg(200)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
