// net/stun_sip.h -- STUN on the SIP UDP sockets: telling STUN from SIP, answering
// binding requests, and handing binding responses to the trunk that asked.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the SIP receive loop).
// Runs on: the SIP thread.
#pragma once

#include "net/ip_adr.h"
#include "net/stun_message.h"
#include "net/udp.h"
#include "runtime/str.h"

// The encoded binding response to a binding request: same transaction id, the
// sender's address and port as MAPPED-ADDRESS. The SIP stream connections
// answer with it too.
str stun_binding_answer(const stun_message& request, const ip_adr& sender);

// 8 bytes or more beginning with the byte 0 or 1.
bool is_stun_datagram(const str& datagram);

// For a datagram read from a SIP UDP socket. False: not STUN, the caller treats
// it as SIP. True: handled here. A binding request from anyone is answered on
// the same socket with a binding response carrying the sender's address as
// MAPPED-ADDRESS. A binding response goes to each trunk whose last request has
// the same transaction id and was sent to the very address and port the
// response came from; any other response, and any other type, is dropped.
bool stun_on_sip_datagram(UDP& socket, const str& datagram, const ip_adr& sender);
