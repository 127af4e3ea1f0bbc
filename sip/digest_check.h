// sip/digest_check.h -- Digest authentication of incoming requests (RFC 2617
// with MD5, as RFC 3261 22 uses it): the nonces we give out, the check of an
// Authorization value and the 401 / 403 answers.
// Owns:    nothing global; every digest_credentials belongs to the object whose
//          requests it checks (a registration, a call port, a trunk, a publisher)
//          and its nonces live and die with it.
// Lock:    srv_run_mutex, held by every caller (the owners live under it).
// Runs on: the SIP threads of the server core.
//
// The checks never send: a response they decide on is handed back in
// out_response, and the caller sends it on the way the request came.
#pragma once

#include <map>

#include "runtime/str.h"
#include "runtime/time.h"
#include "sip/sip_packet.h"

// A nonce answers one request and only within this many seconds of its challenge.
const int digest_nonce_lifetime = 300;
// Most nonces one owner keeps; the smallest goes first when a new one needs room.
const int digest_nonce_limit = 256;

// A nonce given out: when (walltime milliseconds, so that a test can pin the
// clock) and to which source address (raw bytes; empty: any source).
struct digest_nonce {
    uint64_t issued_ms = 0;
    str source;
};
// Nonces given out and not yet used, in byte order.
typedef std::map<str, digest_nonce> digest_nonces;

struct digest_credentials {
    str realm;              // of our challenges; an answer must name it
    str username;           // the user name an answer must carry (byte-exact)
    str password;           // secret: never logged
    str trusted;            // blank-separated networks ("10.0.0.0/8"); empty: any source
    digest_nonces nonces;
};

// 32 lower-case hexadecimal digits from the CSPRNG.
str make_nonce();
// 8 lower-case hexadecimal digits from the CSPRNG.
str make_cnonce();

// Stores a new nonce given out at now to the source address, first trimming
// the smallest ones so that at most digest_nonce_limit remain.
void digest_nonces_add(digest_nonces& nonces, const str& nonce, const walltime& now, const str& source);

// Outcome of verify_digest.
enum digest_verdict {
    digest_ok,              // verified; the nonce is used up
    digest_unusable,        // not an answer to our challenge: other scheme, realm,
                            // user or uri, or a nonce we did not give out to
                            // this source
    digest_stale,           // right password, but our nonce is older than its lifetime
    digest_wrong,           // our current nonce, and the response does not match;
                            // the nonce is spent
};

// Checks one Authorization value against the request's method and Request-URI:
// scheme Digest, our realm and user, uri equal to the Request-URI (RFC 3261
// 19.1.4; a missing uri stands for it), algorithm MD5 or none, a nonce of ours
// given out at most digest_nonce_lifetime seconds before now to the source
// address, and the response computed without qop. Removes the nonce when it
// verifies, is found stale or answers wrong: each nonce takes one guess.
digest_verdict verify_digest(const str& value, const str& method, const sip_uri& request_uri,
                             digest_credentials& c, const walltime& now, const str& source);

// A failed access, which the access list counts against its source, is a
// request refused after it answered a nonce this daemon gave to that same
// source address (a wrong password, an unknown account, a nonce of another
// owner or an old one); a request without such an answer never counts.
// True when one of the request's Authorization or Proxy-Authorization values
// carries a nonce we gave to the request's source and that was not used up
// by a successful answer.
bool answers_nonce_given_to_source(const sip_packet& request);
// Counts the request as a failed access when it answered such a nonce.
void count_refused_answer(const sip_packet& request);
// The daemon keeps this many of the nonces it gave out for the count; the
// oldest goes first.
const int digest_nonce_sources_limit = 65536;
// Forgets every nonce given out (tests).
void digest_nonce_sources_reset();

// "<app_user_agent>/<version>", the User-Agent of our 401 and 403.
str digest_user_agent();

// False when the list is empty or the request's source lies in it; otherwise
// true with the 403 "Forbidden" in out_response.
bool check_trusted_address(const sip_packet& request, const str& trusted, sip_packet& out_response);

// False when one of the request's Authorization values verifies (the request
// may proceed; the source's count of failed accesses is cleared). Otherwise
// true (counted as count_refused_answer says), and out_response holds what to send: a 401
// with a fresh challenge (stale=TRUE for an old nonce of ours), or, for a
// wrong password on a current nonce, a 401 with the Warning "399 <realm>
// Password does not match" and no challenge. With an empty stored password
// nothing is checked: the setting allow_empty_passwords "true" lets the
// request pass, any other value stops it with out_response left empty
// (code 0: nothing to send).
bool challenge_request(const sip_packet& request, digest_credentials& c, sip_packet& out_response);

// The whole check of a registration or a call port's request: none when the
// transport has authenticated the request, else the trusted list, then
// challenge_request. Same results as challenge_request.
bool check_credentials(const sip_packet& request, digest_credentials& c, sip_packet& out_response);

// The check of a trunk's or a publisher's request: as check_credentials
// without the trusted list, and with the host of the Request-URI in lower case
// as the realm (stored into c.realm).
bool check_host_credentials(const sip_packet& request, digest_credentials& c, sip_packet& out_response);
