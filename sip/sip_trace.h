// sip/sip_trace.h -- the SIP trace: every message received or sent is logged
// (category 1, at the level of log_sip_level) when the switch of its method
// family is on or its peer is on the watch list, and copied into the message
// trace of its call port.
// Owns:    nothing.
// Lock:    none of its own; the log and the call port trace take theirs.
// Runs on: the SIP threads, srv_run_mutex held.
//
// SRTP keys ("inline:" values) and Digest credentials are masked in what is
// traced: the log and the port traces end up in files and emails.
#pragma once

#include "runtime/str.h"
#include "sip/sip_packet.h"

// direction: "Rx", "Tx" or "Tr"; address: transport:address:port of the peer.
void trace_sip_packet(const sip_packet& message, const str& address, const str& direction, const str& message_text);

// The text with the key of every "inline:" and the credentials of every
// Authorization and Proxy-Authorization header (Digest response and cnonce, the
// whole credentials of other schemes) replaced by asterisks; the text itself
// when it holds none. Headers are cut and folded lines joined as the parser
// does, over the whole text (a message/sipfrag body carries headers too). The
// one masking step of every log and trace of SIP text.
str mask_sip_secrets(const str& text);
