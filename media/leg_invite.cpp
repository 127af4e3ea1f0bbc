// media/leg_invite.cpp -- the requests of a leg's dialog through the policy
// and state gates, and the application's state decisions (see the header).
#include "media/leg_invite.h"

#include "media/call_port_credentials.h"
#include "media/call_port_hooks.h"
#include "media/codec_negotiation.h"
#include "media/leg_answers.h"
#include "media/leg_dialog_requests.h"
#include "media/leg_requests.h"
#include "media/leg_responses.h"
#include "media/leg_sdp.h"
#include "media/rtp_destination.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

namespace {

// Requests held while the application decides the policy; a flood beyond
// this loses its oldest, so a caller cannot grow the port without bound.
const size_t policy_queue_limit = 10;
const str w_privacy_id = "id";
const str privacy_blanks = " \t";
// An inbound port that no authenticated INVITE has confirmed goes after this
// long (an INVITE transaction's lifetime, 64 * T1): a caller that never
// answers our challenge holds no port beyond its challenge's transaction.
const int unconfirmed_port_seconds = 32;

void release_unconfirmed_port(call_port& port, const char* why)
{
    if (log_enabled(2, 5))
        log_message(2, 5, str::format("Call %s %s: port freed", port.call_id, why), str::null);
    call_port::release(port.index);
}

void end_unconfirmed_port(int slot)
{
    if (slot < 0 || slot >= call_port_slots || call_ports[slot].index != slot)
        return;
    release_unconfirmed_port(call_ports[slot], "not confirmed by an authenticated request");
}

// The request repeats one we sent (it came back to us through a loop).
bool is_own_request(const sip_packet& request, const sip_packet& sent)
{
    return !sent.method.empty() && request.cseq == sent.cseq && request.cseq_method == sent.cseq_method &&
           request.from.tag() == sent.from.tag();
}

void send_trying_once(call_port& port, const sip_packet& request)
{
    if (port.trying_sent)
        return;
    send_packet(sip_packet(100, c_trying, request));
    port.trying_sent = true;
}

void ask_policy(call_port& port, const sip_packet& request)
{
    str from = request.get_header(c_preferred_identity, str::null);
    if (from.empty())
        from = request.from.print();
    if (call_port_events.get_dialog_policy)
        call_port_events.get_dialog_policy(port.index, from, request.to.print(),
                                           format_transport_address(request.transport.value, request.peer),
                                           port.trunk_name);
    port.policy_asked = true;
}

void queue_for_policy(call_port& port, const sip_packet& request)
{
    if (!port.policy_asked) {
        ask_policy(port, request);
        port.confirm_timer.set(&sip_thread_queue, rtimestamp::from_seconds(unconfirmed_port_seconds),
                               callback(&end_unconfirmed_port, port.index));
    }
    port.policy_queue.push_back(request);
    if (port.policy_queue.size() > policy_queue_limit) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("Security has %d pending packets", (int)port.policy_queue.size()),
                        str::null);
        port.policy_queue.pop_front();
    }
    send_trying_once(port, request);
}

// Display name and URI only: the tag and the other parameters stay behind.
str bare_party(const name_addr& party)
{
    name_addr bare;
    bare.set_uri(party.uri());
    if (!party.display_name().empty())
        bare.set_display_name(party.display_name());
    return bare.print();
}

// One of the blank-separated items of Privacy, cut at ";", is "id".
bool asks_identity_privacy(const sip_packet& request)
{
    str rest = request.get_header(c_hprivacy, str::null);
    while (!rest.empty()) {
        rest = rest.trim_left(privacy_blanks);
        int end = 0;
        while (end < rest.length() && rest.at(end) != ' ' && rest.at(end) != '\t')
            end++;
        str item = rest.left(end);
        rest = rest.substr(end);
        int semicolon = item.find(str(";"));
        if (semicolon >= 0)
            item = item.left(semicolon);
        if (item.trim(privacy_blanks) == w_privacy_id)
            return true;
    }
    return false;
}

void ask_state(call_port& port, const sip_packet& request)
{
    dialog_state_query q;
    q.slot = port.index;
    q.sip_id = port.call_id;
    q.from = bare_party(request.from);
    q.to = bare_party(request.to);
    q.uri = request.request_uri.get_text();
    q.transport = format_transport_address(request.transport.value, request.peer);
    q.codec = port.chosen_codec;
    q.trunk = port.trunk_name;
    q.replaces = request.get_header(c_replaces, str::null);
    q.identity = request.get_header(c_preferred_identity, str::null);
    q.id = router_find_request_registration(request);
    q.privacy = asks_identity_privacy(request);
    if (call_port_events.get_dialog_state)
        call_port_events.get_dialog_state(q);
    port.state_asked = true;
}

void process_invite(call_port& port, sip_packet& request, bool take);

// Each queued request in arrival order; the queue is taken first, so that
// a replay that queues again starts a fresh list. The list is dropped after,
// so a request that is kept is moved, not copied.
void replay(call_port& port, std::list<sip_packet>& queue)
{
    std::list<sip_packet> waiting;
    waiting.swap(queue);
    for (sip_packet& request : waiting) {
        // A request may end the port (one stopped unanswered): the rest are
        // not for the next dialog on the slot.
        if (call_port::is_free(port))
            return;
        process_invite(port, request, true);
    }
}

void log_empty_codecs(const call_port& port)
{
    if (log_enabled(2, 5))
        log_message(2, 5, str::format("Available codec list is empty for %s", port.call_id), str::null);
}

void ring_or_invite(call_port& port)
{
    if (port.inbound) {
        call_port_offer_update(port);
        if (!port.available_codecs.empty())
            return;
        log_empty_codecs(port);
        port.state_code = 415;
        port.state_reason = c_unsupported_media;
        call_port_hangup(port, hangup_reason_bye);
        return;
    }
    update_codecs(port);
    call_port_build_local_media(port);
    port.quality_times.invite_sent = rtimestamp::now();
    port.quality_times.service_result = service_access_result_noringing;
    call_port_send_invite(port);
}

// take: the request is the caller's to give up, and one that is kept (for
// the state, or as the held INVITE) is moved, leaving request empty.
void process_invite(call_port& port, sip_packet& request, bool take)
{
    call_port_read_peer_capabilities(port, request);
    port.peer_address = request.peer;
    call_port_note_signalling_source(port, request.peer);
    port.peer_transport = request.transport;
    if (request.method == m_ack) {
        if (port.held_invite.method.empty() || request.cseq != port.held_invite.cseq)
            return;
        port.held_invite.reset();
        call_port_process_message_sdp(port, request);
        return;
    }
    if (is_own_request(request, port.last_invite) || is_own_request(request, port.last_request)) {
        send_packet(sip_packet(482, c_loop_detected, request));
        return;
    }
    if (port.inbound && !port.policy_known) {
        queue_for_policy(port, request);
        return;
    }
    bool stopped = false;
    if (check_request_credentials(port, request, &stopped)) {
        // Stopped without an answer, nothing else will end the port.
        if (stopped && timer_is_armed(port.confirm_timer))
            release_unconfirmed_port(port, "stopped without an answer");
        return;
    }
    request.authenticated = true;
    if (request.method == m_invite)
        port.confirm_timer.cancel();
    call_port_process_message_sdp(port, request);
    if (port.state_known) {
        call_port_handle_in_dialog(port, request, take);
        return;
    }
    if (!port.state_asked)
        ask_state(port, request);
    send_trying_once(port, request);
    if (take)
        port.state_queue.push_back(std::move(request));
    else
        port.state_queue.push_back(request);
}

} // namespace

void call_port_process_invite(call_port& port, sip_packet& request)
{
    expect_srv_run_mutex();
    process_invite(port, request, false);
}

void call_port_replay_policy_queue(call_port& port)
{
    replay(port, port.policy_queue);
}

void call_port_set_state_code(call_port& port, int code, const str& reason)
{
    int old = port.state_code;
    if (old >= 300 || (old >= 200 && code < 200))
        return;
    if (code > 1000) {
        code -= 1000;
        port.completed_elsewhere = true;
    }
    port.state_code = code;
    port.state_reason = reason;
    if (!port.state_queue.empty())
        replay(port, port.state_queue);
    if (code == old)
        return;
    if (code >= 300)
        call_port_hangup(port, hangup_reason_bye);
    else if (code < 200)
        ring_or_invite(port);
    else if (port.inbound)
        call_port_send_connected(port);
}

void call_port_reset_call_timing(call_port& port)
{
    port.quality_times = quality_timing();
}

void call_port_note_bye_response_time(call_port& port)
{
    quality_timing& q = port.quality_times;
    if (!q.bye_sent.is_zero())
        q.bye_answer_ms = (int32_t)rtimestamp::now().ms_since(q.bye_sent);
}
