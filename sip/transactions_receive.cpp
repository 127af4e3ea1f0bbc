// sip/transactions_receive.cpp -- the receive side of the transactions:
// received messages matched against the records, and the answer to a Digest
// challenge (see sip/transactions.h).
#include "sip/transactions.h"

#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/timeout.h"
#include "sip/digest_answer.h"
#include "sip/digest_answer_hooks.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_words.h"

namespace {

bool is_armed(const timeout& t)
{
    timeout_mutex.lock();
    bool armed = t.queue != nullptr;
    timeout_mutex.unlock();
    return armed;
}

// A response to one of our requests: true when consumed here. A request
// with its final answer that cannot go again (a challenged one once it went
// again with credentials) ends its transaction: the record takes its
// compact form (r is then gone).
bool response_for_record(const sip_packet& p, int number, pending_packet& r)
{
    r.completed = p.code > 199;
    r.retransmit_timer.cancel();
    bool answered = answer_challenge(p, r);
    if (r.completed && r.message.is_request)
        finish_record(number);
    if (answered)
        return true;
    // 100 Trying and the like only tell that the request arrived.
    return p.code < 180;
}

// "tls 192.0.2.1 5061 udp:1": the place a request was sent, for its repetition.
str place_of(const pending_packet& r)
{
    return str::format("%s %s %d %s", r.transport.name(), ip_to_string(r.destination.adr, true), r.destination.port,
                       r.socket);
}

// The ACK of a challenged INVITE (RFC 3261 17.1.1.3): same CSeq number and
// branch, To of the challenge.
void acknowledge_challenge(const sip_packet& challenge, const sip_packet& invite, const pending_packet& r)
{
    sip_packet ack(m_ack, challenge.from, challenge.to, challenge.call_id, m_ack);
    ack.routes = invite.routes;
    ack.ignore_route = invite.ignore_route;
    ack.request_uri = invite.request_uri;
    ack.ack_of_invite = true;
    if (r.transport.is_set())
        ack.destinations = place_of(r);
    ack.socket = invite.socket;
    send_packet(ack);
}

} // namespace

bool answer_challenge(const sip_packet& response, pending_packet& record)
{
    if (response.code < 400 || response.code > 499)
        return false;
    std::vector<sip_header> challenges = response.get_headers(c_www_authenticate, str::null);
    std::vector<sip_header> proxy = response.get_headers(c_proxy_authenticate, str::null);
    sip_packet& message = record.message;
    if ((challenges.empty() && proxy.empty()) || message.auth_attempts != 0 || message.auth_user.empty())
        return false;
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Answer challenge with username %s", message.auth_user), str::null);
    sip_packet q = message;
    q.vias.clear();
    q.branch.clear();
    q.remove_header(c_authorization, str::null);
    q.remove_header(c_proxy_authorization, str::null);
    message.auth_attempts++;
    q.auth_attempts = message.auth_attempts;
    // The credentials belong to where the request went: a challenge from any
    // other address is not answered.
    digest_client_credentials creds;
    creds.username = q.auth_user;
    creds.password = q.auth_pass;
    // A leg's (a trunk's) own targets, so that a host a redirect sent the
    // request to never sees an answer made with them.
    bool port_targets = q.port_index >= 0 && q.port_index < port_slot_count && digest_answer_calls.targets_for_port &&
                        digest_answer_calls.targets_for_port(q.port_index, creds.targets);
    if (!port_targets && !record.destination.adr.empty())
        creds.targets.push_back(ip_to_string(record.destination.adr, false));
    digest_answer_state state;
    if (!add_authorization(q, response, creds, state))
        return false;
    // The leg or the trunk registration signs its later requests with it.
    if (q.port_index >= 0 && q.port_index < port_slot_count && digest_answer_calls.store_for_port)
        digest_answer_calls.store_for_port(q.port_index, state);
    if (q.method == m_register && digest_answer_calls.store_for_registration)
        digest_answer_calls.store_for_registration(q.call_id, state);
    if (record.transport.is_set())
        q.destinations = place_of(record);
    if (q.method == m_invite)
        acknowledge_challenge(response, message, record);
    send_packet(q);
    return true;
}

bool message_repetition(sip_packet& p)
{
    // Only records of the message's Call-ID and CSeq number can match. The
    // whole and the finished ones are walked as one list in creation order
    // (packet numbers descending), the first match decides.
    str from_tag = p.from.tag();
    std::vector<int> live = transaction_numbers(pending_packet_callids, p.call_id, p.cseq);
    std::vector<finished_index::iterator> done = finished_packets_of(p.call_id, p.cseq);
    size_t next_live = 0;
    size_t next_done = 0;
    while (next_live < live.size() || next_done < done.size()) {
        if (next_done < done.size() &&
            (next_live == live.size() || done[next_done]->second.number > live[next_live])) {
            int verdict = finished_repetition(p, done[next_done++]->second, from_tag);
            if (verdict >= 0)
                return verdict == 1;
            continue;
        }
        int number = live[next_live++];
        pending_packet* record = pending_packet_find(number);
        if (!record)
            continue;
        pending_packet& r = *record;
        const sip_packet& m = r.message;
        if (m.cseq != p.cseq || m.from.tag() != from_tag)
            continue;
        if (!p.is_request) {
            if (m.is_request && m.method == m_ack && p.cseq_method == m_invite) {
                send_a_packet(r, str("Tr"));
                return true;
            }
            if (m.cseq_method != p.cseq_method)
                continue;
            return response_for_record(p, number, r);
        }
        if (p.method != m_ack) {
            if (!m.is_request && m.cseq_method == p.method && !is_armed(r.retransmit_timer)) {
                // The kept answer goes again, but a transaction sends one
                // 100 Trying: a repeat that got no more is only absorbed.
                if (r.transport.is_udp() && m.code != 100)
                    send_a_packet(r, str("Tr"));
                return true;
            }
            continue;
        }
        if (!m.is_request && m.cseq_method == m_invite && m.code > 199) {
            r.completed = true;
            r.retransmit_timer.cancel();
            finish_record(number);
        }
    }
    return false;
}

void stop_message_repetition(const str& call_id, int cseq, const str& method)
{
    for (int number : transaction_numbers(pending_packet_callids, call_id, (uint32_t)cseq)) {
        pending_packet* r = pending_packet_find(number);
        if (r && !r->message.is_request && r->message.code < 200 && (int)r->message.cseq == cseq &&
            r->message.cseq_method == method) {
            r->retransmit_timer.cancel();
            return;
        }
    }
}
