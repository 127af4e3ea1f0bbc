// Reset: how long it holds srv_run_mutex, which is how long every core
// thread (SIP receive, connections, RTP, the SIP worker) waits. Each
// iteration fills the core (busy ports: outbound legs that were answered, so
// each ends with a BYE on our real SIP UDP socket; registrations from UDP
// phones with their expiry timers armed), then times the lock held around
// the command's handler. The DialogEND events queue as in the daemon and are
// thrown away between iterations, as are the BYEs the peer socket got.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "codecs/codec_table.h"
#include "corebus/corebus.h"
#include "corebus/registration_commands.h"
#include "corebus/reset_command.h"
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "media/leg_routing.h"
#include "media/leg_start.h"
#include "net/ip_families.h"
#include "registrar/registration_store.h"
#include "runtime/log.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/pending_packets.h"
#include "sip/sip_ports.h"
#include "tests/common/corebus_wiring.h"
#include "tests/common/ports.h"

namespace {

const int reset_bench_noted = (benchmark::AddCustomContext(
    "note", "Time: how long Reset holds srv_run_mutex (every core thread waits that long), for the ports and "
            "registrations in the name (ports/registrations)."), 0);

int reset_bench_peer = -1;      // the far end of every call: a UDP socket that is only drained
int reset_bench_peer_port = 0;

void reset_bench_prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int id = 0; id < setting_count; id++)
        if (id != setting_codec_preference)
            set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
    build_codec_table(str("0 8 9 18 2 3"));
    // The log at the daemon's default level, kept in memory: the lines the
    // hang-ups write are part of the hold.
    log_up = true;
    set_log_level(5);
    set_log_file(str(""));
    system_ipv4 = true;
    system_ipv6 = false;
    set_setting_raw(setting_ip_sip_udp_port, str(std::to_string(free_port(SOCK_DGRAM)).c_str()));
    set_setting_raw(setting_ip_sip_tcp_port, str(std::to_string(free_port(SOCK_STREAM)).c_str()));
    set_setting_raw(setting_ip_sip_tls_port, str(std::to_string(free_port(SOCK_STREAM)).c_str()));
    open_sip_udp_ports();
    reset_bench_peer_port = free_port(SOCK_DGRAM);
    reset_bench_peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(reset_bench_peer_port);
    if (bind(reset_bench_peer, (sockaddr*)&a, sizeof a) != 0)
        fprintf(stderr, "reset_bench: cannot bind the peer socket\n");
    int big = 8 << 20;
    setsockopt(reset_bench_peer, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    fcntl(reset_bench_peer, F_SETFL, O_NONBLOCK);
    wire_corebus_hooks();
    corebus_start(nullptr);
    registration_command_calls.clear = registration_store_clear;
}

void reset_bench_drain_peer()
{
    char buffer[65536];
    while (recv(reset_bench_peer, buffer, sizeof buffer, 0) > 0) {
    }
}

// An answered outbound leg to the peer, as StartDialog and the callee's 200 leave it.
void reset_bench_busy_port(int n)
{
    std::string call_id = "bench-reset-" + std::to_string(n);
    std::string target = "<sip:3001@127.0.0.1:" + std::to_string(reset_bench_peer_port) + ">";
    outbound_leg_request r;
    r.call_id = str(call_id.c_str());
    r.from = str("\"Alice\" <sip:2001@pbx.example>");
    r.local_tag = str("ltag");
    r.to = str(target.c_str());
    r.targets.push_back(name_addr(str(target.c_str())));
    int slot = call_port_start_outbound_leg(r);
    if (slot < 0)
        return;
    sip_packet ok;
    ok.is_request = false;
    ok.code = 200;
    ok.call_id = r.call_id;
    ok.to.set(str(target.c_str()));
    ok.to.set_tag(str("rt"));
    ok.contacts.push_back(name_addr(str(target.c_str())));
    call_port& cp = call_ports[slot];
    call_port_store_route_set(cp, ok);
    cp.remote_party.set_tag(str("rt"));
    cp.invite_outstanding = false;
    cp.last_invite = sip_packet();
    cp.connect_time = rtimestamp::now();
}

// A phone's granted binding: the record as its 200 leaves it, with its
// expiry timer armed on the SIP worker's queue.
void reset_bench_registration(int n)
{
    std::string user = std::to_string(4000 + n);
    int port = 10000 + n;
    std::string text = "REGISTER sip:pbx.example SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP 127.0.0.2:" + std::to_string(port) + ";branch=z9hG4bK-" + user + "\r\n"
                       "From: <sip:" + user + "@pbx.example>;tag=phone" + user + "\r\n"
                       "To: <sip:" + user + "@pbx.example>\r\n"
                       "Call-ID: reg-" + user + "@phone\r\n"
                       "CSeq: 2 REGISTER\r\n"
                       "Contact: <sip:" + user + "@127.0.0.2:" + std::to_string(port) + ">\r\n"
                       "User-Agent: Bench Phone 1.0\r\n"
                       "Expires: 3600\r\nContent-Length: 0\r\n\r\n";
    sip_packet request{str(text.data(), (int)text.size())};
    request.peer = ip_adr(string_to_ip(str("127.0.0.2")), port);
    request.transport = sip_transport(sip_transport::udp);
    reg_in& record = registration_find_or_create(request);
    record.from = request.from;
    record.to = request.to;
    record.to.set_tag(str("pbx"));
    record.route.assign(request.contacts);
    record.user_agent = str("Bench Phone 1.0");
    record.policy_known = record.policy_asked = record.found = record.answered = true;
    record.credentials.realm = str("pbx.example");
    record.credentials.username = str(user.c_str());
    record.credentials.password = str("bench-secret");
    record.expires = 3600;
    record.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(3615),
                      callback(&remove_registration, record.call_id));
}

void BM_reset_hold(benchmark::State& state)
{
    reset_bench_prepare();
    int ports = (int)state.range(0);
    int registrations = (int)state.range(1);
    for (auto _ : state) {
        for (int i = 0; i < ports; i++)
            reset_bench_busy_port(i);
        for (int i = 0; i < registrations; i++)
            reset_bench_registration(i);
        // The calls were answered long ago: their INVITE transactions are over.
        pending_packets_clear();
        reset_bench_drain_peer();
        if (call_port_map_size() != ports || reg_in_count() != registrations) {
            state.SkipWithError("the core was not filled");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        srv_run_mutex.lock();
        soap_reset(str());
        srv_run_mutex.unlock();
        auto held = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(held).count());
        ctrl_queue_drain(+[](const str&) {});
        reset_bench_drain_peer();
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }
    state.counters["ports"] = ports;
    state.counters["registrations"] = registrations;
}
BENCHMARK(BM_reset_hold)
    ->Args({512, 1000})
    ->Args({512, 0})
    ->Args({0, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
