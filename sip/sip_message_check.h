// sip/sip_message_check.h -- whether a received message is well-formed enough
// to be handled: the parser itself refuses nothing, so the receive path asks
// here before it acts on a message.
// Owns:    nothing.
// Lock:    none.
// Runs on: the SIP threads.
#pragma once

#include "runtime/str.h"
#include "sip/sip_packet.h"

// Empty when the message may be handled; otherwise a short reason ("no Via",
// "bad Content-Length", ...). stream: it came over TCP or TLS, where a
// Content-Length is required. Reads the parsed fields and, for the start
// line, the header names and the Content-Length, the message text.
str sip_message_fault(const sip_packet& message, bool stream);
