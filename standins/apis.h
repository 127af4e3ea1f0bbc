// standins/apis.h -- stand-in for the SNMP agent of the external application
// interfaces (apis/) until it lands: requests that reach it are dropped.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main.
#pragma once

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

void answer_snmp_request(UDP& socket, const str& request, const ip_adr& sender);

// Feature events (forwarding, do-not-disturb) to the CSTA sessions that
// monitor the account (stand-in: logs only).
void csta_notify_feature(int account_id, const str& column, const str& value);
