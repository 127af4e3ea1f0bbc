// sip/port_traces.h -- the message trace of each call port: the SIP messages
// of the port's dialog as received and sent, for the port's diagnostics and
// as the attachment of the emails that explain why a call was cut. It is
// kept here, by slot, because the SIP trace writes it; the call ports read
// it and empty it when a slot is released or set up for a new dialog.
// Owns:    call_port_traces.
// Lock:    srv_run_mutex.
// Runs on: the SIP threads.
#pragma once

#include "runtime/str.h"

// The message trace of each of the 512 call ports; it never holds a secret.
extern str call_port_traces[512];

// While the trace is below 64 KB, appends "direction: address (N bytes)"
// and the message with its secrets masked (mask_sip_secrets), so the last
// message may take it past 64 KB. A message it cannot take (the trace is
// full, or the message is empty) adds the marker "[...]" once. A port
// outside 0..511 is ignored.
void append_message_trace(int port, const str& message, const str& direction, const str& address);
