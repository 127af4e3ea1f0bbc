// media/leg_requests.cpp -- the builders of the requests of a call leg, one
// per kind; call_port_send_request finishes each (leg_send_request.cpp).
#include "media/leg_requests.h"

#include "media/leg_answers.h"
#include "media/leg_sdp.h"

#include "runtime/lock_check.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "sip/sip_words.h"
#include "sip/trunk_hooks.h"

// A request of the port's dialog between its parties.
static sip_packet dialog_request(const call_port& port, const str& method)
{
    return sip_packet(method, port.local_party, port.remote_party, port.call_id, str::null);
}

// Serves the first INVITE and later ones alike; invite_done tells them apart and is set only near
// the end. An earlier assignment would keep the ring timer from ever being set.
void call_port_send_invite(call_port& port)
{
    sip_packet invite = dialog_request(port, m_invite);
    port.oa_state = 3;
    port.local_sdp.role = sdp::a_offer;
    invite.sdps.push_back(call_port_local_description_to_send(port));
    invite.content_type = c_application_sdp;
    add_capability_headers(invite);
    invite.secure_only = port.srtp_required;
    if (!port.alert_info.empty())
        add_ringtone_headers(invite, port.alert_info, port.user_agent);
    // A trunk's provider may refuse a Diversion it did not ask for.
    if (!port.diversion.empty() && (port.trunk_name.empty() || port.accept_redirect))
        invite.add_header(c_diversion, port.diversion);
    if (!port.related_call_id.empty())
        invite.add_header(c_related_call, port.related_call_id);
    if (!port.picture.empty())
        invite.add_header(c_call_info, str::format("<%s>;purpose=icon", port.picture));
    port.invite_outstanding = true;
    // Both flags belong to this INVITE alone: left over from an earlier one, provisional_seen
    // would let a CANCEL out too early, and cancel_waits would stand for a CANCEL nobody asked of
    // this INVITE.
    port.provisional_seen = port.cancel_waits = false;
    // Only the first INVITE rings; a re-INVITE leaves the timer alone.
    int ring_seconds = get_setting(setting_max_ring_duration).to_int();
    // A setting of 0 or less means no ring limit.
    if (!port.invite_done && ring_seconds >= 1)
        port.ring_timer.set(&sip_thread_queue, rtimestamp::from_seconds(ring_seconds),
                            callback(&call_port_cancel_timeout_proc, port.index));
    // The lifetime counts for one INVITE: it is handed over and zeroed, so that the next one does
    // not inherit it.
    invite.lifetime = port.invite_lifetime;
    port.invite_lifetime = 0;
    port.invite_done = true;
    call_port_send_request(port, invite);
}

// The ACK of a final response other than 2xx. The parties come from the response, not from the
// port, and tag only fills a To that has none; the port's remote party stays as it was.
void call_port_send_ack(call_port& port, const sip_packet& response, const str& tag)
{
    sip_packet ack(m_ack, response.from, response.to, port.call_id, str::null);
    ack.socket = port.flow_socket;
    ack.ack_of_invite = true;
    if (!tag.empty() && ack.to.tag().empty())
        ack.to.set_tag(tag);
    call_port_send_request(port, ack);
}

void call_port_send_ack_2xx(call_port& port, const sip_packet& response, const str& tag)
{
    // A 2xx establishes the dialog, so the tag is kept on the port and later requests, such as the
    // BYE, carry it.
    port.remote_party.set_tag(tag);
    sip_packet ack(m_ack, response.from, response.to, port.call_id, str::null);
    ack.socket = port.flow_socket;
    call_port_send_request(port, ack);
}

void call_port_send_prack(call_port& port, const str& tag, const str& rack)
{
    sip_packet prack = dialog_request(port, m_prack);
    prack.to.set_tag(tag);
    prack.remove_header(c_rack, str::null);
    prack.add_header(c_rack, rack);
    // The packet was built before this, so the tag is set twice: on its own To above, and here for
    // the requests that follow.
    port.remote_party.set_tag(tag);
    call_port_send_request(port, prack);
}

void call_port_send_cancel(call_port& port)
{
    expect_srv_run_mutex();
    // A negative answer_ms means no answer was timed. The failure is counted before the checks
    // below, so also when no CANCEL goes out.
    if (!port.trunk_name.empty() && port.quality_times.answer_ms < 0)
        increase_service_access_fail_count(port.trunk_name);
    if (!port.invite_outstanding)
        return;
    // A CANCEL must not go before the INVITE's first provisional answer: the
    // peer may not have the INVITE yet and would refuse it, then ring on.
    if (!port.provisional_seen) {
        port.cancel_waits = true;
        return;
    }
    call_port_send_waiting_cancel(port);
}

void call_port_send_waiting_cancel(call_port& port)
{
    port.cancel_waits = false;
    // The INVITE may have ended while the CANCEL waited; then nothing is left to cancel.
    if (!port.invite_outstanding)
        return;
    static const str cancel_reason("SIP;cause=200;text=\"Call completed elsewhere\"");
    sip_packet cancel = dialog_request(port, m_cancel);
    // A CANCEL repeats the To of the INVITE it ends. The initial INVITE had no tag there, but
    // call_port_send_prack may have given the remote party one since.
    cancel.to.set_tag(str());
    // Set by call_port_set_state_code for codes above 1000: 1487, say, is stored as 487 and sets
    // this flag.
    if (port.completed_elsewhere)
        cancel.add_header(c_reason, cancel_reason);
    // Marked like the ACK of a failed INVITE: in SIP both carry the INVITE's own CSeq number, not
    // a new one.
    cancel.ack_of_invite = true;
    call_port_send_request(port, cancel);
}

void call_port_send_bye(call_port& port)
{
    expect_srv_run_mutex();
    sip_packet bye = dialog_request(port, m_bye);
    if (!port.bye_reason.empty())
        bye.add_header(c_reason, port.bye_reason);
    // call_port_note_bye_response_time measures the peer's answer delay from this moment.
    port.quality_times.bye_sent = rtimestamp::now();
    call_port_send_request(port, bye);
}

// The party takes the new text and keeps its tag.
static void replace_party(name_addr& party, const str& text)
{
    // Saved first because set() replaces the whole party; without its tag, later requests would no
    // longer match the dialog.
    str tag = party.tag();
    party.set(text);
    party.set_tag(tag);
}

void call_port_send_cid_update(call_port& port, const str& from_text, const str& to_text, int no_request)
{
    // Such a peer reads the new parties from the body, and the port's own parties stay unchanged.
    if (port.peer_caps.callerid) {
        sip_packet info = dialog_request(port, m_info);
        info.content_type = c_message_sipfrag;
        info.bodies.push_back(str("From: ") + from_text + str("\r\nTo: ") + to_text + str("\r\n"));
        call_port_send_request(port, info);
        return;
    }
    replace_party(port.local_party, from_text);
    replace_party(port.remote_party, to_text);
    if (port.peer_caps.from_change && no_request == 0) {
        // No body: the new From and To are themselves the message, so the parties must be replaced
        // before this packet is built.
        sip_packet info = dialog_request(port, m_info);
        call_port_send_request(port, info);
    }
}

void call_port_send_notify_talk(call_port& port, const str& event)
{
    sip_packet notify = dialog_request(port, m_notify);
    notify.add_header(c_event, event);
    call_port_send_request(port, notify);
}

static void send_info_body(call_port& port, const str& content_type, const str& body)
{
    sip_packet info = dialog_request(port, m_info);
    info.content_type = content_type;
    info.bodies.push_back(body);
    call_port_send_request(port, info);
}

void call_port_send_text_info(call_port& port, const str& text)
{
    send_info_body(port, c_text_plain, text);
}

void call_port_send_info(call_port& port, const str& body)
{
    static const str charge_type("application/vnd.etsi.aoc+xml");
    send_info_body(port, charge_type, body);
}

// The character of a DTMF key value as a digit character or a number 0..15.
static char dtmf_key_char(int key)
{
    // Both forms end as 0..9: '5' (53) becomes 5, and a plain 5 stays.
    if (key >= '0' && key <= '9')
        key -= '0';
    if (key >= 0 && key <= 9)
        return (char)('0' + key);
    if (key == 10)
        return '*';
    if (key == 11)
        return '#';
    // 12 gives 'A', 15 gives 'D'.
    if (key >= 12 && key <= 15)
        return (char)('A' + key - 12);
    // Anything else, such as 16 or -1, is sent as 'F'.
    return 'F';
}

// Key 11 gives "Signal= #" and, on the next line, "Duration= 160"; the duration is fixed, however
// long the key was held.
void call_port_send_info_dtmf(call_port& port, int8_t key)
{
    str body("Signal= ");
    body.append(dtmf_key_char(key));
    body.append("\r\nDuration= 160");
    send_info_body(port, c_application_dtmf_relay, body);
}
