// RTCP of a call port: the statistics the receive path keeps for every
// received packet (the transit jitter, and the receipt map when the peer
// asked for RTCP-XR), and one whole 5-second report (SR, SDES and an XR
// packet with every block: loss and duplicate run lengths, receipt times,
// DLRR, statistics summary and VoIP metrics) built and sent to a loopback
// socket after an interval of 250 packets with losses and duplicates.
#include <benchmark/benchmark.h>

#include <string>

#include "codecs/codec_table.h"
#include "media/rtcp.h"
#include "media/rtcp_statistics.h"
#include "settings/settings.h"

namespace {

// 5 s of 20-ms packets: the packets of one RTCP interval.
const int rtcp_bench_interval = 250;
const str rtcp_bench_loopback = str((u8)127, (u8)0, (u8)0, (u8)1);
const char* const rtcp_bench_all_blocks =
    "pkt-loss-rle pkt-dup-rle pkt-rcpt-times rcvr-rtt=all stat-summary=loss,dup,jitt voip-metrics";

// Packet n of the stream: 160 timestamp units a packet, arriving with a
// jitter of up to 7 ms.
uint32_t rtcp_bench_timestamp(int32_t n)
{
    return (uint32_t)n * 160;
}

uint32_t rtcp_bench_arrival(int32_t n)
{
    return (uint32_t)n * 160 + (uint32_t)((n * 7919) % 56);
}

// Per received packet, as the receive path does: the transit statistics
// always, the receipt only with XR. Every interval the map is emptied, as
// the report does.
void BM_rtcp_per_packet(benchmark::State& state)
{
    rtp_statistics stats;
    stats.reset();
    if (state.range(0))
        stats.parse_xr_attribute(str(rtcp_bench_all_blocks));
    int32_t seq = 65536;
    for (auto _ : state) {
        seq++;
        stats.add_transit(rtcp_bench_timestamp(seq), rtcp_bench_arrival(seq));
        if (stats.xr_active)
            stats.add_receipt(seq, rtcp_bench_timestamp(seq), rtcp_bench_arrival(seq));
        if (seq % rtcp_bench_interval == 0)
            stats.received.clear();
    }
    benchmark::DoNotOptimize(stats.jitter);
    state.SetLabel(state.range(0) ? "XR on" : "XR off");
}
BENCHMARK(BM_rtcp_per_packet)->Arg(0)->Arg(1);

struct rtcp_bench_port {
    int slot = -1;
    UDP sink;
    int32_t seq = 65536;

    rtcp_bench_port()
    {
        for (int id = 0; id < setting_count; id++)
            if (id != setting_codec_preference)
                set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
        build_codec_table(str("0 8 9 18 2 3"));
        slot = allocate_call_port(str("bench-rtcp"), str("a"));
        call_port& cp = call_ports[slot];
        call_port::apply_dialog_settings(cp, str("bench-rtcp"));
        cp.tx_key.clear();
        cp.chosen_codec = codec_ulaw;
        cp.packet_ms = 20;
        cp.cname = str("bench@pbx.invalid");
        cp.cname.append('\0');
        cp.remote_ssrc = str((u8)0xCA, (u8)0xFE, (u8)0xF0, (u8)0x0D);
        cp.stats.parse_xr_attribute(str(rtcp_bench_all_blocks));
        cp.rtcp4.open(0, rtcp_bench_loopback, true);
        sink.open(0, rtcp_bench_loopback, true);
        cp.rtcp_destination = ip_adr(rtcp_bench_loopback, sink.get_port());
    }
    ~rtcp_bench_port() { call_port::release(slot); }

    // One interval of packets: every 50th lost, every 60th received twice,
    // and the peer's receiver reference time, so that each block has work.
    void receive_interval()
    {
        rtp_statistics& s = call_ports[slot].stats;
        for (int i = 0; i < rtcp_bench_interval; i++) {
            seq++;
            if (seq % 50 == 0)
                continue;
            s.add_transit(rtcp_bench_timestamp(seq), rtcp_bench_arrival(seq));
            s.add_receipt(seq, rtcp_bench_timestamp(seq), rtcp_bench_arrival(seq));
            if (seq % 60 == 0)
                s.add_receipt(seq, rtcp_bench_timestamp(seq), rtcp_bench_arrival(seq));
        }
        s.lrr = str((u8)0x12, (u8)0x34, (u8)0x56, (u8)0x78);
        s.lrr_arrival = rtimestamp::now();
        call_ports[slot].rx_packets += rtcp_bench_interval;
    }
    // What the report sent, read so that the socket never fills: the XR
    // block types it carries, in order.
    std::string drain()
    {
        str data;
        ip_adr from;
        sink.receive(data, from);
        std::string types;
        for (int at = 0; at + 4 <= data.length(); at += (int)rtcp_get16(data, at + 2) * 4 + 4) {
            if (data.at(at + 1) != 207)
                continue;
            int end = at + (int)rtcp_get16(data, at + 2) * 4 + 4;
            for (int block = at + 8; block + 4 <= end; block += (int)rtcp_get16(data, block + 2) * 4 + 4)
                types += std::to_string(data.at(block));
        }
        return types;
    }
};

void BM_rtcp_full_report(benchmark::State& state)
{
    rtcp_bench_port bench;
    std::string blocks;
    for (auto _ : state) {
        state.PauseTiming();
        bench.receive_interval();
        state.ResumeTiming();
        call_port_send_rtcp_report(call_ports[bench.slot]);
        state.PauseTiming();
        blocks = bench.drain();
        state.ResumeTiming();
    }
    // 123567: loss and duplicate runs, receipt times, DLRR, summary, metrics.
    state.SetLabel("XR blocks " + blocks);
}
BENCHMARK(BM_rtcp_full_report);

} // namespace
