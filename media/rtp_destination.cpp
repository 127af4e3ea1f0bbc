// media/rtp_destination.cpp -- the choice of a port's RTP destination (see
// the header).
#include "media/rtp_destination.h"

#include "codecs/codec_table.h"
#include "media/port_media.h"
#include "media/rtp_socket_pool.h"
#include "runtime/log.h"

namespace {

const int ipv6_address_bytes = 16;

void log_destination(const call_port& port, const ip_adr& destination)
{
    if (!log_enabled(2, 6))
        return;
    str where = ip_port_to_string(destination);
    if (port.chosen_codec < 0)
        log_message(2, 6, str::format("Sending RTP for %s to %s, codec not set yet", port.call_id, where),
                    str::null);
    else
        log_message(2, 6,
                    str::format("Sending RTP for %s to %s, codec %s", port.call_id, where,
                                get_codec_name(port.chosen_codec)),
                    str::null);
}

// The IPv4 address of an IPv4-mapped IPv6 one (::ffff:a.b.c.d), else the
// address as it is: a dual-stack SIP socket and an IPv4 RTP socket name one
// host in two forms.
str host_bytes(const str& adr)
{
    static const u8 mapped_prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (adr.length() == ipv6_address_bytes && adr.left(12).equals(mapped_prefix, 12))
        return adr.substr(12);
    return adr;
}

bool same_host(const str& a, const str& b)
{
    return !a.empty() && !b.empty() && host_bytes(a) == host_bytes(b);
}

} // namespace

bool call_port_accepts_media_from(call_port& port, const ip_adr& sender)
{
    const str& sdp_address = port.media_address.adr;
    // A port that knows neither takes any source, unless its INVITE is out:
    // nobody may send before the peer answered it.
    if (port.signalling_source.empty() && sdp_address.empty() && port.last_invite.method.empty())
        return true;
    if (same_host(sender.adr, port.signalling_source) || same_host(sender.adr, sdp_address))
        return true;
    if (port.foreign_media_drops++ == 0 && log_enabled(2, 4))
        log_message(2, 4,
                    str::format("Media from %s is neither the signalling source nor the SDP address of %s, dropped",
                                ip_port_to_string(sender), port.call_id),
                    str::null);
    return false;
}

void call_port_note_signalling_source(call_port& port, const ip_adr& source)
{
    if (!source.adr.empty() && source.adr != port.signalling_source)
        port.signalling_source = source.adr;
}

bool call_port_choose_rtp_destination(call_port& port)
{
    ip_adr candidate;
    // An answer at 0.0.0.0 names no one to send to: nothing goes out, and the
    // supervision tells a session that never came up from one that died.
    if (port.symmetric_rtp && is_valid_address(port.rtp_source))
        candidate = port.rtp_source;
    else if (is_valid_address(port.media_address))
        candidate = port.media_address;
    else
        return false;
    if (candidate == port.rtp_destination)
        return true;
    // The RTP loop reads a pair only while its flag says it is open; the pair
    // of a family not used is kept aside for the set's reuse.
    if (port.multicast) {
        // A group sender speaks only through the shared multicast sockets.
        port.media_ipv4 = port.media_ipv6 = false;
        rtp_socket_set_aside_pair(port, false);
        rtp_socket_set_aside_pair(port, true);
    } else if (candidate.adr.length() == ipv6_address_bytes) {
        port.media_ipv6 = true;
        port.media_ipv4 = false;
        port.rtp6.set(candidate);
        rtp_socket_set_aside_pair(port, false);
    } else {
        port.media_ipv4 = true;
        port.media_ipv6 = false;
        port.rtp4.set(candidate);
        rtp_socket_set_aside_pair(port, true);
    }
    port.rtp_destination = candidate;
    log_destination(port, candidate);
    return true;
}
