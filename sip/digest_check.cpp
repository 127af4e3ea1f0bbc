// sip/digest_check.cpp -- nonces, the check of Authorization values and the
// 401 / 403 answers of the server side.
#include "sip/digest_check.h"

#include <deque>

#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/encoding.h"
#include "runtime/lock_check.h"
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

// Every nonce given out, daemon-wide, with its source (raw bytes), until a
// successful answer uses it up or newer ones push it out: the count of failed
// accesses asks it whether an answer's nonce is one we gave to its sender,
// whichever owner (or none, for an account that does not exist) it reaches.
static std::map<str, str> nonce_sources;
static std::deque<str> nonce_source_order;     // oldest first; may name forgotten nonces

static void remember_nonce_source(const str& nonce, const str& source)
{
    while ((int)nonce_source_order.size() >= digest_nonce_sources_limit) {
        nonce_sources.erase(nonce_source_order.front());
        nonce_source_order.pop_front();
    }
    nonce_sources[nonce] = source;
    nonce_source_order.push_back(nonce);
}

void digest_nonce_sources_reset()
{
    nonce_sources.clear();
    nonce_source_order.clear();
}

void digest_nonces_add(digest_nonces& nonces, const str& nonce, const walltime& now, const str& source)
{
    while ((int)nonces.size() >= digest_nonce_limit)
        nonces.erase(nonces.begin());
    nonces[nonce] = digest_nonce{now.ms, source};
    remember_nonce_source(nonce, source);
}

bool answers_nonce_given_to_source(const sip_packet& request)
{
    if (nonce_sources.empty())
        return false;
    for (const str* name : {&c_authorization, &c_proxy_authorization}) {
        for (const str& value : request.get_header_values(*name, str::null, false, ',')) {
            digest_params p;
            if (!parse_digest_params(value, p) || p.nonce.empty())
                continue;
            auto it = nonce_sources.find(p.nonce);
            if (it != nonce_sources.end() && it->second == request.peer.adr)
                return true;
        }
    }
    return false;
}

void count_refused_answer(const sip_packet& request)
{
    if (answers_nonce_given_to_source(request))
        register_access_attempt(rtimestamp::now(), request.peer.adr, false, str("sip"));
}

// Either direction counts: a wall clock set back must not make old nonces young.
static bool nonce_expired(uint64_t issued_ms, const walltime& now)
{
    uint64_t age = now.ms >= issued_ms ? now.ms - issued_ms : issued_ms - now.ms;
    return age > (uint64_t)digest_nonce_lifetime * 1000;
}

digest_verdict verify_digest(const str& value, const str& method, const sip_uri& request_uri,
                             digest_credentials& c, const walltime& now, const str& source)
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
    // A nonce given to another address is no answer to this sender's challenge.
    if (p.nonce.empty() || it == c.nonces.end() || (!it->second.source.empty() && it->second.source != source))
        return digest_unusable;
    str expected = compute_digest_response(p.nonce, c.username, c.realm, c.password, method, uri,
                                           str::null, str::null, str::null);
    bool match = p.response == expected;
    bool expired = nonce_expired(it->second.issued_ms, now);
    c.nonces.erase(it);
    // A right answer, even a late one, proves the password: its nonce no
    // longer counts against the source when it comes again.
    if (match)
        nonce_sources.erase(p.nonce);
    if (expired)
        return match ? digest_stale : digest_unusable;
    return match ? digest_ok : digest_wrong;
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
    expect_srv_run_mutex();
    if (c.password.empty())
        return empty_password_verdict(request, out_response);
    walltime now = walltime_now();
    digest_verdict last = digest_unusable;
    for (const str& value : request.get_header_values(c_authorization, str::null, false, ',')) {
        digest_verdict v = verify_digest(value, request.method, request.request_uri, c, now, request.peer.adr);
        if (v == digest_ok) {
            register_access_attempt(rtimestamp::now(), request.peer.adr, true, str("sip"));
            return false;
        }
        if (v != digest_unusable)
            last = v;
    }
    if (last != digest_stale)
        count_refused_answer(request);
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
    digest_nonces_add(c.nonces, nonce, now, request.peer.adr);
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
    expect_srv_run_mutex();
    if (request.authenticated)
        return false;
    if (check_trusted_address(request, c.trusted, out_response))
        return true;
    return challenge_request(request, c, out_response);
}

bool check_host_credentials(const sip_packet& request, digest_credentials& c, sip_packet& out_response)
{
    expect_srv_run_mutex();
    if (request.authenticated)
        return false;
    c.realm = request.request_uri.host().to_lower();
    return challenge_request(request, c, out_response);
}
