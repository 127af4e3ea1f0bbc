// media/rtp_receive_samples.cpp -- what a received packet's sound does on its
// own port: decoding when something needs samples, telephone-event reports,
// in-band DTMF and fax tone detection (and the conversion of in-band keys into
// telephone-events for trunk destinations), call-progress tones, recorders and
// listeners, the conference mixer.
#include "codecs/codec_table.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "media/rtp_receive.h"

static const int rtp_block_bytes = 160;         // 10 ms of samples
static const int rtp_block_samples = 80;
// Tones made for one telephone-event packet stop here.
static const int rtp_event_tone_most_bytes = 5120;
static const int rtp_event_volume = 10;
static const int rtp_event_end = 0x80;

bool rtp_receive_needs_samples(const call_port& port)
{
    return port.detect_fax || (port.report_dtmf_no_te && port.rx_event_pt == -1) || port.tone_detect ||
           !port.recordings.empty() || !port.listeners.empty() || port.conference != 0;
}

void rtp_receive_decode(call_port& port, received_rtp& packet)
{
    if (is_audio_codec(packet.codec)) {
        port.rx_transcoder.decode(packet.samples, packet.codec, rtp_received_payload(packet), true);
        port.synth_samples = 0;
        port.dtmf_rx_gen.reset();
        return;
    }
    if (packet.payload_type != port.rx_event_pt || packet.length < 4)
        return;
    // A new key starts its tone from the beginning, even without voice
    // between two keys.
    if (packet.timestamp != (uint32_t)port.last_event_ts)
        port.synth_samples = 0;
    int event = rtp_received_byte(packet, 0);
    int duration = rtp_received_byte(packet, 2) << 8 | rtp_received_byte(packet, 3);
    while (port.synth_samples < duration && packet.samples.length() < rtp_event_tone_most_bytes) {
        packet.samples.append(port.dtmf_rx_gen.generate(event));
        port.synth_samples += rtp_block_samples;
    }
}

// To the application when it asked for keys, and by INFO to the destinations
// when this leg's own media has no telephone-event to carry it.
static void rtp_report_key(call_port& port, int event)
{
    if (port.report_dtmf)
        call_port_report_dtmf_event(port, event);
    if (port.codec_map.codec_to_payload(codec_dtmf) < 0)
        call_port_relay_dtmf_info(port, event);
}

void rtp_receive_report_event(call_port& port, const received_rtp& packet)
{
    // Every event has its own timestamp: its first packet reports it, the
    // repeats and the end packets do not.
    if (packet.payload_type != port.rx_event_pt || packet.timestamp == (uint32_t)port.last_event_ts ||
        packet.length < 4)
        return;
    rtp_report_key(port, rtp_received_byte(packet, 0));
    port.last_event_ts = (int32_t)packet.timestamp;
}

// RFC 4733 event number of a detected key; -1 for anything else.
static int rtp_inband_event(char key)
{
    if (key >= '0' && key <= '9')
        return key - '0';
    if (key == '*')
        return 10;
    if (key == '#')
        return 11;
    if (key >= 'A' && key <= 'D')
        return 12 + key - 'A';
    return -1;
}

static bool rtp_converts_inband(const call_port& port)
{
    for (int slot : port.rtp_destinations)
        if (slot >= 0 && slot < call_port_slots && !call_port::is_free(call_ports[slot]) &&
            call_ports[slot].inband_to_rfc4733)
            return true;
    return false;
}

static void rtp_make_event(received_rtp& packet, int event, int flags, int duration, uint32_t timestamp)
{
    rtp_received_set_payload(packet, str((u8)event, (u8)flags, (u8)(duration >> 8), (u8)duration));
    packet.timestamp = timestamp;
    packet.codec = codec_dtmf;
    packet.converted = true;
}

// The key being held becomes a telephone-event; its duration grows by the
// packet's length once per received packet, however many destinations take it.
static void rtp_convert_inband(call_port& port, received_rtp& packet)
{
    int event = rtp_inband_event(port.dtmf_in.stable_key());
    int grow = packet.samples.length() / rtp_block_bytes * rtp_block_samples;
    if (event >= 0) {
        int flags = rtp_event_volume;
        if (event == port.inband_event) {
            port.inband_duration += grow;
        } else {
            if (port.inband_event >= 0)
                flags |= rtp_event_end;
            port.inband_event = event;
            port.inband_duration = grow;
            port.inband_ts = (int32_t)packet.timestamp;
        }
        rtp_make_event(packet, event, flags, port.inband_duration, (uint32_t)port.inband_ts);
        return;
    }
    if (port.inband_event >= 0 && port.inband_duration > 0) {
        rtp_make_event(packet, port.inband_event, rtp_event_end | rtp_event_volume, port.inband_duration,
                       (uint32_t)port.inband_ts);
        port.inband_event = -1;
        port.inband_duration = 0;
    }
}

void rtp_receive_inband(call_port& port, received_rtp& packet)
{
    bool keys_wanted = port.report_dtmf_no_te && port.rx_event_pt == -1;
    if (!(port.detect_fax || keys_wanted) || packet.samples.empty())
        return;
    port.dtmf_in.detect(packet.samples);
    str heard = port.dtmf_in.detected;
    port.dtmf_in.detected.clear();
    for (int i = 0; i < heard.length(); i++) {
        char key = (char)heard.at(i);
        if (key == 'F' && port.detect_fax) {
            call_port_report_dtmf_event(port, 'F');
            continue;
        }
        int event = rtp_inband_event(key);
        if (event >= 0 && keys_wanted)
            rtp_report_key(port, event);
    }
    if (rtp_converts_inband(port))
        rtp_convert_inband(port, packet);
}

static void rtp_feed_tones(call_port& port, const str& samples)
{
    bool heard_before = port.tones.detected;
    port.tones.detect(samples);
    if (heard_before || !port.tones.detected)
        return;
    // The far end signals its hang-up by sound: end the call from the SIP
    // worker right away.
    port.rtp_timeout = 0;
    port.rtp_timer.set(&sip_thread_queue, rtimestamp::from_ms(10), callback(&call_port::rtp_hangup, port.index));
}

void rtp_receive_feed(call_port& port, const received_rtp& packet)
{
    const str& samples = packet.samples;
    if (port.tone_detect && !samples.empty())
        rtp_feed_tones(port, samples);
    if (!samples.empty() && (!port.recordings.empty() || !port.listeners.empty()))
        for (int at = 0; at < samples.length(); at += rtp_block_bytes)
            call_port::queue_listen_block(port, samples.substr(at, rtp_block_bytes));
    if (port.conference == 0 || port.muted)
        return;
    // A telephone-event feeds no sound to the conference; its end drops what
    // the key left queued.
    if (packet.payload_type == port.rx_event_pt) {
        auto mixer = confmixs.find(port.conference);
        if ((rtp_received_byte(packet, 1) & rtp_event_end) && mixer != confmixs.end())
            mixer->second.reset_member(port.index);
        return;
    }
    confmix_port_audio(port.index, samples);
}
