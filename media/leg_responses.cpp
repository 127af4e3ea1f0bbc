// media/leg_responses.cpp -- a call leg's handling of the responses to its
// own requests.
#include "media/leg_responses.h"

#include "media/call_port_hooks.h"
#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/leg_sdp.h"
#include "media/rtp_destination.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "sip/sip_words.h"
#include "sip/trunk_hooks.h"

namespace {

const str w_100rel = "100rel";
const str w_callerid = "callerid";
const str w_from_change = "from-change";
const str w_telephone_event = "telephone-event";
const str w_nextnonce = "nextnonce";
const str w_false = "false";
const str w_sendrecv = "sendrecv";
const str w_no_trunk = "0";
const str item_blanks = " \t\r\n";

// A request slot holds nothing while its method is empty.
bool request_is_empty(const sip_packet& request)
{
    return request.method.empty();
}

// The comma-separated items of every line of the header, trimmed.
std::vector<str> header_items(const sip_packet& message, const str& name, const str& compact)
{
    std::vector<str> items;
    for (const str& value : message.get_header_values(name, compact, true, ','))
        items.push_back(value.trim(item_blanks));
    return items;
}

// The part of an item before its first ";".
str item_word(const str& item)
{
    int at = item.find(str(";"));
    return (at < 0 ? item : item.left(at)).trim(item_blanks);
}

bool has_control_byte(const str& text)
{
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < 0x20 || text.at(i) == 0x7f)
            return true;
    return false;
}

void log_call(int category, int level, const char* pattern, const call_port& port)
{
    if (log_enabled(category, level))
        log_message(category, level, str::format(pattern, port.call_id), str::null);
}

// Post-dial delay and the trunk's failure count, once the first response
// that rings or answers arrives.
void note_ringing(call_port& port, const sip_packet& response)
{
    quality_timing& q = port.quality_times;
    if (response.code < 180 || response.code > 299 || q.service_result != service_access_result_noringing)
        return;
    q.answer_ms = (int32_t)rtimestamp::now().ms_since(q.invite_sent);
    q.service_result = service_access_result_success;
    if (port.trunk_name.empty() || port.trunk_name == w_no_trunk)
        return;
    q.trunk_failures = leg_service_access_fail_count(port.trunk_name);
    leg_reset_service_access_fail_count(port.trunk_name);
}

// A final response closes the open request of its method.
void close_open_request(call_port& port, const sip_packet& response)
{
    if (!request_is_empty(port.last_request) && port.last_request.cseq_method == response.cseq_method) {
        log_call(1, 7, "Call %s: Clear last request", port);
        port.last_request.reset();
    } else if (!request_is_empty(port.last_invite) && port.last_invite.cseq_method == response.cseq_method) {
        log_call(1, 7, "Call %s: Clear last INVITE", port);
        port.last_invite.reset();
    } else {
        log_call(1, 8, "Call %s: Response does not correspond to open request", port);
    }
}

// The peer's next nonce starts a new nonce count (RFC 2617 3.2.3). A value
// with a control byte would end up in our next Authorization header: ignored.
void take_next_nonce(call_port& port, const sip_packet& response)
{
    str info = response.get_header(c_authentication_info, str::null);
    if (info.empty())
        return;
    str next = info.get_param(w_nextnonce, ',');
    if (next.empty() || has_control_byte(next))
        return;
    port.digest_answer.nonce = next;
    port.digest_answer.nonce_count = 0;
}

void report_response(const call_port& port, const sip_packet& response, int code, const str& reason)
{
    if (!call_port_events.dialog_response)
        return;
    str redirect = response.contacts.size() == 1 ? response.contacts[0].get_text() : str();
    call_port_events.dialog_response(port.index, response.cseq, code, response.cseq_method,
                                     port.remote_sdp.direction(), redirect, reason, !response.sdps.empty());
}

void answered(call_port& port, const sip_packet& response)
{
    str tag = response.to.tag();
    if (port.hung_up) {
        log_call(1, 7, "Call %s disconnected, sending BYE", port);
        call_port_send_ack_2xx(port, response, tag);
        call_port_send_bye(port);
        return;
    }
    port.connect_time = rtimestamp::now();
    port.remote_party.set_tag(tag);
    call_port_send_ack_2xx(port, response, tag);
    // A secure leg must not carry its audio in the clear.
    if (port.srtp_required && port.rx_key.empty()) {
        call_port_send_bye(port);
        if (log_enabled(2, 5))
            log_message(2, 5, str("Did not receive a SRTP key, sending 415 Unsupported Media Type"), str::null);
        if (call_port_events.dialog_response)
            call_port_events.dialog_response(port.index, response.cseq, 415, response.cseq_method, str(), str(),
                                             c_unsupported_media, false);
    }
    if (log_enabled(2, 7))
        log_message(2, 7, str("Determine pass-through mode after receiving response"), str::null);
    call_port::update_passthrough(port);
    for (int slot : port.rtp_destinations)
        if (slot >= 0 && slot < call_port_slots)
            call_port::update_passthrough(call_ports[slot]);
}

// A 3xx with one Contact on a leg that accepts redirects: the INVITE goes
// again, to that Contact alone. True when the leg followed it.
bool follow_redirect(call_port& port, sip_packet& response)
{
    if (!port.accept_redirect || response.contacts.size() != 1 || response.code >= 400)
        return false;
    if (log_enabled(1, 5))
        log_message(1, 5, str("Redirecting call"), str::null);
    response.code = 299;
    route_entry target;
    target.routes.push_back(response.contacts[0]);
    port.route_sets[str()] = target;
    call_port_log_route_set(port, str());
    port.outbound_proxy = str();
    // The new INVITE opens a dialog of its own: a tag that an early dialog
    // with the old target left would route it by that dialog's set.
    port.remote_party.set_tag(str());
    call_port_send_invite(port);
    return true;
}

// The peer's first provisional answer lets a waiting CANCEL go; a final
// answer ends the wait (a 2xx to a hung-up leg is acknowledged and ended).
void note_provisional(call_port& port, const sip_packet& response)
{
    if (response.code >= 200)
        port.cancel_waits = false;
    else if (!response.generated_locally && response.code >= 100)
        call_port_note_provisional(port);
}

void process_invite_response(call_port& port, sip_packet& response)
{
    call_port_store_route_set(port, response);
    for (const str& item : header_items(response, c_require, str::null))
        if (item == w_100rel) {
            str rseq = response.get_header(c_rseq, str::null).trim(item_blanks);
            call_port_send_prack(port, response.to.tag(),
                                 str::format("%s %u %s", rseq, response.cseq, response.cseq_method));
            break;
        }
    bool redirected = false;
    if (response.code >= 200 && response.code <= 299) {
        port.ring_timer.cancel();
        answered(port, response);
        port.invite_outstanding = false;
    } else if (response.code >= 300) {
        if (!response.generated_locally)
            call_port_send_ack(port, response, response.to.tag());
        port.invite_outstanding = false;
        redirected = follow_redirect(port, response);
    }
    if (!redirected)
        report_response(port, response, response.code, response.reason);
}

} // namespace

void call_port_note_provisional(call_port& port)
{
    port.provisional_seen = true;
    if (port.cancel_waits)
        call_port_send_waiting_cancel(port);
}

void call_port_read_peer_capabilities(call_port& port, const sip_packet& message)
{
    for (const str& item : header_items(message, c_supported, str("k"))) {
        if (item.equals_nocase(w_callerid))
            port.peer_caps.callerid = true;
        else if (item.equals_nocase(w_100rel))
            port.peer_caps.reliable_provisional = true;
        else if (item.equals_nocase(w_from_change))
            port.peer_caps.from_change = true;
    }
    for (const str& item : header_items(message, c_allow_events, str("u")))
        if (item_word(item) == w_telephone_event)
            port.peer_caps.telephone_event = true;
    if (get_setting(setting_support_update) != w_false)
        for (const str& item : header_items(message, c_allow, str::null))
            if (item_word(item).equals_nocase(m_update))
                port.peer_caps.update = true;
    str agent = message.get_header(c_user_agent, str::null);
    if (!agent.empty())
        port.user_agent = agent;
}

void call_port_on_response(call_port& port, sip_packet& response)
{
    expect_srv_run_mutex();
    if (!response.generated_locally)
        call_port_note_signalling_source(port, response.peer);
    note_ringing(port, response);
    // The transaction layer's own 408: the peer may still be ringing.
    if (response.generated_locally && response.code >= 300 && response.cseq_method == m_invite)
        call_port_send_cancel(port);
    if (response.code >= 200)
        close_open_request(port, response);
    call_port_process_message_sdp(port, response);
    call_port_read_peer_capabilities(port, response);
    take_next_nonce(port, response);
    if (response.cseq_method == m_invite) {
        process_invite_response(port, response);
        note_provisional(port, response);
    } else {
        port.last_request.reset();
    }
}
