// media/rtp_receive.cpp -- call_port::receive_rtp: the header, the source and
// SSRC of a received RTP packet, SRTP and the extended sequence number, then
// the stages of rtp_receive_samples.cpp and rtp_relay.cpp.
#include "media/rtp_receive.h"

#include <cstring>

#include "codecs/codec_table.h"
#include "runtime/prefetch.h"
#include "media/rtp_destination.h"
#include "media/srtp.h"
#include "runtime/log.h"

static const int rtp_fixed_header = 12;
// A new SSRC this soon after the last packet is taken for a stray packet.
static const int rtp_ssrc_settle_ms = 100;

static uint32_t rtp_read_u32(const u8* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// The header (count bytes at head) with its CSRC list and extension; -1 when
// they pass the end of the datagram (such a packet is no RTP we can read).
static int rtp_header_bytes(const u8* head, int count)
{
    int length = rtp_fixed_header + 4 * (head[0] & 0x0F);
    if (head[0] & 0x10) {
        if (length + 4 > count)
            return -1;
        length += 4 + 4 * (head[length + 2] << 8 | head[length + 3]);
    }
    return length <= count ? length : -1;
}

// RFC 3550 A.1: the sequence number is put into the cycle nearest the last
// one, so a wrap moves on to the next cycle and a late packet from before the
// wrap stays in the old one.
static int32_t rtp_extend_sequence(int32_t last, int seq)
{
    uint32_t candidate = ((uint32_t)last & 0xFFFF0000u) | (uint32_t)seq;
    int32_t delta = (int32_t)(candidate - (uint32_t)last);
    if (delta < -32768)
        candidate += 65536u;
    else if (delta > 32768)
        candidate -= 65536u;
    return (int32_t)candidate;
}

// The SSRC and the sender compared in place, inline: through str they are a
// memcmp call each, for 4 or 16 bytes.
static bool rtp_same_ssrc(const str& ssrc, const u8* bytes)
{
    if (ssrc.length() != 4)
        return false;
    uint32_t a, b;
    memcpy(&a, ssrc.block_bytes() + ssrc.start, 4);
    memcpy(&b, bytes, 4);
    return a == b;
}

static bool rtp_same_source(const ip_adr& a, const ip_adr& b)
{
    int n = a.adr.length();
    if (a.port != b.port || n != b.adr.length())
        return false;
    if (n == 0)
        return true;
    const char* x = a.adr.block_bytes() + a.adr.start;
    const char* y = b.adr.block_bytes() + b.adr.start;
    uint32_t u, v;
    if (n == 4) {
        memcpy(&u, x, 4);
        memcpy(&v, y, 4);
        return u == v;
    }
    return memcmp(x, y, (size_t)n) == 0;
}

void rtp_receive_open_latch(call_port& port)
{
    port.latch_start = rtimestamp();
    port.latch_packets = 0;
}

static bool rtp_latch_window_open(const call_port& port, const rtimestamp& now)
{
    if (port.latch_start.is_zero())
        return true;
    return port.latch_packets < rtp_latch_packets && now.ms_since(port.latch_start) < rtp_latch_ms;
}

// A packet from the latched source is always welcome; one from elsewhere only
// from the peer's signalling or description address, and then inside the
// window or when it carries on the stream being received.
static bool rtp_source_acceptable(call_port& port, const u8* head, const ip_adr& sender, const rtimestamp& now)
{
    if (rtp_same_source(sender, port.rtp_source))
        return true;
    if (!call_port_accepts_media_from(port, sender))
        return false;
    if (rtp_latch_window_open(port, now))
        return true;
    if (!rtp_same_ssrc(port.remote_ssrc, head + 8))
        return false;
    int seq = head[2] << 8 | head[3];
    int ahead = (seq - (port.rx_ext_seq & 0xFFFF)) & 0xFFFF;
    return ahead >= 1 && ahead <= rtp_latch_seq_ahead;
}

// SRTP: the tag is checked before anything of the port changes. A packet of
// a new SSRC is checked with a context keyed afresh (its rollover counter
// starts at 0), which becomes the port's only when the packet is genuine.
// False: the packet is dropped.
static bool rtp_unprotect(call_port& port, str& packet, bool new_ssrc)
{
    srtp_context fresh;
    srtp_context* rx = &port.srtp[0];
    if (new_ssrc) {
        fresh = port.srtp[0];
        fresh.set_key(port.rx_key.left(srtp_master_key_bytes),
                      port.rx_key.substr(srtp_master_key_bytes, srtp_master_salt_bytes));
        rx = &fresh;
    }
    uint32_t ext_seq = 0;
    srtp_result r = srtp_unprotect_rtp(*rx, packet, ext_seq);
    if (r == srtp_wrong_mac)
        srtp_count_drop(port.srtp_drops);
    else if (r == srtp_replayed)
        srtp_count_replay(port.srtp_replays);
    if (r != srtp_ok)
        return false;
    if (new_ssrc)
        port.srtp[0] = fresh;
    port.rx_ext_seq = (int32_t)ext_seq;
    return true;
}

static void rtp_note_accepted(call_port& port, const u8* head, int count, const rtimestamp& now,
                              uint32_t kernel_time)
{
    port.rx_packets++;
    port.rx_octets += (uint32_t)count;
    port.rtp_received = true;
    uint32_t timestamp = rtp_read_u32(head + 4);
    port.stats.add_transit(timestamp, now.to_8khz_units());
    port.last_rx = now;
    if (port.stats.xr_active)
        port.stats.add_receipt(port.rx_ext_seq, timestamp, kernel_time);
    if (port.latch_start.is_zero())
        port.latch_start = now;
    if (port.latch_packets < rtp_latch_packets)
        port.latch_packets++;
}

static void rtp_learn_event_type(call_port& port, const received_rtp& packet)
{
    // A 4-byte payload of a voice codec is no telephone-event, whatever its
    // first byte.
    if (port.rx_event_pt != -1 || packet.length != 4 || rtp_received_byte(packet, 0) > 11 ||
        is_audio_codec(packet.codec))
        return;
    port.rx_event_pt = packet.payload_type;
    if (log_enabled(2, 7))
        log_message(2, 7, str::format("Received RFC4733 DTMF on codec %d", format_arg(packet.payload_type)),
                    str::null);
}

int rtp_received_byte(const received_rtp& packet, int index)
{
    return index >= 0 && index < packet.length ? packet.bytes[index] : 0;
}

const str& rtp_received_payload(received_rtp& packet)
{
    if (!packet.payload_made) {
        packet.payload = packet.datagram ? packet.datagram->substr(packet.header) : str(packet.bytes, packet.length);
        packet.payload_made = true;
    }
    return packet.payload;
}

void rtp_received_set_payload(received_rtp& packet, const str& payload)
{
    packet.payload = payload;
    packet.payload_made = true;
    packet.bytes = (const u8*)payload.block_bytes() + payload.start;
    packet.length = payload.length();
}

void call_port::receive_rtp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                            uint32_t kernel_time)
{
    // The bytes are read in place: a slice of the datagram costs a lock.
    rtp_receive_bytes(port, (const u8*)datagram.block_bytes() + datagram.start, datagram.length(), &datagram,
                      sender, now, kernel_time);
}

void rtp_receive_bytes(call_port& port, const u8* head, int count, const str* datagram, const ip_adr& sender,
                       const rtimestamp& now, uint32_t kernel_time)
{
    if (count < rtp_fixed_header)
        return;
    int first = head[0];
    if (first == 0 || first == 1 || (first >> 6) != 2) {
        port.last_rx = now;
        return;
    }
    int header = rtp_header_bytes(head, count);
    if (header < 0) {
        if (log_enabled(2, 8))
            log_message(2, 8, str::format("%s: RTP header from %s passes the packet, dropped",
                        format_arg(port.call_id), format_arg(ip_port_to_string(sender))), str::null);
        return;
    }
    if (!rtp_source_acceptable(port, head, sender, now)) {
        if (log_enabled(2, 8))
            log_message(2, 8, str::format("%s: RTP from %s is not the stream received, dropped",
                        format_arg(port.call_id), format_arg(ip_port_to_string(sender))), str::null);
        return;
    }
    bool new_ssrc = !rtp_same_ssrc(port.remote_ssrc, head + 8);
    bool first_ssrc = port.remote_ssrc.empty();
    if (new_ssrc && !first_ssrc && now.ms_since(port.last_rx) < rtp_ssrc_settle_ms)
        return;
    int32_t before = port.rx_ext_seq;
    // Decrypted in place: only an SRTP packet needs a copy of its own.
    str decrypted;
    if (!port.rx_key.empty()) {
        decrypted = datagram ? *datagram : str(head, count);
        if (!rtp_unprotect(port, decrypted, new_ssrc))
            return;
    } else {
        port.rx_ext_seq = rtp_extend_sequence(port.rx_ext_seq, head[2] << 8 | head[3]);
    }
    if (new_ssrc) {
        if (!first_ssrc && log_enabled(2, 5))
            log_message(2, 5, "Tuning to new SSRC", str::null);
        port.remote_ssrc = datagram ? datagram->substr(8, 4) : str(head + 8, 4);
    }
    if (!rtp_same_source(sender, port.rtp_source)) {
        port.rtp_source = sender;
        call_port_choose_rtp_destination(port);
    }
    rtp_note_accepted(port, head, count, now, kernel_time);
    if (port.rx_ext_seq == before)
        return;

    received_rtp received;
    received.payload_type = head[1] & 0x7F;
    received.marker = (head[1] & 0x80) != 0;
    received.codec = port.codec_map.payload_to_codec(received.payload_type);
    received.timestamp = rtp_read_u32(head + 4);
    received.header = header;
    if (port.rx_key.empty()) {
        received.datagram = datagram;
        received.bytes = head + header;
        received.length = count - header;
    } else {
        received.datagram = &decrypted;
        received.length = decrypted.length() > header ? decrypted.length() - header : 0;
        if (received.length > 0)
            received.bytes = (const u8*)decrypted.block_bytes() + decrypted.start + header;
    }
    rtp_learn_event_type(port, received);
    if (rtp_receive_needs_samples(port))
        rtp_receive_decode(port, received);
    rtp_receive_report_event(port, received);
    rtp_receive_inband(port, received);
    rtp_receive_feed(port, received);
    rtp_receive_relay(port, received, port.rx_ext_seq, now);
}

void call_port_prefetch_receive(const call_port& port)
{
    // From the slot's flags and sockets to the end of the receive block;
    // the quality record the loop reads first, the statistics' XR flag and
    // transit fields (at the record's two ends).
    prefetch_span(&port, &port.recordings + 1);
    __builtin_prefetch(&port.quality);
    __builtin_prefetch(&port.stats);
    prefetch_span(&port.stats.has_previous, &port.stats.sum_d_squared + 1);
    __builtin_prefetch(&port.codec_map.payload_codec_fast[0]);
}

// Reads only fields the call before asked for: the port's.
void call_port_prefetch_links(const call_port& port)
{
    __builtin_prefetch(port.rtp4.state);
    prefetch_str_bytes(port.remote_ssrc);
    prefetch_str_bytes(port.rtp_source.adr);
    // The destination set's first node (a heap node of its own): a call
    // port relays to one port.
    if (!port.rtp_destinations.empty())
        __builtin_prefetch(&*port.rtp_destinations.begin());
}

// Reads only lines the calls before asked for; the destination's lines are
// asked for, not read.
void call_port_prefetch_relay(const call_port& port)
{
    int codec = port.chosen_codec;
    for (int slot : port.rtp_destinations) {
        if (slot < 0 || slot >= call_port_slots)
            continue;
        const call_port& dest = call_ports[slot];
        prefetch_span(&dest, &dest.recordings + 1);
        __builtin_prefetch(&dest.ssrc);
        for (const media_channel& c : dest.channels)
            __builtin_prefetch(&c.tail);
        __builtin_prefetch(&dest.tx_key);
        prefetch_span(&dest.relayed_packets, &dest.relayed_bytes + 1);
        if (codec >= 0 && codec < codec_fast_codecs)
            __builtin_prefetch(&dest.codec_map.codec_payload_fast[codec]);
    }
}

// The places of a media-aware destination's channel that the packet's
// frames go to (queue_frame reads the newest timestamp before them).
static void rtp_prefetch_queue_places(const call_port& port, const call_port& dest)
{
    int i = call_port::find_channel(dest, port.index, channel_destination);
    if (i < 0)
        return;
    const media_channel& c = dest.channels[i];
    int tail = c.tail;
    __builtin_prefetch(&c.ts[media_channel::ring_previous(tail)]);
    __builtin_prefetch(&c.codec[tail]);
    __builtin_prefetch(&c.payload[tail]);
    __builtin_prefetch(&c.payload[media_channel::ring_next(tail)]);
}

void call_port_prefetch_send(const call_port& port)
{
    for (int slot : port.rtp_destinations) {
        if (slot < 0 || slot >= call_port_slots)
            continue;
        const call_port& dest = call_ports[slot];
        if (dest.passthrough_mode == 0) {
            rtp_prefetch_queue_places(port, dest);
            continue;
        }
        __builtin_prefetch(dest.rtp4.state);
        prefetch_str_bytes(dest.ssrc);
    }
}
