// media/call_port_credentials.cpp -- the Digest check of a leg's requests.
#include "media/call_port_credentials.h"

#include <utility>

#include "sip/sip_words.h"
#include "sip/transactions.h"

static bool policy_skips(const call_port& port, const sip_packet& request)
{
    if (request.authenticated)
        return true;
    if (!port.challenge_other && port.invite_done)
        return true;
    if (request.method == m_ack)
        return true;
    if (request.method == m_cancel && !port.challenge_cancel)
        return true;
    if (request.method == m_bye && !port.challenge_bye)
        return true;
    // The policy kept the port's trunk and gave no password: the application
    // took the dialog as the trunk's call, which it does not challenge. The
    // empty-password rule is for accounts without a password, not for this.
    return !port.trunk_name.empty() && port.auth_pass.empty();
}

bool check_request_credentials(call_port& port, const sip_packet& request, bool* out_stopped)
{
    if (out_stopped)
        *out_stopped = false;
    if (policy_skips(port, request))
        return false;
    digest_credentials c;
    c.realm = port.auth_realm;
    c.username = port.auth_user;
    c.password = port.auth_pass;
    c.trusted = port.trusted;
    // The nonce set moves into the check and back: a verified answer uses its
    // nonce up, a new challenge adds one.
    std::swap(c.nonces, port.issued_nonces);
    sip_packet response;
    bool answered = check_credentials(request, c, response);
    std::swap(c.nonces, port.issued_nonces);
    if (answered && response.code != 0) {
        response.socket = request.socket;
        send_packet(std::move(response));
    } else if (answered && out_stopped) {
        *out_stopped = true;
    }
    return answered;
}

void call_port_store_answer_state(int slot, const digest_answer_state& state)
{
    if (slot < 0 || slot >= call_port_slots || call_port::is_free(call_ports[slot]))
        return;
    call_ports[slot].digest_answer = state;
}
