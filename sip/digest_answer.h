// sip/digest_answer.h -- answering Digest challenges (401 / 407) to our own
// requests, and the Authorization of the later requests of the same dialog or
// trunk registration with a running nonce count (RFC 2617 3.2.2).
// Owns:    nothing global; a digest_answer_state belongs to its call port or
//          trunk, digest_client_credentials to whoever sends the request.
// Lock:    srv_run_mutex, held by every caller (the owners live under it).
// Runs on: the SIP threads of the server core.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "sip/sip_packet.h"

// What a challenge answered with qop "auth" leaves for the next requests.
struct digest_answer_state {
    str qop;                // "auth", or empty: later requests carry no Authorization
    int nonce_count = 0;    // answers made with this nonce; 1 after the first
    str realm;
    str nonce;
    str opaque;
    str username;
    str password;           // secret: never logged
    str header_name;        // "Authorization" or "Proxy-Authorization"
};

// Credentials of a trunk or a call leg, and where they may be used.
struct digest_client_credentials {
    str username;
    str password;
    // Host names and addresses the credentials belong to: for a trunk its
    // registrar, outbound proxy and domain and their addresses, for a leg only
    // its own target. A challenge from anywhere else is not answered, so that
    // a host we merely pass through cannot collect a response to our password.
    std::vector<str> targets;
};

// The answer to the first Digest value among challenges (others skipped, and
// so is a value whose realm, nonce or opaque holds a control byte):
// realm (default_realm when the challenge has none), nonce and opaque from the
// challenge; qop "auth" with nc 00000001 and a fresh cnonce when the qop list
// offers "auth" (auth-int and other options are passed over). out_state takes
// the answer when qop "auth" was used and is emptied otherwise. The null
// string when no value is a Digest challenge.
str answer_challenge_header(const str& header_name, const std::vector<str>& challenges,
                            const str& default_realm, const str& method, const str& uri,
                            const str& username, const str& password,
                            digest_answer_state& out_state);

// The host a request is routed to: its next hop's, its first Route's, else
// its Request-URI's.
str routed_host(const sip_packet& request);

// True when the request was sent to one of the credentials' targets: the host
// it was routed to (next hop, first Route, else the Request-URI) or the
// address the challenge came from equals a target.
bool digest_target_allows(const digest_client_credentials& creds, const sip_packet& request,
                          const sip_packet& challenge);

// On a 401 or 407 to request: when the request went to the credentials'
// target, answers the WWW-Authenticate challenge as Authorization, else the
// Proxy-Authenticate challenge as Proxy-Authorization, and sets that header
// in the request to resend (replacing an earlier answer). False when nothing
// was answered (no Digest challenge, or another host challenged: logged
// "not answering challenge from %s"); the response then stays final.
bool add_authorization(sip_packet& request, const sip_packet& challenge,
                       const digest_client_credentials& creds, digest_answer_state& out_state);

// The Authorization value of a later request of the same dialog or trunk
// registration: the next nonce count and a fresh cnonce; the null string when
// the last challenge was answered without qop. The caller adds it under
// state.header_name.
str make_answer_authorization(digest_answer_state& state, const str& method, const str& uri);
