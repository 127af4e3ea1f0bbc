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

// Nonces given out and not yet used, in byte order, with when we gave each out
// (walltime milliseconds, so that a test can pin the clock).
typedef std::map<str, uint64_t> digest_nonces;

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

// Stores a new nonce given out at now, first trimming the smallest ones so
// that at most digest_nonce_limit remain.
void digest_nonces_add(digest_nonces& nonces, const str& nonce, const walltime& now);

// Outcome of verify_digest.
enum digest_verdict {
    digest_ok,              // verified; the nonce is used up
    digest_unusable,        // not an answer to our challenge: other scheme, realm,
                            // user or uri, or a nonce we did not give out
    digest_stale,           // right password, but our nonce is older than its lifetime
    digest_wrong,           // our current nonce, and the response does not match
};

// Checks one Authorization value against the request's method and Request-URI:
// scheme Digest, our realm and user, uri equal to the Request-URI (RFC 3261
// 19.1.4; a missing uri stands for it), algorithm MD5 or none, a nonce of ours
// given out at most digest_nonce_lifetime seconds before now, and the response
// computed without qop. Removes the nonce when it verifies or is found stale.
digest_verdict verify_digest(const str& value, const str& method, const sip_uri& request_uri,
                             digest_credentials& c, const walltime& now);

// "<app_user_agent>/<version>", the User-Agent of our 401 and 403.
str digest_user_agent();

// False when the list is empty or the request's source lies in it; otherwise
// true with the 403 "Forbidden" in out_response.
bool check_trusted_address(const sip_packet& request, const str& trusted, sip_packet& out_response);

// False when one of the request's Authorization values verifies (the request
// may proceed). Otherwise true, and out_response holds what to send: a 401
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
