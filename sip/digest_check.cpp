// sip/digest_check.cpp -- nonces, the check of Authorization values and the
// 401 / 403 answers of the server side.
#include "sip/digest_check.h"

#include "net/ip_adr.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "security/digest_response.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/digest_params.h"

static const str md5_name("MD5");

str make_nonce()
{
    return to_hex(random_bytes(16), false);
}

str make_cnonce()
{
    return to_hex(random_bytes(4), false);
}

void digest_nonces_add(digest_nonces& nonces, const str& nonce, const walltime& now)
{
    while ((int)nonces.size() >= digest_nonce_limit)
        nonces.erase(nonces.begin());
    nonces[nonce] = now.ms;
}

// Either direction counts: a wall clock set back must not make old nonces young.
static bool nonce_expired(uint64_t issued_ms, const walltime& now)
{
    uint64_t age = now.ms >= issued_ms ? now.ms - issued_ms : issued_ms - now.ms;
    return age > (uint64_t)digest_nonce_lifetime * 1000;
}

digest_verdict verify_digest(const str& value, const str& method, const sip_uri& request_uri,
                             digest_credentials& c, const walltime& now)
{
    digest_params p;
    if (!parse_digest_params(value, p) || !p.scheme.equals_nocase(c_digest))
        return digest_unusable;
    if (p.realm != c.realm)
        return digest_unusable;
    if (!p.username.empty() && p.username != c.username)
        return digest_unusable;
    if (!p.algorithm.empty() && !p.algorithm.equals_nocase(md5_name))
        return digest_unusable;
    // The answer must be for this request's target (RFC 3261 22.4, 19.1.4),
    // else an answer seen on the way to another URI could be replayed here.
    str uri = p.uri.empty() ? request_uri.get_text() : p.uri;
    if (!p.uri.empty() && !(sip_uri(p.uri) == request_uri))
        return digest_unusable;
    auto it = c.nonces.find(p.nonce);
    if (p.nonce.empty() || it == c.nonces.end())
        return digest_unusable;
    str expected = compute_digest_response(p.nonce, c.username, c.realm, c.password, method, uri,
                                           str::null, str::null, str::null);
    bool match = p.response == expected;
    if (nonce_expired(it->second, now)) {
        c.nonces.erase(it);
        return match ? digest_stale : digest_unusable;
    }
    if (!match)
        return digest_wrong;
    c.nonces.erase(it);
    return digest_ok;
}

str digest_user_agent()
{
    return get_setting(setting_app_user_agent) + str("/") + str(pbx_version);
}

bool check_trusted_address(const sip_packet& request, const str& trusted, sip_packet& out_response)
{
    str list = trusted.trim(str::lws);
    if (list.empty() || ip_in_network_list(request.peer.adr, list))
        return false;
    if (log_enabled(1, 5))
        log_message(1, 5, str::format("Digest: %s is not in the trusted networks, answering 403",
                                      ip_port_to_string(request.peer)), str::null);
    out_response = sip_packet(403, c_forbidden, request);
    out_response.add_header(c_user_agent, digest_user_agent());
    // The transaction layer picks the way back for a refusal.
    out_response.socket.clear();
    return true;
}

// No password to check against: the setting decides, and nothing is answered.
static bool empty_password_verdict(const sip_packet& request, sip_packet& out_response)
{
    out_response.reset();
    bool pass = setting_equals(setting_allow_empty_passwords, str::t);
    if (log_enabled(1, 5))
        log_message(1, 5, str::format("Digest: empty password for %s request from %s, %s",
                                      request.method, ip_port_to_string(request.peer),
                                      pass ? "accepted" : "stopped"), str::null);
    return !pass;
}

bool challenge_request(const sip_packet& request, digest_credentials& c, sip_packet& out_response)
{
    if (c.password.empty())
        return empty_password_verdict(request, out_response);
    walltime now = walltime_now();
    digest_verdict last = digest_unusable;
    for (const str& value : request.get_header_values(c_authorization, str::null, false, ',')) {
        digest_verdict v = verify_digest(value, request.method, request.request_uri, c, now);
        if (v == digest_ok)
            return false;
        if (v != digest_unusable)
            last = v;
    }
    out_response = sip_packet(401, c_authentication_required, request);
    out_response.add_header(c_user_agent, digest_user_agent());
    if (last == digest_wrong) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("Digest: password of %s does not match (request from %s)",
                                          c.username, ip_port_to_string(request.peer)), str::null);
        out_response.add_header(c_warning, str::format("399 %s Password does not match", c.realm));
        return true;
    }
    str nonce = make_nonce();
    digest_nonces_add(c.nonces, nonce, now);
    str challenge = str::format("Digest realm=%s,nonce=%s,domain=%s,algorithm=MD5", c.realm.quote(),
                                nonce.quote(), request.request_uri.get_text().quote());
    // RFC 2617 3.2.1: the client may retry with the same password, no prompt.
    if (last == digest_stale)
        challenge.append(",stale=TRUE");
    out_response.add_header(c_www_authenticate, challenge);
    return true;
}

bool check_credentials(const sip_packet& request, digest_credentials& c, sip_packet& out_response)
{
    if (request.authenticated)
        return false;
    if (check_trusted_address(request, c.trusted, out_response))
        return true;
    return challenge_request(request, c, out_response);
}

bool check_host_credentials(const sip_packet& request, digest_credentials& c, sip_packet& out_response)
{
    if (request.authenticated)
        return false;
    c.realm = request.request_uri.host().to_lower();
    return challenge_request(request, c, out_response);
}
