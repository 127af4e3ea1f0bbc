// media/rtp_destination.h -- where a call port sends its RTP: the peer's
// latched source (symmetric RTP) or the address of its description.
// Owns:    nothing beyond the addressing fields of the port it is handed.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread (a new source), the threads that process SIP
//          messages (a new description) and the SIP worker (bus commands).
#pragma once

#include "media/call_port.h"

// Picks the destination: with symmetric RTP the latched source when it is
// known, else the description's address. When it changes, the sockets of the
// other address family (all of them for a multicast port) are closed and the
// change is logged. False when no destination is known.
bool call_port_choose_rtp_destination(call_port& port);

// Whether media from the sender's address may become the port's source: it
// is the address the dialog's signalling came from or the address of the
// peer's description (any port: a NAT may change it). A port that knows
// neither takes any (no dialog), unless its INVITE went out and no answer
// came back yet: then none. A refusal is counted in
// foreign_media_drops and the first of a call is logged.
bool call_port_accepts_media_from(call_port& port, const ip_adr& sender);
// Stores where the dialog's SIP message came from (nothing for an empty
// address, as of a response made here).
void call_port_note_signalling_source(call_port& port, const ip_adr& source);
