// libFuzzer target: RTCP received by a call port that is keyed for SRTCP.
// Input: a suite byte (tag 10, 4 or 0 by its value mod 3; the rest of the
// byte is the sender's SRTCP index), then a compound packet. The packet as
// it stands must be refused or taken whole by the keyed port; sealed by the
// peer under the same key it is always taken, and it leaves the keyed port
// exactly as the plain packet leaves a port without keys (round trip,
// sender report time, the peer's metrics and jitter), the wall clock pinned.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/rtcp.h"
#include "media/rtcp_statistics.h"
#include "media/srtp.h"

namespace {

const int rtcp_srtcp_tags[3] = {10, 4, 0};
const uint64_t rtcp_srtcp_wall_ms = 1797141600250ull;

str rtcp_srtcp_key()
{
    str key;
    for (int i = 0; i < 30; i++)
        key.append((char)(0x30 + i));
    return key;
}

call_port& rtcp_srtcp_port(int slot, const str& key, int tag)
{
    call_port& port = call_ports[slot];
    call_port::clear(port);
    port.index = slot;
    port.ssrc = str((u8)0x11, (u8)0x22, (u8)0x33, (u8)0x44);
    port.remote_ssrc = str((u8)0xCA, (u8)0xFE, (u8)0xF0, (u8)0x0D);
    port.stats.reset();
    if (!key.empty()) {
        port.rx_key = key;
        port.srtp[0].tag_bytes = tag;
        port.srtp[0].set_key(key.left(16), key.substr(16, 14));
    }
    return port;
}

void rtcp_srtcp_same_reading(const call_port& plain, const call_port& keyed)
{
    fuzz_check(plain.lsr == keyed.lsr);
    fuzz_check(plain.sr_received_at == keyed.sr_received_at);
    fuzz_check(plain.remote_metrics == keyed.remote_metrics);
    fuzz_check(plain.remote_jitter == keyed.remote_jitter);
    fuzz_check(plain.stats.round_trip == keyed.stats.round_trip);
    fuzz_check(plain.stats.lrr == keyed.stats.lrr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    walltime_pin(rtcp_srtcp_wall_ms);
    str key = rtcp_srtcp_key();
    int tag = rtcp_srtcp_tags[data[0] % 3];
    str datagram((const char*)data + 1, (int)size - 1);
    ip_adr peer(str((u8)192, (u8)0, (u8)2, (u8)1), 4001);
    rtimestamp at = rtimestamp::from_seconds(1000);

    call_port& raw = rtcp_srtcp_port(0, key, tag);
    call_port::receive_rtcp(raw, datagram, peer, at);
    bool taken = raw.last_rx == at;
    fuzz_check(taken == !raw.rtcp_source.adr.empty());
    fuzz_check(raw.remote_metrics.length() <= datagram.length());

    call_port& plain = rtcp_srtcp_port(1, str(), tag);
    call_port::receive_rtcp(plain, datagram, peer, at);
    srtp_context sender;
    sender.tag_bytes = tag;
    sender.set_key(key.left(16), key.substr(16, 14));
    str sealed = datagram;
    uint32_t index = data[0] >> 2;
    if (srtcp_protect(sender, sealed, index) == srtp_ok) {
        call_port& keyed = rtcp_srtcp_port(2, key, tag);
        call_port::receive_rtcp(keyed, sealed, peer, at);
        fuzz_check(keyed.last_rx == at);
        rtcp_srtcp_same_reading(plain, keyed);
        call_port::clear(keyed);
    }
    fuzz_check(plain.stats.round_trip >= 0 && plain.stats.round_trip < 655360);
    call_port::clear(raw);
    call_port::clear(plain);
    walltime_pin(0);
    return 0;
}
