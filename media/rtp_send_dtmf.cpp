// media/rtp_send_dtmf.cpp -- the telephone-event half of the send path: an
// event that a channel carries leaves as RFC 4733 packets on the event's
// start timestamp, with three end packets when it stops, or as dual tones in
// the voice codec when the peer has no telephone-event payload type.
#include "codecs/codec_table.h"
#include "media/rtp_header.h"
#include "media/rtp_send.h"

static const int rtp_dtmf_end_copies = 3;   // RFC 4733 2.5.1.4: the end is sent three times
static const int rtp_dtmf_volume = 10;
static const int rtp_dtmf_end_bit = 0x80;

void call_port::build_dtmf_packet(str& out, call_port& port, int event, int duration, bool end)
{
    int payload_type = port.codec_map.codec_to_payload(codec_dtmf);
    int marker = port.dtmf_marker_sent ? 0 : 0x80;
    out = rtp_send_header(port, marker | (payload_type & 0x7F), (uint32_t)port.tx_event_ts);
    port.dtmf_marker_sent = true;
    port.talkspurt = false;
    out.append(str((u8)event, (u8)(rtp_dtmf_volume | (end ? rtp_dtmf_end_bit : 0)), (u8)(duration >> 8),
                   (u8)duration));
}

// One event packet, or the three copies of its end under one sequence
// number; the counters move as for one packet per copy.
static void rtp_dtmf_send_event(call_port& port, bool end)
{
    port.tx_event_duration += (int32_t)rtp_send_packet_units(port);
    str packet;
    call_port::build_dtmf_packet(packet, port, port.tx_event, port.tx_event_duration, end);
    if (!rtp_send_protect(port, packet))
        return;
    int copies = end ? rtp_dtmf_end_copies : 1;
    for (int i = 0; i < copies; i++)
        rtp_send_datagram(port, packet);
    port.tx_packets += (uint32_t)copies;
    port.tx_octets += (uint32_t)(copies * (packet.length() - rtp_fixed_header));
    port.tx_seq++;
    port.tx_ts += rtp_send_packet_units(port);
}

static bool rtp_dtmf_has_payload_type(const call_port& port)
{
    return port.codec_map.codec_to_payload(codec_dtmf) >= 0;
}

// The event stops when its channel runs dry or a voice frame comes first:
// the end goes out and whatever queued behind the event is dropped.
static void rtp_dtmf_end(call_port& port)
{
    if (port.tx_event >= 0) {
        if (rtp_dtmf_has_payload_type(port))
            rtp_dtmf_send_event(port, true);
        else {
            call_port::send_inband_dtmf(port, port.tx_event);
            port.dtmf_tx_gen.reset();
        }
    }
    port.tx_event_key.clear();
    for (media_channel& c : port.channels) {
        c.event_done = true;
        c.empty_ring();
    }
}

static bool rtp_dtmf_event_open(const media_channel& c)
{
    return c.source >= 0 && !c.event_done;
}

void call_port::send_dtmf(call_port& port)
{
    for (media_channel& c : port.channels)
        if (rtp_dtmf_event_open(c) && (c.count() == 0 || c.codec[c.head] != (uint32_t)codec_dtmf)) {
            rtp_dtmf_end(port);
            return;
        }
    media_channel* event_channel = nullptr;
    for (media_channel& c : port.channels)
        if (rtp_dtmf_event_open(c)) {
            event_channel = &c;
            break;
        }
    if (!event_channel)
        return;
    // The frame stays queued: the event lasts until its source ends it.
    const str& frame = event_channel->payload[event_channel->head];
    str key = frame.left(4);
    if (key != port.tx_event_key) {
        port.tx_event_key = key;
        port.tx_event_ts = (int32_t)port.tx_ts;
        port.tx_event = frame.at(4);
        port.tx_event_duration = 0;
    }
    if (rtp_dtmf_has_payload_type(port))
        rtp_dtmf_send_event(port, false);
    else
        send_inband_dtmf(port, port.tx_event);
}

void call_port::send_inband_dtmf(call_port& port, int event)
{
    if (port.chosen_codec == -1)
        return;
    int payload_type = port.codec_map.codec_to_payload(port.chosen_codec);
    if (payload_type < 0)
        return;
    str samples;
    for (int covered = 0; covered < port.packet_ms || covered == 0; covered += 10)
        samples.append(port.dtmf_tx_gen.generate(event));
    if (!port.talkspurt)
        port.tx_transcoder.reset_encoder(port.chosen_codec);
    str payload;
    port.tx_transcoder.encode(payload, port.chosen_codec, samples);
    send_rtp(port, payload, payload_type);
}
