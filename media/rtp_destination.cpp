// media/rtp_destination.cpp -- the choice of a port's RTP destination (see
// the header).
#include "media/rtp_destination.h"

#include "codecs/codec_table.h"
#include "media/port_media.h"
#include "runtime/log.h"

namespace {

const int ipv6_address_bytes = 16;

// The RTP loop reads a pair only while its flag says it is open.
void close_ipv4_pair(call_port& port)
{
    port.rtp4.close();
    port.rtcp4.close();
    port.ipv4 = false;
}

void close_ipv6_pair(call_port& port)
{
    port.rtp6.close();
    port.rtcp6.close();
    port.ipv6 = false;
}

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

} // namespace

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
    if (port.multicast) {
        // A group sender speaks only through the shared multicast sockets.
        port.media_ipv4 = port.media_ipv6 = false;
        close_ipv4_pair(port);
        close_ipv6_pair(port);
    } else if (candidate.adr.length() == ipv6_address_bytes) {
        port.media_ipv6 = true;
        port.media_ipv4 = false;
        port.rtp6.set(candidate);
        close_ipv4_pair(port);
    } else {
        port.media_ipv4 = true;
        port.media_ipv6 = false;
        port.rtp4.set(candidate);
        close_ipv6_pair(port);
    }
    port.rtp_destination = candidate;
    log_destination(port, candidate);
    return true;
}
