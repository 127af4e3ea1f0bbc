// frame/provisioning_standin.cpp -- stand-in for provisioning (provisioning/)
// until it lands: the built-in definitions are not parsed, and TFTP packets
// that reach the server sockets are dropped. provisioning/'s own functions and
// its map of transfers replace this file.
#include "frame/neighbour_services.h"

std::map<int, tftp_transfer> tftp_transfers;

void load_pnp_entries(const str&)
{
    standin_called("load_pnp_entries");
}

void load_ringtones(const str&)
{
    standin_called("load_ringtones");
}

void load_vendor_dial_plans()
{
    standin_called("load_vendor_dial_plans");
}

void tftp_dispatch_request(UDP&, const str&, const ip_adr&)
{
}

void tftp_transfer_on_packet(int, const str&, const ip_adr&)
{
}
