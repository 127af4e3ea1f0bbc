// sip/answered_requests.h -- the last response sent over UDP to each
// non-INVITE request, kept for the transaction's lifetime as the bytes that
// went out: a repeated request gets them again, and nothing else is needed
// (no retransmission, no routing, no timeout to report), so the whole
// pending packet record goes once the response is on the wire.
// Owns:    answered_requests, answered_request_callids, their number counter
//          and each entry's lifetime timer.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP threads of the server core; the timers on sip_thread_queue.
#pragma once

#include <map>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/pending_packets.h"

struct answered_request {
    str call_id;
    str from_tag;
    uint32_t cseq = 0;
    str method;             // the request's, which the response's CSeq names
    str text;               // the response as sent
    str socket;             // the SIP socket it left on
    ip_adr destination;
    timeout lifetime_timer;
};

extern std::map<int, answered_request> answered_requests;
// (Call-ID, CSeq number) -> entry number.
extern transaction_index answered_request_callids;

// A sent non-INVITE response over UDP with no destination left to try and
// its bytes kept in sent_text becomes an entry living for the record's
// lifetime. True when it did: the caller erases the record.
bool answered_request_keep(const pending_packet& record);
// A received message of a kept transaction: a repeated request gets the
// response again (true); a response to it is consumed when it is provisional
// below 180 (true), as the record would have done. False when none matches.
bool answered_request_repetition(const sip_packet& message);
// A newer response of the transaction replaces the kept one: the kept one goes.
void answered_request_forget(const sip_packet& response);
// Empties both maps (the Reset command).
void answered_requests_clear();
