// standins/provisioning.cpp -- provisioning (provisioning/) until it lands (see
// the header).
#include "standins/provisioning.h"

#include "standins/standin_log.h"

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
