// libFuzzer target: RTCP datagrams received by a call port, and the XR packet
// built from a received-packet pattern. Input: a byte of limits (the loss
// and receipt-times block limits of the peer's a=rtcp-xr), then the datagram.
// The datagram is received (SR, XR blocks), its VoIP metrics turned into
// report lines; then its bytes, two at a time, are taken as sequence number
// steps of received packets and a report is built. What is kept never passes
// the datagram, a round trip stays within its range, and the XR packet's
// length fields walk its blocks exactly.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/quality_report.h"
#include "media/rtcp.h"
#include "media/rtcp_statistics.h"

namespace {

void rtcp_fuzz_check_xr(const str& xr)
{
    if (xr.empty())
        return;
    fuzz_check(xr.length() % 4 == 0);
    fuzz_check((int)rtcp_get16(xr, 2) == xr.length() / 4 - 1);
    int at = 8;
    while (at < xr.length()) {
        fuzz_check(at + 4 <= xr.length());
        at += (int)rtcp_get16(xr, at + 2) * 4 + 4;
    }
    fuzz_check(at == xr.length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    call_port& port = call_ports[0];
    call_port::clear(port);
    port.index = 0;
    port.ssrc = str((u8)0x11, (u8)0x22, (u8)0x33, (u8)0x44);
    port.remote_ssrc = str((u8)0xCA, (u8)0xFE, (u8)0xF0, (u8)0x0D);
    port.stats.reset();
    int limits = data[0];
    str datagram((const char*)data + 1, (int)size - 1);

    call_port::receive_rtcp(port, datagram, ip_adr(str((u8)192, (u8)0, (u8)2, (u8)1), 4001), rtimestamp::now());
    fuzz_check(port.remote_metrics.length() <= datagram.length());
    fuzz_check(port.lsr.empty() || port.lsr.length() == 4);
    fuzz_check(port.stats.round_trip >= 0 && port.stats.round_trip < 655360);
    vq_metrics_text(port.remote_metrics, port.remote_jitter);

    str wish = str::format("pkt-loss-rle=%d pkt-dup-rle pkt-rcpt-times=%d stat-summary voip-metrics",
                           (limits & 15) * 8, (limits >> 4) * 8);
    port.stats.parse_xr_attribute(wish);
    int32_t seq = 1000;
    for (int i = 0; i + 1 < datagram.length(); i += 2) {
        seq += (int32_t)rtcp_get16(datagram, i) % 300 - 20;
        port.stats.add_receipt(seq, (uint32_t)seq * 160, (uint32_t)i * 80);
    }
    rtp_statistics& s = port.stats;
    s.build_metrics_block(port.remote_ssrc, 0, 20);
    s.build_summary_block(port.remote_ssrc);
    rtcp_fuzz_check_xr(s.build_xr_packet(port.remote_ssrc, port.ssrc, rtimestamp::now()));
    fuzz_check(s.received.empty());
    call_port::clear(port);
    return 0;
}
