// media/rtp_send.cpp -- the voice half of the send path: the step of a port
// on the media clock, the 10-ms blocks it mixes from its channels, its play
// file and its music on hold, what recorders and listeners get of them, and
// the RTP packet around the encoded payload.
#include "media/rtp_send.h"

#include <cstring>
#include <utility>

#include "codecs/codec_table.h"
#include "media/call_port_hooks.h"
#include "media/pcm_ops.h"
#include "runtime/prefetch.h"
#include "media/rtp_header.h"
#include "runtime/log.h"

static const int rtp_send_block_bytes = 160;    // 10 ms of 16-bit samples
// Silent packets held back in a row before one goes out to keep the path open.
static const int rtp_send_silent_most = 50;
// A file waits for RTP from the peer until this many packets went out.
static const uint32_t rtp_send_play_wait_packets = 50;
static const int rtp_send_hold_cn_steps = 99;
static const int rtp_send_cn_payload_type = 13;
static const u8 rtp_send_cn_payload[32] = {0x0a, 0x00, 0x1b, 0x35, 0x4e, 0x67, 0x7f, 0x95, 0xaa, 0xbd, 0xcd,
                                           0xdc, 0xe8, 0xf2, 0xf8, 0xfd, 0xfe, 0xfd, 0xf8, 0xf2, 0xe8, 0xdc,
                                           0xcd, 0xbd, 0xaa, 0x95, 0x7f, 0x67, 0x4e, 0x35, 0x1b, 0x00};

str rtp_send_header(const call_port& port, int second_byte, uint32_t ts)
{
    uint32_t seq = port.tx_seq;
    str header((u8)0x80, (u8)second_byte, (u8)(seq >> 8), (u8)seq);
    header.append(str((u8)(ts >> 24), (u8)(ts >> 16), (u8)(ts >> 8), (u8)ts));
    header.append(port.ssrc);
    return header;
}

static void rtp_write_header(u8* out, const call_port& port, int second_byte, uint32_t seq, uint32_t ts)
{
    out[0] = 0x80;
    out[1] = (u8)second_byte;
    out[2] = (u8)(seq >> 8);
    out[3] = (u8)seq;
    out[4] = (u8)(ts >> 24);
    out[5] = (u8)(ts >> 16);
    out[6] = (u8)(ts >> 8);
    out[7] = (u8)ts;
    if (port.ssrc.length() == 4)
        memcpy(out + 8, port.ssrc.block_bytes() + port.ssrc.start, 4);
    else
        memset(out + 8, 0, 4);
}

// One part of a payload (a frame of a packet, or a received payload relayed
// as it came), read in place.
struct rtp_send_part {
    const u8* bytes = nullptr;
    int length = 0;
};

static rtp_send_part rtp_send_part_of(const str& s)
{
    return {(const u8*)s.block_bytes() + s.start, s.length()};
}

// The bytes of a payload given in parts (the frames of one packet).
static int rtp_send_parts_length(const rtp_send_part* parts, int count)
{
    int length = 0;
    for (int i = 0; i < count; i++)
        length += parts[i].length;
    return length;
}

// Plain RTP is built on the stack; SRTP, the paging group and odd sizes go
// through a str. False when the port needs the str path.
static bool rtp_send_plain(call_port& port, int second_byte, uint32_t ts, const rtp_send_part* parts, int count,
                           int& out_length)
{
    int payload_length = rtp_send_parts_length(parts, count);
    int length = rtp_fixed_header + payload_length;
    if (!port.tx_key.empty() || length > rtp_send_stack_bytes || port.multicast || port.ssrc.length() != 4 ||
        payload_length == 0)
        return false;
    u8 packet[rtp_send_stack_bytes];
    rtp_write_header(packet, port, second_byte, port.tx_seq, ts);
    u8* at = packet + rtp_fixed_header;
    for (int i = 0; i < count; i++) {
        if (parts[i].length > 0)
            memcpy(at, parts[i].bytes, (size_t)parts[i].length);
        at += parts[i].length;
    }
    if (port.media_ipv4 && port.rtp4.is_open())
        port.rtp4.send_bytes(packet, length);
    if (port.media_ipv6 && port.rtp6.is_open())
        port.rtp6.send_bytes(packet, length);
    out_length = length;
    return true;
}

// rtp_send_packet with the payload in parts.
static int rtp_send_packet_parts(call_port& port, int second_byte, uint32_t ts, const rtp_send_part* parts,
                                 int count)
{
    int length = 0;
    if (rtp_send_plain(port, second_byte, ts, parts, count, length))
        return length;
    str packet = rtp_send_header(port, second_byte, ts);
    for (int i = 0; i < count; i++)
        packet.append(parts[i].bytes, parts[i].length);
    if (!rtp_send_protect(port, packet))
        return -1;
    rtp_send_datagram(port, packet);
    return packet.length();
}

int rtp_send_packet(call_port& port, int second_byte, uint32_t ts, const u8* payload, int length)
{
    rtp_send_part part = {payload, length};
    return rtp_send_packet_parts(port, second_byte, ts, &part, 1);
}

bool rtp_send_protect(call_port& port, str& packet)
{
    if (port.tx_key.empty())
        return true;
    srtp_result r = srtp_protect_rtp(port.srtp[1], packet, port.tx_seq);
    if (r == srtp_ok)
        return true;
    if (log_enabled(2, 5))
        log_message(2, 5, str::format("SRTP: packet of port %d not protected (%d), not sent", format_arg(port.index),
                    format_arg((int)r)), str::null);
    return false;
}

void rtp_send_datagram(call_port& port, const str& packet)
{
    if (port.media_ipv4 && port.rtp4.is_open())
        port.rtp4.send(packet);
    if (port.media_ipv6 && port.rtp6.is_open())
        port.rtp6.send(packet);
    if (port.multicast)
        call_port::send_multicast(port, packet);
}

uint32_t rtp_send_packet_units(const call_port& port)
{
    return (uint32_t)(8 * port.packet_ms);
}

// 10-ms blocks in one packet of the port; at least one.
static int rtp_send_blocks(const call_port& port)
{
    int n = port.packet_ms / 10;
    return n < 1 ? 1 : n;
}

static str rtp_send_silence()
{
    return str('\0', rtp_send_block_bytes);
}

// The block to the recordings that have a file and a writer, and to the
// channel each listener keeps for this port.
static void rtp_send_share_block(call_port& port, const str& block)
{
    for (auto& entry : port.recordings) {
        port_recording& r = entry.second;
        if (!r.file_name.empty() && r.writer.is_set())
            r.writer.write(block);
    }
    for (int slot : port.listeners)
        if (slot >= 0 && slot < call_port_slots && !call_port::is_free(call_ports[slot]))
            call_port::append_frame(call_ports[slot], port.index, channel_listener, (uint32_t)codec_linear, block);
}

// send_rtp with the payload in parts.
static void rtp_send_rtp_parts(call_port& port, const rtp_send_part* parts, int count, int payload_type)
{
    if (rtp_send_parts_length(parts, count) == 0)
        return;
    port.relaying = false;
    int marker = port.talkspurt ? 0 : 0x80;
    port.talkspurt = true;
    port.dtmf_marker_sent = false;
    int length = rtp_send_packet_parts(port, marker | (payload_type & 0x7F), port.tx_ts, parts, count);
    if (length < 0)
        return;
    port.tx_packets++;
    port.tx_octets += (uint32_t)(length - rtp_fixed_header);
    port.tx_seq++;
    port.tx_ts += rtp_send_packet_units(port);
}

void call_port::send_rtp(call_port& port, const str& payload, int payload_type)
{
    rtp_send_part part = rtp_send_part_of(payload);
    rtp_send_rtp_parts(port, &part, 1, payload_type);
}

void call_port::send_comfort_noise(call_port& port)
{
    port.talkspurt = false;
    send_rtp(port, str(rtp_send_cn_payload, (int)sizeof rtp_send_cn_payload), rtp_send_cn_payload_type);
    port.talkspurt = false;
}

// A held port keeps its timestamp running and the stream open with a
// comfort-noise packet every 100 steps; a trunk leg still records and
// shares what it receives.
static void rtp_send_hold_step(call_port& port)
{
    if (++port.hold_count > rtp_send_hold_cn_steps) {
        port.hold_count = 0;
        call_port::send_comfort_noise(port);
    } else {
        port.tx_ts += rtp_send_packet_units(port);
    }
    if ((port.recordings.empty() && port.listeners.empty()) || port.trunk_name.empty())
        return;
    for (int i = 0; i < rtp_send_blocks(port); i++) {
        str block = call_port::take_listen_block(port);
        if (!block.empty())
            rtp_send_share_block(port, block);
    }
}

static bool rtp_send_event_pending(const call_port& port)
{
    for (const media_channel& c : port.channels)
        if (c.source >= 0 && !c.event_done)
            return true;
    return false;
}

void call_port::send_step(call_port& port)
{
    if (port.t38.active) {
        send_t38_step(port);
        return;
    }
    if (is_unset_address(port.rtp_destination))
        return;
    if (port.on_hold) {
        rtp_send_hold_step(port);
        return;
    }
    if (rtp_send_event_pending(port))
        send_dtmf(port);
    else
        send_voice(port);
}

// The channel whose next frame is a telephone event, or null.
static media_channel* rtp_send_event_channel(call_port& port)
{
    for (media_channel& c : port.channels)
        if (c.count() > 0 && c.codec[c.head] == (uint32_t)codec_dtmf)
            return &c;
    return nullptr;
}

static bool rtp_send_direct_packet(call_port& port, int blocks);

void call_port::send_voice(call_port& port)
{
    if (port.chosen_codec == -1)
        return;
    if (!port.talkspurt)
        port.tx_transcoder.reset_encoder(port.chosen_codec);
    int blocks = rtp_send_blocks(port);
    if (rtp_send_direct_packet(port, blocks))
        return;
    int underruns_before = port.mix_seq;
    str payload;
    for (int i = 0; i < blocks; i++) {
        if (media_channel* c = rtp_send_event_channel(port)) {
            c->event_done = false;
            send_dtmf(port);
            return;
        }
        str block;
        next_frame(block, port, port.chosen_codec);
        payload.append(block);
    }
    // Timestamps keep sampling time across the packets held back (RFC 3550
    // 5.1), so the peer's jitter buffer sees a gap, not a clock jump.
    if (port.mix_seq - underruns_before == blocks && port.mix_repeat < rtp_send_silent_most) {
        port.mix_repeat++;
        port.tx_ts += rtp_send_packet_units(port);
        return;
    }
    int payload_type = port.codec_map.codec_to_payload(port.chosen_codec);
    if (payload_type < 0)
        return;
    port.tx_payload_bytes = payload.length();
    send_rtp(port, payload, payload_type);
    port.mix_repeat = 0;
}

// The only channel with a source when the port mixes nothing else into it:
// its frames may leave as they came. Null otherwise.
static media_channel* rtp_send_direct_channel(call_port& port)
{
    if (port.player.is_set() || !port.moh.name.empty() || !port.recordings.empty() || !port.listeners.empty())
        return nullptr;
    media_channel* only = nullptr;
    for (media_channel& c : port.channels) {
        if (c.source < 0)
            continue;
        if (only)
            return nullptr;
        only = &c;
    }
    return only;
}

// Most frames a packet takes straight from its channel.
static const int rtp_send_direct_most = 8;

// The packet of the direct channel's next frames as they came, when the
// channel holds one for each block, all in the codec sent and no event
// waits: the packet next_frame's blocks would make, sent from the frames in
// place instead of a payload put together first. False, nothing taken,
// otherwise.
static bool rtp_send_direct_packet(call_port& port, int blocks)
{
    media_channel* c = rtp_send_direct_channel(port);
    if (!c || blocks > rtp_send_direct_most || c->count() < blocks || port.chosen_codec == codec_dtmf)
        return false;
    for (const media_channel& other : port.channels)
        if (&other != c && other.count() > 0 && other.codec[other.head] == (uint32_t)codec_dtmf)
            return false;
    rtp_send_part frames[rtp_send_direct_most];
    for (int i = 0, at = c->head; i < blocks; i++, at = media_channel::ring_next(at)) {
        if (c->codec[at] != (uint32_t)port.chosen_codec)
            return false;
        frames[i] = rtp_send_part_of(c->payload[at]);
    }
    int payload_type = port.codec_map.codec_to_payload(port.chosen_codec);
    if (payload_type >= 0) {
        port.tx_payload_bytes = rtp_send_parts_length(frames, blocks);
        rtp_send_rtp_parts(port, frames, blocks, payload_type);
        port.mix_repeat = 0;
    }
    for (int i = 0; i < blocks; i++) {
        c->payload[c->head].clear();
        c->head = media_channel::ring_next(c->head);
    }
    return true;
}

// The frame at the channel's head, taken out of the ring.
static str rtp_send_take_frame(media_channel& c, uint32_t& out_codec)
{
    // Moved out: the place is left empty without a second handle on the block.
    str frame = std::move(c.payload[c.head]);
    out_codec = c.codec[c.head];
    c.head = media_channel::ring_next(c.head);
    return frame;
}

// Every channel's next frame decoded, 10 ms at a time, added to the mix; a
// part block is padded with silence to a whole one.
static void rtp_send_mix_channels(call_port& port, str& mix)
{
    for (media_channel& c : port.channels) {
        if (c.count() == 0)
            continue;
        uint32_t codec = 0;
        str frame = rtp_send_take_frame(c, codec);
        str samples;
        port.tx_transcoder.decode(samples, (int)codec, frame, false);
        if (samples.length() < rtp_send_block_bytes)
            samples.append(str('\0', rtp_send_block_bytes - samples.length()));
        pcm_add(mix, samples);
    }
}

static void rtp_send_dialog_eof(call_port& port)
{
    if (port.play_alert && call_port_events.dialog_eof)
        call_port_events.dialog_eof(port.index, port.play_text);
}

// The files of play_text, split at blanks, in play_list.
static void rtp_send_fill_play_list(call_port& port)
{
    port.play_list.clear();
    const str& text = port.play_text;
    int start = -1;
    for (int i = 0; i <= text.length(); i++) {
        bool blank = i == text.length() || text.at(i) == ' ' || text.at(i) == '\t';
        if (!blank && start < 0)
            start = i;
        else if (blank && start >= 0) {
            port.play_list.push_back(text.substr(start, i - start));
            start = -1;
        }
    }
}

// The file ended: the next of the list, the list again when it loops, or
// the end of playing with DialogEOF. A file that opens is read at once.
static void rtp_send_next_file(call_port& port, str& mix)
{
    port.player.release();
    if (port.play_list.empty()) {
        rtp_send_dialog_eof(port);
        if (port.play_loop)
            rtp_send_fill_play_list(port);
        else {
            port.play_text.clear();
            port.play_list.clear();
        }
    }
    if (port.play_list.empty())
        return;
    str name = port.play_list.front();
    port.play_list.pop_front();
    port.player.open(name, port.play_cache);
    str block = port.player.read(rtp_send_block_bytes);
    if (block.length() == rtp_send_block_bytes)
        pcm_add(mix, block);
}

static void rtp_send_mix_file(call_port& port, str& mix)
{
    if (port.player.empty()) {
        if (port.play_failed) {
            rtp_send_dialog_eof(port);
            port.play_failed = false;
        }
        return;
    }
    // On an answered call a file waits until the peer's media arrives, or
    // a second of packets went out without it (a peer that only listens).
    if (!port.rtp_received) {
        if (port.state_code < 200 || port.tx_packets > rtp_send_play_wait_packets)
            port.rtp_received = true;
        return;
    }
    str block = port.player.read(rtp_send_block_bytes);
    if (block.length() == rtp_send_block_bytes)
        pcm_add(mix, block);
    else
        rtp_send_next_file(port, mix);
}

void call_port::next_frame(str& out, call_port& port, int codec)
{
    if (media_channel* c = rtp_send_direct_channel(port)) {
        if (c->count() == 0) {
            port.mix_seq++;
            port.tx_transcoder.encode(out, codec, rtp_send_silence());
            return;
        }
        if (c->codec[c->head] == (uint32_t)codec) {
            uint32_t frame_codec = 0;
            out = rtp_send_take_frame(*c, frame_codec);
            return;
        }
    }
    str mix = rtp_send_silence();
    rtp_send_mix_channels(port, mix);
    rtp_send_mix_file(port, mix);
    if (!port.moh.name.empty()) {
        str block = port.moh.read(rtp_send_block_bytes);
        // A file not loaded yet reads as silence: its fade-in waits for the
        // first sound rather than running out on nothing.
        bool loading = port.moh.kind == audio_source_file && port.moh.in_step;
        if (block.length() == rtp_send_block_bytes && !loading)
            pcm_mix_ramp(mix, block, port.moh_volume, port.moh_delta, port.moh_target);
    }
    if (!port.recordings.empty() || !port.listeners.empty()) {
        str both = mix;
        str received = take_listen_block(port);
        if (!received.empty())
            pcm_add(both, received);
        rtp_send_share_block(port, both);
    }
    port.tx_transcoder.encode(out, codec, mix);
}

void call_port_prefetch_clock(const call_port& port)
{
    __builtin_prefetch(&port.index);
    __builtin_prefetch(&port.packet_ms);
    __builtin_prefetch(&port.clock_active);
}

void call_port_prefetch_step(const call_port& port)
{
    // The sockets, counters, codec and send state, then what send_step and
    // rtp_send_direct_channel look at on the way.
    prefetch_span(&port, &port.recordings + 1);
    __builtin_prefetch(&port.t38.active);
    __builtin_prefetch(&port.rtp_destination);
    __builtin_prefetch(&port.on_hold);
    __builtin_prefetch(&port.mix_repeat);
    __builtin_prefetch(&port.player);
    __builtin_prefetch(&port.moh.name);
    __builtin_prefetch(&port.codec_map.codec_payload_fast[0]);
    __builtin_prefetch(&port.tx_payload_bytes);
    __builtin_prefetch(&port.tx_key);
    __builtin_prefetch(&port.ssrc);
    for (const media_channel& c : port.channels)
        __builtin_prefetch(&c.head);
}

// Reads only lines call_port_prefetch_step asked for.
void call_port_prefetch_step_links(const call_port& port)
{
    __builtin_prefetch(port.rtp4.state);
    prefetch_str_bytes(port.ssrc);
    for (const media_channel& c : port.channels) {
        if (c.count() == 0)
            continue;
        __builtin_prefetch(&c.payload[c.head]);
        __builtin_prefetch(&c.codec[c.head]);
    }
}

// Reads only lines call_port_prefetch_step_links asked for.
void call_port_prefetch_step_frames(const call_port& port)
{
    for (const media_channel& c : port.channels) {
        if (c.count() == 0)
            continue;
        prefetch_str_bytes(c.payload[c.head]);
    }
}
