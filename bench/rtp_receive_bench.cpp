// The receive path of a call port, one 20-ms PCMU packet (172 bytes) per
// iteration: relayed in pass-through to a bridged port that sends it to a
// local UDP socket, and decoded for a listener while its frames are queued in
// the bridged port's channel (the media-aware path). The time per iteration
// is the cost of one received packet.
#include <benchmark/benchmark.h>

#include "bench/rtp_bench_packets.h"
#include "codecs/codec_table.h"
#include "media/rtp_receive.h"
#include "settings/settings.h"

namespace {

const str rtp_bench_loopback = str((u8)127, (u8)0, (u8)0, (u8)1);

struct rtp_bench_pair {
    int from = -1, to = -1;
    UDP sink;
    str datagram;

    rtp_bench_pair(bool passthrough)
    {
        for (int id = 0; id < setting_count; id++)
            if (id != setting_codec_preference)
                set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
        build_codec_table(str("0 8 9 18 2 3"));
        from = allocate_call_port(str("bench-from"), str("a"));
        call_port::apply_dialog_settings(call_ports[from], str("bench-from"));
        to = allocate_call_port(str("bench-to"), str("b"));
        call_port::apply_dialog_settings(call_ports[to], str("bench-to"));
        call_port& a = call_ports[from];
        call_port& b = call_ports[to];
        a.codec_map.add(0, codec_ulaw);
        b.codec_map.add(0, codec_ulaw);
        b.tx_key.clear();
        b.media_ipv6 = false;
        sink.open(0, rtp_bench_loopback, true);
        b.rtp4.set(ip_adr(rtp_bench_loopback, sink.get_port()));
        b.passthrough_mode = passthrough ? 1 : 0;
        if (!passthrough)
            a.listeners.insert(to);
        a.rtp_destinations.insert(to);
        call_port::open_channel(b, from, channel_destination);
        datagram = str((u8)0x80, (u8)0, (u8)0, (u8)0);
        datagram.append(str((u8)0, (u8)0, (u8)0, (u8)0));
        datagram.append(str((u8)0x12, (u8)0x34, (u8)0x56, (u8)0x78));
        datagram.append(str((unsigned char)0x55, 160));
    }
    ~rtp_bench_pair()
    {
        call_port::release(from);
        call_port::release(to);
    }
    // The next packet of the stream, 20 ms after the last, received by the port.
    void receive_next()
    {
        next(++sent);
        now += rtimestamp::from_ms(20);
        call_port::receive_rtp(call_ports[from], datagram, peer, now, 0);
    }
    uint32_t sent = 0;
    rtimestamp now = rtimestamp::from_seconds(1000);
    ip_adr peer = ip_adr(rtp_bench_loopback, 40000);

    // Sequence number and timestamp moved on.
    void next(uint32_t n) { rtp_bench_stamp(datagram.buffer(), n); }
};

void BM_rtp_receive_passthrough(benchmark::State& state)
{
    rtp_bench_pair pair(true);
    for (auto _ : state)
        pair.receive_next();
    state.SetItemsProcessed(state.iterations());
    state.counters["relayed"] = (double)call_ports[pair.to].relayed_packets;
}
BENCHMARK(BM_rtp_receive_passthrough);

void BM_rtp_receive_decode_into_channel(benchmark::State& state)
{
    rtp_bench_pair pair(false);
    call_port& a = call_ports[pair.from];
    call_port& b = call_ports[pair.to];
    int channel = call_port::find_channel(b, pair.from, channel_destination);
    for (auto _ : state) {
        pair.receive_next();
        // What the media clock and the listener take each 20 ms.
        b.channels[channel].empty_ring();
        a.listen_read = a.listen_write;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_rtp_receive_decode_into_channel);

}
