// sip/port_traces.h -- the message trace of each call port: the SIP messages
// of the port's dialog as received and sent, for the port's diagnostics.
// Owns:    call_port_traces.
// Lock:    srv_run_mutex.
// Runs on: the SIP threads.
#pragma once

#include "runtime/str.h"

// The message trace of each of the 512 call ports.
extern str call_port_traces[512];

// Appends "direction: address (N bytes)" and the message to the port's trace
// while the trace is below 64 KB; nothing for an empty message or a port
// outside 0..511.
void append_message_trace(int port, const str& message, const str& direction, const str& address);
