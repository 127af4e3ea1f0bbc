// media/call_port.cpp -- the port slots, the map of live ports, the
// music-on-hold streams and the paging sockets.
#include "media/call_port.h"

call_port call_ports[call_port_slots];
std::map<str, int> call_port_map;
std::list<moh_rtp> moh_rtps;
std::map<str, UDP> multicast_ports4;
std::map<str, UDP> multicast_ports6;

bool is_unset_address(const ip_adr& a)
{
    return a.adr.empty() || a.port == 0;
}
