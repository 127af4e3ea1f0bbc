// sip/digest_answer.cpp -- the client side of Digest: answers to 401 / 407
// and the Authorization of later requests.
#include "sip/digest_answer.h"

#include "net/ip_adr.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "security/digest_response.h"
#include "sip/digest_check.h"
#include "sip/digest_params.h"

// Turns a Digest challenge into the header value that answers it, and keeps what is needed to
// answer again without a new challenge. On a 401 or 407, add_authorization first checks that the
// credentials belong to the place that was asked, then passes the challenge values to
// answer_challenge_header, which fills the caller's digest_answer_state. Later requests hand that
// same state to make_answer_authorization, which raises its count. Both paths hash and print
// through the same helpers, so the fields that went into the response are the ones the header
// shows.
static const str first_nc("00000001");

// realm, nonce, response, username and uri, then qop, nc and cnonce when a qop
// is in use, the opaque when there is one, and the algorithm last. qop and nc
// are tokens (RFC 2617 3.2.2: message-qop and nonce-count are not quoted).
static str format_answer(const str& realm, const str& nonce, const str& response, const str& username,
                         const str& uri, const str& qop, const str& nc, const str& cnonce,
                         const str& opaque)
{
    str value = str::format("Digest realm=%s,nonce=%s,response=%s,username=%s,uri=%s", realm.quote(),
                            nonce.quote(), response.quote(), username.quote(), uri.quote());
    if (!qop.empty())
        value.append(str::format(",qop=%s,nc=%s,cnonce=%s", qop, nc, cnonce.quote()));
    // The opaque goes back as it came, and an empty one is left out rather than sent as an empty
    // quoted string.
    if (!opaque.empty())
        value.append(str::format(",opaque=%s", opaque.quote()));
    value.append(",algorithm=MD5");
    return value;
}

// str::quote() keeps a control byte (behind a backslash), so a challenge that
// carries one would put it into our header: such a challenge is not answered.
static bool has_control_byte(const str& s)
{
    for (int i = 0; i < s.length(); i++)
        if (s.at(i) < 0x20 || s.at(i) == 0x7f)
            return true;
    return false;
}

str answer_challenge_header(const str& header_name, const std::vector<str>& challenges,
                            const str& default_realm, const str& method, const str& uri,
                            const str& username, const str& password,
                            digest_answer_state& out_state)
{
    for (const str& challenge : challenges) {
        digest_params p;
        if (!parse_digest_params(challenge, p) || !p.scheme.equals_nocase(c_digest))
            continue;
        if (has_control_byte(p.realm) || has_control_byte(p.nonce) || has_control_byte(p.opaque))
            continue;
        str realm = p.realm.empty() ? default_realm : p.realm;
        str qop, nc, cnonce;
        // When the list offers no "auth", or there is no list, qop, nc and cnonce all stay empty;
        // the response is then computed without them and format_answer leaves them out.
        for (const str& option : digest_qop_options(p.qop)) {
            if (option == c_auth) {
                qop = c_auth;
                nc = first_nc;
                cnonce = make_cnonce();
                break;
            }
        }
        // The reset comes only after a challenge has been accepted, so a list without a usable
        // value leaves the caller's earlier state as it was. An answer without qop does clear it,
        // which stops make_answer_authorization from going on with an old nonce.
        out_state = digest_answer_state();
        if (!qop.empty()) {
            out_state.qop = qop;
            out_state.nonce_count = 1;
            out_state.realm = realm;
            out_state.nonce = p.nonce;
            out_state.opaque = p.opaque;
            out_state.username = username;
            out_state.password = password;
            out_state.header_name = header_name;
        }
        str response = compute_digest_response(p.nonce, username, realm, password, method, uri, qop, nc, cnonce);
        return format_answer(realm, p.nonce, response, username, uri, qop, nc, cnonce, p.opaque);
    }
    return str::null;
}

// A target is a host name or an address text; brackets of an IPv6 text and
// the case of a name do not count.
static bool target_matches(const std::vector<str>& targets, const str& host)
{
    if (host.empty())
        return false;
    // Both sides are brought to the same form, so "[2001:DB8::1]" in a target equals "2001:db8::1"
    // as a host. This compares text only: no name is resolved here.
    str h = host.trim('[').trim(']').to_lower();
    for (const str& t : targets)
        if (t.trim(str::lws).trim('[').trim(']').to_lower() == h)
            return true;
    return false;
}

str routed_host(const sip_packet& request)
{
    if (!request.next_hop.empty())
        return sip_uri(request.next_hop).host();
    if (!request.routes.empty())
        return request.routes.front().uri().host();
    return request.request_uri.host();
}

bool digest_target_allows(const digest_client_credentials& creds, const sip_packet& request,
                          const sip_packet& challenge)
{
    if (target_matches(creds.targets, routed_host(request)))
        return true;
    // The empty address is tested first, so a challenge without a known peer can match by the
    // routed host alone.
    return !challenge.peer.adr.empty() && target_matches(creds.targets, ip_to_string(challenge.peer.adr, false));
}

bool add_authorization(sip_packet& request, const sip_packet& challenge,
                       const digest_client_credentials& creds, digest_answer_state& out_state)
{
    expect_srv_run_mutex();
    if (!digest_target_allows(creds, request, challenge)) {
        if (log_enabled(1, 5)) {
            str from = challenge.peer.adr.empty() ? routed_host(request) : ip_port_to_string(challenge.peer);
            log_message(1, 5, str::format("not answering challenge from %s", from), str::null);
        }
        return false;
    }
    // This text is both hashed and sent as the uri field, so the Request-URI must not change
    // between this call and the sending.
    str uri = request.request_uri.get_text();
    str default_realm = request.from.uri().host().to_lower();
    const str* names[2] = {&c_authorization, &c_proxy_authorization};
    const str* challenge_names[2] = {&c_www_authenticate, &c_proxy_authenticate};
    // One answer is made per call: when the WWW-Authenticate values yield one, the
    // Proxy-Authenticate values are not looked at.
    for (int i = 0; i < 2; i++) {
        std::vector<str> values = challenge.get_header_values(*challenge_names[i], str::null, false, ',');
        str answer = answer_challenge_header(*names[i], values, default_realm, request.method, uri,
                                             creds.username, creds.password, out_state);
        if (!answer.empty()) {
            request.set_header(*names[i], answer);
            return true;
        }
    }
    return false;
}

str make_answer_authorization(digest_answer_state& state, const str& method, const str& uri)
{
    if (state.qop.empty())
        return str::null;
    // The answer to the challenge used count 1, so the first call here sends nc 00000002. The
    // count goes up before hashing because the response covers nc, and each call uses up one
    // number.
    state.nonce_count++;
    str nc(state.nonce_count, 8);
    str cnonce = make_cnonce();
    str response = compute_digest_response(state.nonce, state.username, state.realm, state.password, method,
                                           uri, state.qop, nc, cnonce);
    return format_answer(state.realm, state.nonce, response, state.username, uri, state.qop, nc, cnonce,
                         state.opaque);
}
