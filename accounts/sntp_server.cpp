// accounts/sntp_server.cpp -- the SNTP sockets and the reply (see the header).
#include "accounts/sntp_server.h"

#include <cstring>

#include "net/host_network.h"
#include "net/ip_families.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"

UDP sntp_socket4;
UDP sntp_socket6;

// Seconds from 1900-01-01 to 1970-01-01.
static const uint32_t ntp_unix_offset = 2208988800u;
// 2^32 / 1000, cut: the fraction of one millisecond.
static const uint32_t ntp_fraction_per_ms = 4294967u;

static const int mode_client = 3;

void open_sntp_sockets()
{
    str setting = get_setting(setting_ip_ntp_port);
    if (!setting.is_number())
        return;
    int port = setting.to_int();
    if (system_ipv4)
        sntp_socket4.open(port, str('\0', 4), true);
    if (system_ipv6)
        sntp_socket6.open(port, str('\0', 16), true);
}

static void put_u32(u8* out, uint32_t v)
{
    out[0] = (u8)(v >> 24);
    out[1] = (u8)(v >> 16);
    out[2] = (u8)(v >> 8);
    out[3] = (u8)v;
}

void sntp_put_timestamp(uint64_t now_ms, u8* out)
{
    put_u32(out, (uint32_t)(now_ms / 1000) + ntp_unix_offset);
    put_u32(out + 4, (uint32_t)(now_ms % 1000) * ntp_fraction_per_ms);
}

bool sntp_is_client_request(const str& request)
{
    return request.length() >= sntp_packet_size && (request.at(0) & 7) == mode_client;
}

str make_sntp_reply(const str& request, uint64_t now_ms, const str& local_address)
{
    if (!sntp_is_client_request(request))
        return str();
    u8 reply[sntp_packet_size] = {};
    reply[0] = 0x1C;        // no leap warning, version 3, mode 4 (server)
    reply[1] = 2;           // stratum
    reply[3] = 0xEE;        // precision 2^-18 s
    if (local_address.length() == 4)
        memcpy(reply + 12, local_address.data(), 4);
    else
        memcpy(reply + 12, "IPv6", 4);
    // RFC 4330 5: the client pairs a reply with its request by this copy of its
    // transmit stamp, and clients (ntpdig, chronyd) drop replies without it.
    memcpy(reply + 24, request.data() + 40, 8);
    sntp_put_timestamp(now_ms, reply + 32);
    memcpy(reply + 40, reply + 32, 8);
    return str(reply, sntp_packet_size);
}

void answer_sntp_request(const str& data, const ip_adr& sender)
{
    if (!sntp_is_client_request(data)) {
        if (log_enabled(0, 9))
            log_message(0, 9, str::format("SNTP: ignored %d bytes from %s", data.length(),
                                          ip_port_to_string(sender)), str::null);
        return;
    }
    str reply = make_sntp_reply(data, walltime_now().ms, get_local_ip_for(sender.adr));
    UDP& socket = sender.adr.length() == 16 ? sntp_socket6 : sntp_socket4;
    socket.set(sender);
    socket.send(reply);
}
