// media/rtp_relay.cpp -- received media passed on to the ports a port sends
// to: relayed at once with only the RTP header rewritten (pass-through), or
// cut into frames queued in the destination's channel for its media clock;
// and the relay sockets of further media lines following their source.
#include "codecs/codec_table.h"
#include "media/rtcp.h"
#include "media/rtp_receive.h"
#include "media/rtp_send.h"
#include "runtime/log.h"
#include "media/port_media.h"

static const int rtp_relay_header = 12;
static const int rtp_relay_end_bit = 0x80;
static const int rtp_relay_frame_step = 80;
// A relay socket follows a new source only after its stream paused this long.
static const int relay_follow_pause_ms = 100;

void call_port_relay_rtp(call_port& dest, const u8* payload, int payload_length, bool marker, int payload_type,
                         const rtimestamp& now)
{
    if (payload_length <= 0)
        return;
    int second_byte = (marker ? 0x80 : 0) | (payload_type & 0x7F);
    int length = rtp_send_packet(dest, second_byte, dest.tx_ts, payload, payload_length);
    if (length < 0)
        return;
    int payload_bytes = length - rtp_relay_header;
    dest.tx_packets++;
    dest.tx_octets += (uint32_t)payload_bytes;
    dest.relayed_packets++;
    dest.relayed_bytes += (uint64_t)payload_bytes;
    dest.tx_seq++;
    dest.tx_ts += (uint32_t)(8 * dest.packet_ms);
    dest.last_relayed = now;
}

static void rtp_relay_fall_back(call_port& dest)
{
    dest.passthrough_mode = 0;
    call_port_schedule_rtcp_update(dest);
}

// True when the destination took the packet unchanged; it then is the only
// one to get it.
static bool rtp_relay_passthrough(call_port& port, call_port& dest, const received_rtp& packet, int32_t ext_seq,
                                  const rtimestamp& now)
{
    if (dest.packet_ms != port.packet_ms) {
        if (log_enabled(2, 6))
            log_message(2, 6, str::format("Different packet size (%d and %d), callid %s, falling back to transcoding",
                        format_arg(dest.packet_ms), format_arg(port.packet_ms), format_arg(port.call_id)), str::null);
        rtp_relay_fall_back(dest);
        return false;
    }
    int p = dest.codec_map.codec_to_payload(packet.codec);
    if (p >= 0 && (!dest.codec_lock || dest.chosen_codec == packet.codec || packet.codec == codec_dtmf ||
                   packet.codec == codec_cn)) {
        // The offsets are fixed on the first relayed packet of a period, so
        // the destination's own sequence and timestamp go on without a jump.
        if (!dest.relaying) {
            dest.relaying = true;
            dest.seq_offset = (int32_t)(dest.tx_seq - (uint32_t)ext_seq);
            dest.ts_offset = (int32_t)(dest.tx_ts - packet.timestamp);
        }
        dest.tx_seq = (uint32_t)ext_seq + (uint32_t)dest.seq_offset;
        dest.tx_ts = packet.timestamp + (uint32_t)dest.ts_offset;
        call_port_relay_rtp(dest, packet.bytes, packet.length, packet.marker, p, now);
        return true;
    }
    if (dest.chosen_codec != -1) {
        if (log_enabled(2, 6))
            log_message(2, 6, str::format("Different Codecs (local %s, remote %s), callid %s, falling back to transcoding",
                        format_arg(get_codec_name(packet.codec)), format_arg(get_codec_name(dest.chosen_codec)),
                        format_arg(port.call_id)), str::null);
        rtp_relay_fall_back(dest);
    }
    return false;
}

static void rtp_relay_event(call_port& port, call_port& dest, const received_rtp& packet)
{
    // An event is 4 bytes at least; a shorter payload carries none.
    if (packet.length < 4)
        return;
    int event = rtp_received_byte(packet, 0);
    if (rtp_received_byte(packet, 1) & rtp_relay_end_bit) {
        port.tx_event = -1;
        call_port::clear_channel(dest, port.index, channel_destination);
        return;
    }
    if (event > 15)
        return;
    uint32_t ts = packet.timestamp;
    str key((u8)(ts >> 24), (u8)(ts >> 16), (u8)(ts >> 8), (u8)ts);
    call_port::queue_dtmf_event(dest, port.index, channel_destination, ts, key, (char)event);
}

// How a payload is cut into 10-ms frames: bytes a frame, timestamp step a
// frame, empty slots after each frame (10 ms that the frame already covers).
struct rtp_frame_cut {
    int bytes = 0;
    int step = 0;
    int empty_slots = 0;
};

static rtp_frame_cut rtp_frame_cut_of(int codec, int payload_bytes)
{
    if (codec == codec_ulaw || codec == codec_alaw || codec == codec_g722)
        return {80, 80, 0};
    if (codec == codec_g726)
        return {40, 80, 0};
    if (codec == codec_g729)
        return {10, 80, 0};
    if (codec == codec_gsm)
        return payload_bytes % 65 == 0 ? rtp_frame_cut{65, 320, 3} : rtp_frame_cut{33, 160, 1};
    return {};
}

static void rtp_relay_frames(call_port& port, call_port& dest, received_rtp& packet)
{
    rtp_frame_cut cut = rtp_frame_cut_of(packet.codec, packet.length);
    if (cut.bytes == 0)
        return;
    const str& payload = rtp_received_payload(packet);
    uint32_t ts = packet.timestamp;
    // A short last frame is not queued.
    for (int at = 0; at + cut.bytes <= payload.length(); at += cut.bytes) {
        call_port::queue_frame(dest, port.index, channel_destination, (uint32_t)packet.codec, ts,
                               payload.substr(at, cut.bytes));
        for (int slot = 1; slot <= cut.empty_slots; slot++)
            call_port::queue_frame(dest, port.index, channel_destination, (uint32_t)packet.codec,
                                   ts + (uint32_t)(slot * rtp_relay_frame_step), str());
        ts += (uint32_t)cut.step;
    }
}

void rtp_receive_relay(call_port& port, received_rtp& packet, int32_t ext_seq, const rtimestamp& now)
{
    // A payload type without a codec only moves the counters.
    if (packet.codec < 0)
        return;
    for (int slot : port.rtp_destinations) {
        if (slot < 0 || slot >= call_port_slots || call_port::is_free(call_ports[slot]))
            continue;
        call_port& dest = call_ports[slot];
        if (dest.passthrough_mode == 1 && rtp_relay_passthrough(port, dest, packet, ext_seq, now))
            return;
        if (packet.codec == codec_dtmf)
            rtp_relay_event(port, dest, packet);
        else
            rtp_relay_frames(port, dest, packet);
    }
}

static bool relay_window_open(const passthrough_entry& entry, const rtimestamp& now)
{
    if (entry.latch_start.is_zero())
        return true;
    return entry.latch_packets < rtp_latch_packets && now.ms_since(entry.latch_start) < rtp_latch_ms;
}

// The datagram carries on the stream relayed so far: same SSRC, sequence a
// little ahead (a peer whose NAT binding changed).
static bool relay_continues_stream(const passthrough_entry& entry, const str& datagram)
{
    if (entry.ssrc.empty() || datagram.length() < rtp_relay_header || !datagram.substr(8, 4).equals(entry.ssrc))
        return false;
    int seq = datagram.at(2) << 8 | datagram.at(3);
    int ahead = (seq - entry.last_seq) & 0xFFFF;
    return ahead >= 1 && ahead <= rtp_latch_seq_ahead;
}

static void relay_note_taken(passthrough_entry& entry, const ip_adr& sender, const str& datagram,
                             const rtimestamp& now)
{
    entry.last_change = now;
    if (entry.latch_start.is_zero())
        entry.latch_start = now;
    if (entry.latch_packets < rtp_latch_packets)
        entry.latch_packets++;
    // Only the stream of the source followed is the one to continue. The
    // bytes are read in place; the SSRC is kept only when it changes (a
    // slice would also hold the datagram's whole block).
    if (sender == entry.remote && datagram.length() >= rtp_relay_header) {
        const u8* head = (const u8*)datagram.block_bytes() + datagram.start;
        if (!entry.ssrc.equals(head + 8, 4))
            entry.ssrc = str(head + 8, 4);
        entry.last_seq = head[2] << 8 | head[3];
    }
}

bool call_port::check_passthrough_source(passthrough_entry& entry, const ip_adr& sender, const str& datagram,
                                         const rtimestamp& now)
{
    if (sender != entry.remote) {
        bool follow = false;
        if (relay_window_open(entry, now)) {
            // Two senders at once keep the first: a source is followed only
            // once the stream it replaces has paused.
            if (entry.last_change.is_zero() || now.ms_since(entry.last_change) > relay_follow_pause_ms)
                follow = true;
        } else if (relay_continues_stream(entry, datagram)) {
            follow = true;
        } else {
            if (log_enabled(2, 8))
                log_message(2, 8, str::format("Passthrough: datagram from %s is not the stream relayed, dropped",
                            format_arg(ip_port_to_string(sender))), str::null);
            return false;
        }
        if (follow) {
            if (log_enabled(2, 5))
                log_message(2, 5, "Passthrough: Changing destination", str::null);
            set_relay_destination(entry, sender, true);
        }
    }
    relay_note_taken(entry, sender, datagram, now);
    return true;
}
