// RTP of many calls through the running daemon and the cost of transcoding.
//
// BM_rtp_relay_256_calls: 256 bridged PCMU calls (512 ports) in the daemon,
// each leg fed one 20-ms packet every 20 ms from this process (25,600
// packets a second in), every leg sending to a local sink. Plain: both legs
// in RTP pass-through (received packets relayed at once, header rewritten);
// media-aware: frames queued and sent by the media clock on the direct path
// (same codec, no decoding). The legs have no telephone-event, so by default
// each also listens for keys in its audio; one run leaves that out. Counted over a 5-second window: the daemon's
// CPU as a percentage of one core, and per call. The goal is 256 calls on at
// most 10 % of one core. The ports have IPv4 and IPv6 sockets (over 2000
// descriptors), so the RTP loop runs past select's 1024 as well.
//
// BM_rtp_transcode_g711_g729: one call of two legs in process, PCMU on one
// side and G.729A on the other, each iteration 20 ms of both directions
// through the whole receive and send path (decode, queue, mix, encode).
// calls_per_core is how many such calls one core carries.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/bench_daemon.h"
#include "bench/rtp_bench_packets.h"
#include "codecs/codec_table.h"
#include "codecs/transcoder.h"
#include "media/rtcp.h"
#include "media/rtp_receive.h"
#include "settings/settings.h"

namespace {

const int relay_calls = 256;
const int relay_window_seconds = 5;
const str relay_loopback = str((u8)127, (u8)0, (u8)0, (u8)1);

// Set in the parent before the fork; the daemon child reads them.
int relay_passthrough = 0;
bool relay_inband_keys = true;     // the built-in: keys heard in the audio of legs without telephone-event
int relay_sink_port = 0;
std::string relay_ports_file;
timeout relay_setup_timer;

// An answered port of one codec under its payload type, without SRTP,
// sending its RTP to 127.0.0.1 at sink_port; -1 when no slot is free.
int rtp_bench_open_leg(const std::string& call_id, int codec, int payload_type, int sink_port)
{
    int slot = allocate_call_port(str(call_id.c_str()), str("bench"));
    if (slot < 0)
        return -1;
    call_port& cp = call_ports[slot];
    call_port::apply_dialog_settings(cp, str(call_id.c_str()));
    cp.codec_map.clear();
    cp.codec_map.add(payload_type, codec);
    cp.chosen_codec = codec;
    cp.packet_ms = 20;
    cp.rx_key.clear();
    cp.tx_key.clear();
    cp.media_ipv6 = false;
    cp.symmetric_rtp = false;
    cp.state_code = 200;
    cp.rtp_destination = ip_adr(relay_loopback, sink_port);
    cp.rtp4.set(cp.rtp_destination);
    return slot;
}

int relay_open_leg(const std::string& call_id)
{
    int slot = rtp_bench_open_leg(call_id, codec_ulaw, 0, relay_sink_port);
    if (slot >= 0) {
        call_ports[slot].passthrough_mode = relay_passthrough;
        if (!relay_inband_keys)
            call_ports[slot].report_dtmf_no_te = false;
    }
    return slot;
}

// On the daemon's SIP worker: the calls bridged and started, then their
// RTP ports written to the file the benchmark waits for.
void relay_setup_calls()
{
    std::string ports;
    for (int i = 0; i < relay_calls; i++) {
        int a = relay_open_leg("relay-a-" + std::to_string(i));
        int b = relay_open_leg("relay-b-" + std::to_string(i));
        if (a < 0 || b < 0)
            break;
        call_ports[a].rtp_destinations.insert(b);
        call_port::open_channel(call_ports[b], a, channel_destination);
        call_ports[b].rtp_destinations.insert(a);
        call_port::open_channel(call_ports[a], b, channel_destination);
        call_port_schedule_rtcp_update(call_ports[a]);
        call_port_schedule_rtcp_update(call_ports[b]);
        ports += std::to_string(call_ports[a].rtp4.get_port()) + "\n" +
                 std::to_string(call_ports[b].rtp4.get_port()) + "\n";
    }
    std::ofstream(relay_ports_file + ".tmp") << ports;
    rename((relay_ports_file + ".tmp").c_str(), relay_ports_file.c_str());
}

void relay_prepare()
{
    relay_setup_timer.set(&sip_thread_queue, rtimestamp::from_ms(300), callback(relay_setup_calls));
}

int relay_udp_socket(int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int size = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    bind(fd, (sockaddr*)&a, sizeof a);
    return fd;
}

std::vector<int> relay_wait_ports(const std::string& file)
{
    std::vector<int> out;
    for (int i = 0; i < 1500 && out.empty(); i++) {
        std::ifstream in(file);
        for (int p; in >> p;)
            out.push_back(p);
        if (out.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

// Every 20 ms one PCMU packet to every port, for the given time.
void relay_feed(int fd, const std::vector<int>& ports, uint32_t& n, double seconds)
{
    char packet[172] = {(char)0x80, 0};
    memset(packet + 12, 0x55, 160);
    packet[8] = 0x12;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    int rounds = (int)(seconds * 50);
    for (int r = 0; r < rounds; r++, n++) {
        rtp_bench_stamp(packet, n);
        for (int port : ports) {
            sockaddr_in a = {};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons((uint16_t)port);
            // A distinct source per port, as separate phones would be.
            packet[11] = (char)port;
            sendto(fd, packet, sizeof packet, 0, (sockaddr*)&a, sizeof a);
        }
        next.tv_nsec += 20000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

void relay_through_the_daemon(benchmark::State& state, int passthrough, bool inband_keys)
{
    relay_inband_keys = inband_keys;
    bench_daemon d = bench_daemon_dir();
    int sink = relay_udp_socket(0);
    sockaddr_in a = {};
    socklen_t len = sizeof a;
    getsockname(sink, (sockaddr*)&a, &len);
    relay_sink_port = ntohs(a.sin_port);
    relay_passthrough = passthrough;
    relay_ports_file = d.dir + "/bench-ports.txt";
    bench_daemon_start(d, relay_prepare);
    std::vector<int> ports = bench_daemon_wait(d) ? relay_wait_ports(relay_ports_file) : std::vector<int>();
    if (ports.size() != 2 * relay_calls) {
        state.SkipWithError("the daemon did not set up the calls");
        close(sink);
        bench_daemon_stop(d);
        return;
    }
    int sender = relay_udp_socket(0);
    uint32_t n = 1;
    relay_feed(sender, ports, n, 1.0);
    for (auto _ : state) {
        double cpu_before = bench_cpu_seconds(d.pid);
        auto start = std::chrono::steady_clock::now();
        relay_feed(sender, ports, n, relay_window_seconds);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = bench_cpu_seconds(d.pid) - cpu_before;
        state.SetIterationTime(seconds);
        state.counters["daemon_cpu_pct_of_core"] = cpu / seconds * 100;
        state.counters["cpu_pct_per_call"] = cpu / seconds * 100 / relay_calls;
        state.counters["descriptors"] = (double)std::distance(
            std::filesystem::directory_iterator("/proc/" + std::to_string(d.pid) + "/fd"),
            std::filesystem::directory_iterator());
    }
    close(sender);
    close(sink);
    bench_daemon_stop(d);
}

void BM_rtp_relay_256_calls_passthrough(benchmark::State& state)
{
    relay_through_the_daemon(state, 1, true);
}
BENCHMARK(BM_rtp_relay_256_calls_passthrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same without listening for keys in the audio (as with phones that
// send telephone-event, or inband_decoding off): the relay alone.
void BM_rtp_relay_256_calls_passthrough_no_inband_keys(benchmark::State& state)
{
    relay_through_the_daemon(state, 1, false);
}
BENCHMARK(BM_rtp_relay_256_calls_passthrough_no_inband_keys)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_rtp_relay_256_calls_media_aware(benchmark::State& state)
{
    relay_through_the_daemon(state, 0, true);
}
BENCHMARK(BM_rtp_relay_256_calls_media_aware)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One transcoded call in process: leg u speaks PCMU to its phone, leg g
// G.729A to its own; each receives its phone's packets and sends the other
// leg's audio.
struct transcode_call {
    int u = -1, g = -1;
    int sink = -1;
    str ulaw_packet, g729_packet;
    rtimestamp now = rtimestamp::from_seconds(1000);
    uint32_t n = 0;

    int sink_port() const
    {
        sockaddr_in a = {};
        socklen_t len = sizeof a;
        getsockname(sink, (sockaddr*)&a, &len);
        return ntohs(a.sin_port);
    }
    static str packet_of(int payload_type, const str& payload)
    {
        str p((u8)0x80, (u8)payload_type, (u8)0, (u8)0);
        p.append(str((u8)0, (u8)0, (u8)0, (u8)0));
        p.append(str((u8)0x12, (u8)0x34, (u8)0x56, (u8)0x78));
        p.append(payload);
        return p;
    }
    transcode_call()
    {
        for (int id = 0; id < setting_count; id++)
            if (id != setting_codec_preference)
                set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
        build_codec_table(str("0 8 9 18 2 3"));
        sink = relay_udp_socket(0);
        u = rtp_bench_open_leg("transcode-u", codec_ulaw, 0, sink_port());
        g = rtp_bench_open_leg("transcode-g", codec_g729, 18, sink_port());
        call_ports[u].rtp_destinations.insert(g);
        call_port::open_channel(call_ports[g], u, channel_destination);
        call_ports[g].rtp_destinations.insert(u);
        call_port::open_channel(call_ports[u], g, channel_destination);
        // A tone, so that neither coder works on silence.
        str samples;
        for (int i = 0; i < 160; i++) {
            int v = (i % 20 < 10) ? 6000 : -6000;
            samples.append(str((u8)(v & 0xFF), (u8)((v >> 8) & 0xFF)));
        }
        transcoder coder;
        str ulaw, g729;
        coder.encode(ulaw, codec_ulaw, samples);
        coder.encode(g729, codec_g729, samples);
        ulaw_packet = packet_of(0, ulaw);
        g729_packet = packet_of(18, g729);
    }
    ~transcode_call()
    {
        call_port::release(u);
        call_port::release(g);
        close(sink);
    }
    // 20 ms of the call, both directions.
    void step()
    {
        n++;
        now += rtimestamp::from_ms(20);
        rtp_bench_stamp(ulaw_packet.buffer(), n);
        rtp_bench_stamp(g729_packet.buffer(), n);
        call_port::receive_rtp(call_ports[u], ulaw_packet, ip_adr(relay_loopback, 41000), now, 0);
        call_port::receive_rtp(call_ports[g], g729_packet, ip_adr(relay_loopback, 41002), now, 0);
        call_port::send_step(call_ports[g]);
        call_port::send_step(call_ports[u]);
    }
};

void BM_rtp_transcode_g711_g729(benchmark::State& state)
{
    transcode_call call;
    for (int i = 0; i < 10; i++)
        call.step();
    uint32_t before = call_ports[call.g].tx_packets;
    for (auto _ : state)
        call.step();
    if (call_ports[call.g].tx_packets - before < (uint32_t)state.iterations() / 2)
        state.SkipWithError("the G.729A leg did not send");
    state.counters["calls_per_core"] =
        benchmark::Counter((double)state.iterations() * 0.020, benchmark::Counter::kIsRate);
    state.counters["g729_payload_bytes"] = call_ports[call.g].tx_payload_bytes;
}
BENCHMARK(BM_rtp_transcode_g711_g729);

}  // namespace
