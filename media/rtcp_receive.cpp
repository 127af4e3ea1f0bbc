// media/rtcp_receive.cpp -- RTCP a call port receives: the source check,
// SRTCP, and the walk of the compound packet for the peer's sender report
// (LSR, round trip, its jitter about us) and its XR blocks (reference time,
// DLRR round trip, VoIP metrics). Everything else in the packet is skipped.
#include "media/rtcp.h"
#include "media/rtcp_statistics.h"
#include "media/rtp_destination.h"
#include "media/srtp.h"
#include "runtime/log.h"

static const int rtcp_report_block_bytes = 24;
static const int rtcp_dlrr_item_bytes = 12;
static const int rtcp_sender_info_end = 28;     // header, SSRC and sender info

// A round trip from a reference time of ours echoed by the peer with its delay
// since (both middle 32 bits of NTP time).
static void rtcp_round_trip(call_port& port, uint32_t now_middle, uint32_t sent, uint32_t delay)
{
    port.stats.round_trip_sample((int32_t)(now_middle - sent - delay));
}

static void rtcp_read_sender_report(call_port& port, const str& sr, uint32_t now_middle)
{
    // A report too short for its own NTP time would give a short LSR, which
    // our next report would carry as a malformed block.
    if (sr.length() < rtcp_sender_info_end)
        return;
    port.lsr = sr.substr(10, 4);
    port.sr_received_at = walltime_now();
    for (int at = rtcp_sender_info_end; at + rtcp_report_block_bytes <= sr.length(); at += rtcp_report_block_bytes) {
        if (sr.substr(at, 4) != port.ssrc)
            continue;
        rtcp_round_trip(port, now_middle, rtcp_get32(sr, at + 16), rtcp_get32(sr, at + 20));
        port.remote_jitter = (int32_t)rtcp_get32(sr, at + 12);
    }
}

static void rtcp_read_xr(call_port& port, const str& xr, uint32_t now_middle, const rtimestamp& now)
{
    for (int at = 8; at + 4 <= xr.length();) {
        int length = (int)rtcp_get16(xr, at + 2) * 4 + 4;
        if (at + length > xr.length())
            return;
        str block = xr.substr(at, length);
        int type = block.at(0);
        if (type == 4 && length >= 12) {
            port.stats.lrr = block.substr(6, 4);
            port.stats.lrr_arrival = now;
        } else if (type == 5) {
            for (int i = 4; i + rtcp_dlrr_item_bytes <= length; i += rtcp_dlrr_item_bytes)
                if (block.substr(i, 4) == port.ssrc)
                    rtcp_round_trip(port, now_middle, rtcp_get32(block, i + 4), rtcp_get32(block, i + 8));
        } else if (type == 7) {
            port.remote_metrics = block;
        }
        at += length;
    }
}

// The packets of a compound packet; a length past the datagram ends the walk.
static void rtcp_walk(call_port& port, const str& packet, const ip_adr& sender, const rtimestamp& now)
{
    uint32_t now_middle = rtcp_ntp_middle(walltime_now().ms);
    for (int at = 0; packet.length() - at >= 5;) {
        int length = (int)rtcp_get16(packet, at + 2) * 4 + 4;
        if (at + length > packet.length()) {
            if (log_enabled(2, 8))
                log_message(2, 8,
                            str::format("RTCP: packet from %s runs past its datagram, rest ignored",
                                        ip_port_to_string(sender)),
                            str::null);
            return;
        }
        str part = packet.substr(at, length);
        // Only version 2 exists (RFC 3550 6.4.1); anything else is not RTCP.
        if ((part.at(0) >> 6) != 2)
            return;
        bool from_peer = port.remote_ssrc.length() == 4 && part.substr(4, 4) == port.remote_ssrc;
        if (part.at(1) == 200 && from_peer)
            rtcp_read_sender_report(port, part, now_middle);
        else if (part.at(1) == 207 && from_peer)
            rtcp_read_xr(port, part, now_middle, now);
        at += length;
    }
}

void call_port::receive_rtcp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (datagram.empty())
        return;
    if (!port.rtcp_source.adr.empty() && sender != port.rtcp_source)
        return;
    // The first source is taken only from the peer's host, as for RTP.
    if (port.rtcp_source.adr.empty() && !call_port_accepts_media_from(port, sender))
        return;
    str packet = datagram;
    if (!port.rx_key.empty()) {
        srtp_result r = srtcp_unprotect(port.srtp[0], packet, ip_port_to_string(sender));
        if (r == srtp_replayed)
            srtp_count_replay(port.srtp_replays);
        if (r != srtp_ok)
            return;
    }
    port.last_rx = now;
    port.rtcp_source = sender;
    if (port.symmetric_rtp)
        port.rtcp_destination = sender;
    rtcp_walk(port, packet, sender, now);
}
