// libFuzzer target: a stream of arbitrary datagrams received by a call port
// that relays to a second port. Input: byte 0 sets up the port (bit 0 SRTP
// keyed, bit 1 a 4-byte tag instead of 10, bit 2 a conference, bit 3 a
// listener, bit 4 fax detection, bit 5 in-band DTMF, bit 6 the destination in
// pass-through, bit 7 the destination wants telephone-events); then records
// of a flags byte (bit 0: protect the datagram with the port's key before it
// arrives, so the fuzzer reaches past the tag; bits 1-3: a new sender
// address; bits 4-7: tens of ms since the last datagram), a length byte and
// that many bytes. The rings never hold more than 15 entries, the counters
// never count more than arrived, and nothing reads past a datagram.
#include <cstddef>
#include <cstdint>

#include "codecs/codec_table.h"
#include "fuzz/fuzz_check.h"
#include "media/rtp_receive.h"

namespace {

const str rtp_fuzz_key = str("0123456789abcdef0123456789abcd");

void rtp_fuzz_reset(call_port& cp, int slot)
{
    cp.index = slot;
    cp.in_use = true;
    cp.call_id = str("fuzz");
    cp.codec_map.clear();
    cp.codec_map.add(0, codec_ulaw);
    cp.codec_map.add(8, codec_alaw);
    cp.codec_map.add(3, codec_gsm);
    cp.codec_map.add(9, codec_g722);
    cp.codec_map.add(18, codec_g729);
    cp.codec_map.add(2, codec_g726);
    cp.codec_map.add(13, codec_cn);
    cp.codec_map.add(101, codec_dtmf);
    cp.rx_ext_seq = 32768;
    cp.remote_ssrc.clear();
    cp.rtp_source.clear();
    cp.last_rx = rtimestamp();
    rtp_receive_open_latch(cp);
    cp.rx_packets = cp.rx_octets = cp.tx_packets = cp.tx_octets = 0;
    cp.relayed_packets = cp.relayed_bytes = 0;
    cp.srtp_drops = 0;
    cp.stats.reset();
    cp.rx_event_pt = -1;
    cp.last_event_ts = 0;
    cp.inband_event = -1;
    cp.inband_duration = cp.inband_ts = 0;
    cp.synth_samples = 0;
    cp.dtmf_in.reset();
    cp.tones.reset();
    cp.channels[0].reset();
    cp.channels[1].reset();
    cp.listen_read = cp.listen_write = 0;
    cp.rtp_destinations.clear();
    cp.listeners.clear();
    cp.conference = 0;
    cp.passthrough_mode = 0;
    cp.relaying = false;
    cp.packet_ms = 20;
    cp.ssrc = str("SSRC");
    cp.rx_key.clear();
    cp.tx_key.clear();
    cp.srtp[0].reset();
    cp.srtp[1].reset();
    cp.report_dtmf = true;
    cp.report_dtmf_no_te = cp.detect_fax = cp.tone_detect = cp.inband_to_rfc4733 = false;
}

void rtp_fuzz_set_key(srtp_context& ctx, int tag_bytes)
{
    ctx.set_key(rtp_fuzz_key.left(16), rtp_fuzz_key.substr(16, 14));
    ctx.tag_bytes = tag_bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    static bool ready = false;
    if (!ready) {
        build_codec_table(str("0 8 9 18 2 3"));
        ready = true;
    }
    call_port& rx = call_ports[0];
    call_port& dest = call_ports[1];
    rtp_fuzz_reset(rx, 0);
    rtp_fuzz_reset(dest, 1);
    int setup = data[0];
    int tag_bytes = (setup & 2) ? 4 : 10;
    srtp_context sender;
    if (setup & 1) {
        rx.rx_key = rtp_fuzz_key;
        rtp_fuzz_set_key(rx.srtp[0], tag_bytes);
        rtp_fuzz_set_key(sender, tag_bytes);
        dest.tx_key = rtp_fuzz_key;
        rtp_fuzz_set_key(dest.srtp[1], tag_bytes);
    }
    rx.conference = (setup & 4) ? 3 : 0;
    if (setup & 8)
        rx.listeners.insert(2);
    rx.detect_fax = (setup & 16) != 0;
    rx.report_dtmf_no_te = (setup & 32) != 0;
    dest.passthrough_mode = (setup & 64) ? 1 : 0;
    dest.inband_to_rfc4733 = (setup & 128) != 0;
    rx.rtp_destinations.insert(1);
    call_port::open_channel(dest, 0, channel_destination);

    rtimestamp now = rtimestamp::from_seconds(100);
    uint32_t arrived = 0, arrived_octets = 0;
    size_t at = 1;
    while (at + 2 <= size) {
        int flags = data[at];
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        str datagram(data + at, (int)length);
        at += length;
        if ((flags & 1) && (setup & 1) && datagram.length() >= 12) {
            uint32_t index = (uint32_t)(datagram.at(2) << 8 | datagram.at(3));
            srtp_protect_rtp(sender, datagram, index);
        }
        ip_adr from(str((u8)127, (u8)0, (u8)0, (u8)1), 4000 + ((flags >> 1) & 7));
        now += rtimestamp::from_ms(10 * (flags >> 4));
        call_port::receive_rtp(rx, datagram, from, now, 0);
        arrived++;
        arrived_octets += (uint32_t)datagram.length();
        fuzz_check(rx.rx_packets <= arrived && rx.rx_octets <= arrived_octets);
        fuzz_check(dest.channels[0].count() <= media_ring_most && dest.channels[1].count() <= media_ring_most);
        fuzz_check(call_port::listen_count(rx) <= media_ring_most);
        fuzz_check(dest.relayed_packets <= arrived);
    }
    return 0;
}
