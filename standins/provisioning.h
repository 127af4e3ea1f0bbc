// standins/provisioning.h -- stand-in for provisioning (provisioning/) until it
// lands: the built-in definitions are not parsed, and TFTP packets that reach
// the server sockets are dropped.
// Owns:    tftp_transfers.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main.
#pragma once

#include <map>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

void load_pnp_entries(const str& text);
void load_ringtones(const str& text);
void load_vendor_dial_plans();
void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender);
struct tftp_transfer {
    UDP socket;
};
extern std::map<int, tftp_transfer> tftp_transfers;
void tftp_transfer_on_packet(int key, const str& packet, const ip_adr& sender);
