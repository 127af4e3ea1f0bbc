// media/multicast_ports.cpp -- the paging send sockets and the send of one
// datagram to a port's group (see the header).
#include "media/multicast_ports.h"

#include "media/call_port.h"
#include "media/rtp_socket_changes.h"
#include "net/ip_families.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"

std::vector<UDP> multicast_ports4;
std::vector<UDP> multicast_ports6;

static const int multicast_ipv4_bytes = 4, multicast_ipv6_bytes = 16;

// A failed bind is logged by the socket and the socket is kept all the same.
static void open_multicast_port(std::vector<UDP>& list, const str& bind_address)
{
    UDP socket;
    socket.open(0, bind_address, true);
    list.push_back(socket);
    rtp_shared_sockets_opened();
}

void open_multicast_ports()
{
    std::list<str> addresses = split_to_list(get_setting(setting_mcast_addresses), ' ');
    if (addresses.empty()) {
        if (system_ipv4)
            open_multicast_port(multicast_ports4, str((unsigned char)0, multicast_ipv4_bytes));
        if (system_ipv6)
            open_multicast_port(multicast_ports6, str((unsigned char)0, multicast_ipv6_bytes));
        return;
    }
    for (const str& text : addresses) {
        str address = string_to_ip(text);
        if (address.length() == multicast_ipv6_bytes)
            open_multicast_port(multicast_ports6, address);
        else
            open_multicast_port(multicast_ports4, address);
    }
}

// The group is reached once from every local address of its family; a
// family without sockets sends nothing, and nothing is reported.
void call_port::send_multicast(call_port& port, const str& datagram)
{
    bool v6 = port.rtp_destination.adr.length() == multicast_ipv6_bytes;
    for (UDP& socket : v6 ? multicast_ports6 : multicast_ports4) {
        socket.set(port.rtp_destination);
        socket.send(datagram);
    }
}
