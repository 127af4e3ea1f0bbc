// standins/sip_transactions.h -- stand-in for the send steps of the SIP
// transactions until they land in sip/: the line leaves the record's list,
// a discovery message adds the address to its trunk's trusted addresses, and
// every other send goes to a hook that tests set (nothing is sent and routing
// goes on while the hook is null).
// Owns:    sip_send_calls.
// Lock:    srv_run_mutex, held by the callers (the DNS routing).
// Runs on: the SIP threads and the SIP worker.
#pragma once

#include "sip/pending_packets.h"

struct sip_send_hooks {
    bool (*send_via_udp)(int number, pending_packet& record, const str& line);
    bool (*send_via_tcp)(int number, pending_packet& record, const str& line);
    bool (*send_via_tls)(int number, pending_packet& record, const str& line);
};
extern sip_send_hooks sip_send_calls;

// Sends the record's message to the destination of a sendable line
// ("udp ADDRESS PORT", the same with tcp or tls); the line is the first of
// the record's destinations and is removed. True when sent (routing stops),
// false to go on with the next line.
bool send_via_udp(int number, pending_packet& record, const str& line);
bool send_via_tcp(int number, pending_packet& record, const str& line);
bool send_via_tls(int number, pending_packet& record, const str& line);
