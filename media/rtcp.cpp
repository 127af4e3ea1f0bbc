// media/rtcp.cpp -- the RTCP a call port sends: media start, the 5-second
// report (SR, SDES, XR), the BYE, and the way out through SRTCP to the
// RTCP destination.
#include "media/rtcp.h"

#include "media/media_clock.h"
#include "media/rtcp_statistics.h"
#include "media/srtp.h"
#include "runtime/log.h"

static const int rtcp_first_report_ms = 100;
static const int rtcp_interval_seconds = 5;
// A relayed stream silent for more whole seconds than this gets comfort noise.
static const int relay_keepalive_seconds = 5;
static const uint64_t ntp_unix_offset = 2208988800u;

uint32_t rtcp_ntp_middle(uint64_t ms)
{
    uint32_t seconds = (uint32_t)(ms / 1000 + ntp_unix_offset);
    uint32_t fraction = (uint32_t)(ms % 1000) * 4294967u;
    return (seconds << 16) | (fraction >> 16);
}

void rtcp_finish_packet(str& packet)
{
    int n = packet.length();
    int words = (n + 3) / 4 - 1;
    packet.set_char(2, (char)(u8)(words >> 8));
    packet.set_char(3, (char)(u8)words);
    while (packet.length() % 4 != 0)
        packet.append('\0');
}

// "user@host" of the local party's URI, "PBX" without a host, the host alone
// without a user; the zero byte ending the SDES item is part of it.
static str rtcp_cname_of(const call_port& port)
{
    const sip_uri& uri = port.local_party.uri();
    str user = uri.user(), host = uri.host();
    str cname;
    if (!user.empty() && !host.empty())
        cname = user + str("@") + host;
    else if (host.empty())
        cname = str("PBX");
    else
        cname = host;
    cname.append('\0');
    return cname;
}

// Each channel keeps at most one packet's worth of 10-ms frames, the newest,
// so that media starts without the delay of what queued before.
static void rtcp_trim_channels(call_port& port)
{
    int keep = port.packet_ms / 10;
    for (media_channel& c : port.channels) {
        if (c.count() <= keep)
            continue;
        int head = c.tail - keep;
        c.head = head < 0 ? head + media_ring_places : head;
    }
}

static void rtcp_start_media(call_port& port)
{
    port.clock_active = true;
    port.rtcp_bye_pending = true;
    if (port.cname.empty())
        port.cname = rtcp_cname_of(port);
    port.clock_ms = 0;
    // Keyed afresh; the session keys wait for the first packet sent, which a
    // peer that takes no SDES key never gets.
    srtp_key_send(port.srtp[1], port.tx_key, port.ssrc);
    port.rtcp_timer.set(&rtp_thread_queue, rtimestamp::from_ms(rtcp_first_report_ms),
                        callback(call_port_send_rtcp_update, port.index));
    rtcp_trim_channels(port);
}

// Media starts once per media period; the clock is started whenever it stands.
void call_port_schedule_rtcp_update(call_port& port)
{
    if (!port.clock_active)
        rtcp_start_media(port);
    // A clock that stopped for want of active ports runs its first round now,
    // which arms it again.
    if (!media_clock_running())
        call_port::next_rtp_batch();
}

// A relayed stream that paused gets a comfort-noise packet, so that the NAT
// bindings and the peer's media supervision along its path stay open. Sending
// clears relaying; the port still relays, so it is set again.
static void rtcp_keep_relay_alive(call_port& port)
{
    if (!port.relaying || port.last_relayed.is_zero())
        return;
    int64_t whole_seconds = (rtimestamp::now().ns - port.last_relayed.ns) / 1000000000;
    if (whole_seconds <= relay_keepalive_seconds)
        return;
    call_port::send_comfort_noise(port);
    port.relaying = true;
}

void call_port_send_rtcp_update(int slot)
{
    if (slot < 0 || slot >= call_port_slots || call_ports[slot].index != slot)
        return;
    call_port& port = call_ports[slot];
    call_port_send_rtcp_report(port);
    rtcp_keep_relay_alive(port);
    port.rtcp_timer.set(&rtp_thread_queue, rtimestamp::from_seconds(rtcp_interval_seconds),
                        callback(call_port_send_rtcp_update, slot));
}

static void rtcp_add_report_block(str& sr, const call_port& port, uint64_t now_ms)
{
    sr.append(port.remote_ssrc);
    uint32_t frames = port.rx_packets + (uint32_t)port.mix_seq;
    uint32_t fraction = frames ? (uint32_t)(((uint64_t)(uint32_t)port.mix_seq * 256) / frames) : 0;
    if (fraction > 255)
        fraction = 255;
    rtcp_put32(sr, (fraction << 24) | ((uint32_t)port.mix_seq & 0xFFFFFF));
    rtcp_put32(sr, (uint32_t)port.rx_ext_seq);
    rtcp_put32(sr, (uint32_t)((port.stats.jitter + 4) / 8));
    if (port.lsr.length() == 4) {
        sr.append(port.lsr);
        rtcp_put32(sr, rtcp_delay_units(now_ms - port.sr_received_at.ms));
    } else {
        rtcp_put32(sr, 0);
        rtcp_put32(sr, 0);
    }
}

static str rtcp_sender_report(const call_port& port, uint64_t now_ms)
{
    bool block = port.remote_ssrc.length() == 4;
    str sr;
    sr.append(str((u8)(block ? 0x81 : 0x80), (u8)200, (u8)0, (u8)0));
    rtcp_put_ssrc(sr, port.ssrc);
    rtcp_put32(sr, (uint32_t)(now_ms / 1000 + ntp_unix_offset));
    rtcp_put32(sr, (uint32_t)(now_ms % 1000) * 4294967u);
    rtcp_put32(sr, port.tx_ts);
    rtcp_put32(sr, port.tx_packets);
    rtcp_put32(sr, port.tx_octets);
    if (block)
        rtcp_add_report_block(sr, port, now_ms);
    rtcp_finish_packet(sr);
    return sr;
}

static str rtcp_sdes(const call_port& port)
{
    str sdes;
    sdes.append(str((u8)0x81, (u8)202, (u8)0, (u8)0));
    rtcp_put_ssrc(sdes, port.ssrc);
    str item = port.cname.left(255);
    sdes.append(str((u8)1, (u8)item.length()));
    sdes.append(item);
    sdes.append('\0');
    rtcp_finish_packet(sdes);
    return sdes;
}

void call_port_send_rtcp_report(call_port& port)
{
    uint64_t now_ms = walltime_now().ms;
    str packet = rtcp_sender_report(port, now_ms);
    packet.append(rtcp_sdes(port));
    rtp_statistics& s = port.stats;
    str metrics;
    if (port.remote_ssrc.length() == 4)
        metrics = s.build_metrics_block(port.remote_ssrc, port.chosen_codec, port.packet_ms);
    s.build_summary_block(port.remote_ssrc);
    str xr = s.build_xr_packet(port.remote_ssrc, port.ssrc, rtimestamp::now());
    if (!xr.empty()) {
        rtcp_finish_packet(xr);
        packet.append(xr);
    }
    call_port_send_rtcp_packet(port, packet);
    port.local_metrics = metrics;
}

void call_port_send_rtcp_bye(call_port& port, const str& reason)
{
    if (!port.rtcp_bye_pending)
        return;
    port.rtcp_bye_pending = false;
    str text = reason.left(255);
    str bye;
    bye.append(str((u8)0x81, (u8)203, (u8)0, (u8)0));
    rtcp_put_ssrc(bye, port.ssrc);
    bye.append(str((u8)text.length(), 1));
    bye.append(text);
    rtcp_finish_packet(bye);
    call_port_send_rtcp_packet(port, bye);
}

void call_port_send_rtcp_packet(call_port& port, str packet)
{
    if (!port.tx_key.empty() && srtcp_protect(port.srtp[1], packet, port.srtcp_index) != srtp_ok) {
        if (log_enabled(2, 4))
            log_message(2, 4, str::format("RTCP: cannot protect the report of port %d", port.index), str::null);
        return;
    }
    int family = port.rtcp_destination.adr.length();
    UDP* socket = family == 4 ? &port.rtcp4 : (family == 16 ? &port.rtcp6 : nullptr);
    if (!socket)
        return;
    socket->set(port.rtcp_destination);
    socket->send(packet);
}

void call_port_negotiate_rtcp_xr(call_port& port, const str& value)
{
    port.stats.parse_xr_attribute(value);
}
