// media/t38.h -- T.38 fax on a call port: switching the port from RTP to
// UDPTL, by our own offer (the StartT38 command) or by answering the peer's,
// its two sockets, the peer it sends to, and what each received datagram and
// each media step does. The datagrams themselves are media/t38_codec.h's.
// Owns:    the t38, t38_4, t38_6 and t38_peer fields of each call_port.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP worker and SIP thread (start, offer/answer), the RTP
//          thread (received datagrams, media steps).
//
// Once active, T.38 stays on until the port is released; RTP is idle then.
// The port never forwards T.38 to another port.
#pragma once

#include "media/call_port.h"

// Opens the sockets and offers T.38 in a re-INVITE; nothing when T.38 is
// active already. Without sockets after 10 tries the port stays on RTP.
void call_port_start_t38(call_port& port);
// Takes the peer's image/udptl offer: opens the sockets and puts the answer
// (the offered line with our port) into local_sdp, which the answer to the
// re-INVITE carries. No offer of our own goes out: both sides offering at
// once would only end in 491. False only when no sockets could be opened.
bool call_port_answer_t38(call_port& port, const sdp& offer);
// A description received while T.38 is active: the peer moves to where it
// says and the phase starts again.
void call_port_update_t38_peer(call_port& port, const sdp& description);
