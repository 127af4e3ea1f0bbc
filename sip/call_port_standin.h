// sip/call_port_standin.h -- stand-in for the two things of the call ports that
// the SIP printer and trace use, until the call ports land: the RTP bind
// addresses and a port's message trace. Their rtp_binding4, rtp_binding6 and
// append_message_trace replace this file.
// Owns:    rtp_binding4, rtp_binding6 (empty: not set), call_port_traces.
// Lock:    srv_run_mutex.
// Runs on: the SIP threads.
#pragma once

#include "runtime/str.h"

// Raw RTP bind addresses (4 and 16 bytes); empty or all zero: any address.
extern str rtp_binding4;
extern str rtp_binding6;

// The message trace of each of the 512 call ports.
extern str call_port_traces[512];

// Appends "direction: address (N bytes)" and the message to the port's trace
// while the trace is below 64 KB; nothing for an empty message or a port
// outside 0..511.
void append_message_trace(int port, const str& message, const str& direction, const str& address);
