// registrar/register_handling.h -- the core's half of registration: the
// policy gate, the Digest check, flow and NAT detection, refreshes answered
// at once and reported with RRU, and everything else reported with
// RegisterRequest and held for the application's RegisterResponse.
// Owns:    the cached expiry limits of refreshes.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP thread and connection threads (requests from the router),
//          the SIP worker (bus commands and timers).
#pragma once

#include "registrar/register_event_seam.h"
#include "registrar/registration_store.h"

// A REGISTER or SUBSCRIBE with exactly one sip or sips Contact: finds or makes
// its record and handles it. The router's way in; untagged: the request came
// without a To tag, so it gets a new random one (the router's tag is the same
// for every request of a Call-ID, and a new tag must show as a change). As
// with handle_register, the caller reads nothing of the request afterwards.
void registration_receive(sip_packet& request, bool untagged);

// One request of the record (see the algorithm in the .cpp). May give the
// request's To a tag. The record may be gone when this returns only through
// a timer, never at once. A request that waits for the policy or the answer
// is moved into the record's list: the caller reads nothing of it afterwards.
void handle_register(reg_in& record, sip_packet& request);

// The application's answer to the first held request with that CSeq: above
// 299 the request is refused and the record goes after 1 s, else the binding
// gets the expiry and a 200.
void register_response(reg_in& record, unsigned cseq, int code, const str& explanation, int expires);

// The 200 of a binding or subscription, with the record's expiry; arms the
// record's timer. A non-empty required option goes into a Require header.
void send_register_ok(reg_in& record, const sip_packet& request, const str& required);

// "eventlist" when a dialog SUBSCRIBE offers it in Supported, else empty.
str eventlist_require(const sip_packet& request);
// Every value of every occurrence of the header, split at commas and joined with ",".
str joined_header_values(const sip_packet& request, const str& name, const str& compact);

// The bus commands' effects on a record (see corebus/registration_commands.h).
// Logs and does nothing when the Call-ID names no record.
void registration_set_policy(const str& call_id, bool found, const str& trusted, const str& realm,
                             const str& username, const str& password, bool challenge_refresh);
void registration_answer(const str& call_id, unsigned cseq, int code, const str& explanation, int expires);
// Silent when the Call-ID names no record.
void registration_set_password(const str& call_id, const str& password);
