// media/leg_dialog_requests.cpp -- the requests of an established dialog
// (see the header): the dispatch by method, the ends of the dialog (CANCEL,
// BYE), PRACK, REFER and UPDATE. INFO is in leg_dialog_info.cpp, the INVITE
// in leg_dialog_reinvite.cpp.
#include "media/leg_dialog_requests.h"

#include <utility>

#include "media/call_port_hooks.h"
#include "media/codec_negotiation.h"
#include "media/leg_answers.h"
#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/leg_sdp.h"
#include "media/quality_report.h"
#include "media/rtcp.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"
#include "sip/digest_check.h"
#include "sip/port_traces.h"
#include "sip/transactions.h"

namespace {

const str h_refer_sub("Refer-Sub");
const str h_referred_by("Referred-By");
const str c_b("b");
const str c_r("r");
const str refer_notify_body("SIP/2.0 200 Ok\r\n");
const str event_refer("refer");
// Silence on the other side longer than this, when the peer hangs up, is
// worth a warning to the operator.
const int64_t no_media_warning_ms = 5000;

void report_hangup(call_port& port, const str& reason)
{
    port.hangup_reported = true;
    if (call_port_events.dialog_hangup)
        call_port_events.dialog_hangup(port.index, reason, call_port_quality_report(port));
}

// A request other than INVITE: false when it repeats the held one.
bool hold_request(call_port& port, const sip_packet& request)
{
    if (!port.held_request.method.empty() && request.cseq <= port.held_request.cseq)
        return false;
    port.held_request = request;
    return true;
}

// The other port of a two-party call, when this port's media go to exactly
// one port; else null.
call_port* only_destination(const call_port& port)
{
    if (port.rtp_destinations.size() != 1)
        return nullptr;
    int other = *port.rtp_destinations.begin();
    if (other < 0 || other >= call_port_slots || call_ports[other].index != other)
        return nullptr;
    return &call_ports[other];
}

// The direction of a description: a peer's is read into the media line, our
// own is written among its attribute lines.
str description_mode(const sdp& description)
{
    str mode = description.direction();
    if (!mode.empty())
        return mode;
    for (const m_line& m : description.media) {
        if (m.media != m_line::m_audio)
            continue;
        for (const str& a : m.attributes)
            if (a == "a=sendrecv" || a == "a=sendonly" || a == "a=recvonly" || a == "a=inactive")
                return a.substr(2);
        break;
    }
    return mode;
}

// The peer hung up while the other side had heard nothing for a while: the
// operator may want to know, with the other side's messages (their secrets
// masked) to look at.
void warn_no_media(const call_port& port)
{
    if (!port.rtp_received)
        return;
    const call_port* other = only_destination(port);
    if (!other || other->last_rx.is_zero())
        return;
    int64_t silent_ms = (rtimestamp::now().ns - other->last_rx.ns) / 1000000;
    if (silent_ms <= no_media_warning_ms)
        return;
    if (log_enabled(3, 6))
        log_message(3, 6,
                    str::format("The call port %d local sdp mode %s, remote sdp mode %s, other port %d local sdp "
                                "mode %s, remote sdp mode %s",
                                port.index, description_mode(port.local_sdp), description_mode(port.remote_sdp),
                                other->index, description_mode(other->local_sdp), description_mode(other->remote_sdp)),
                    str::null);
    if (!call_port_events.admin_email)
        return;
    str body = str::format("One side of the call between %s and %s did not receive media for %d.%d s and the other "
                           "side of the call disconnected the call. The address of the other side was %s "
                           "(User-Agent=%s). You may use this email as hint for a potential problem. The SIP "
                           "messages are attached.\r\n\r\n",
                           port.local_party.uri().get_text(), port.remote_party.uri().get_text(),
                           (int)(silent_ms / 1000), (int)(silent_ms % 1000 / 100),
                           ip_to_string(other->peer_address.adr, true), other->user_agent);
    // The application sends the mail or not by this setting's value.
    str type(setting_catalogue_entry(setting_email_bye_no_media).key);
    call_port_events.admin_email(type, str("User disconnects call "), body, call_port_traces[other->index]);
}

// The 200 to an UPDATE; with an offer it carries our answer.
void answer_update(call_port& port, const sip_packet& request, bool with_answer)
{
    sip_packet ok(200, c_ok, request);
    call_port_set_response_contact(port, ok, request);
    if (with_answer) {
        call_port_set_sdp_role(port);
        ok.sdps.push_back(call_port_local_description_to_send(port));
        ok.content_type = c_application_sdp;
        add_capability_headers(ok);
    }
    ok.port_index = port.index;
    send_packet(std::move(ok));
    port.held_request.reset();
}

} // namespace

void call_port_handle_in_dialog(call_port& port, sip_packet& request, bool take)
{
    expect_srv_run_mutex();
    if (request.method == m_invite) {
        if (!port.held_invite.method.empty() && request.cseq <= port.held_invite.cseq)
            return;
        if (take)
            port.held_invite = std::move(request);
        else
            port.held_invite = request;
        call_port_process_reinvite(port, port.held_invite);
        return;
    }
    if (!hold_request(port, request))
        return;
    if (request.method == m_cancel)
        call_port_process_cancel(port, request);
    else if (request.method == m_bye)
        call_port_process_bye(port, request);
    else if (request.method == m_info)
        call_port_process_info(port, request);
    else if (request.method == m_refer)
        call_port_process_refer(port, request);
    else if (request.method == m_prack)
        call_port_process_prack(port, request);
    else if (request.method == m_update)
        call_port_process_update(port, request);
    else if (request.method == m_options || request.method == m_notify)
        call_port_answer_ok(port, request);
    else
        call_port_answer_request(port, 501, str("Not Implemented"), request.cseq, request.cseq_method, str::null,
                                 str::null);
}

void call_port_process_cancel(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    call_port_answer_ok(port, request);
    if (port.connect_time.is_zero()) {
        call_port_send_response(port, 487, c_request_terminated);
        port.state_code = 487;
    } else {
        // Answered already: the CANCEL came too late, the call ends anyway.
        call_port_send_bye(port);
    }
    report_hangup(port, hangup_reason_cancel);
}

void call_port_process_bye(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    sip_packet ok(200, c_ok, request);
    call_port_set_response_contact(port, ok, request);
    str agent = digest_user_agent();
    if (!agent.empty())
        ok.add_header(c_user_agent, agent);
    ok.port_index = port.index;
    send_packet(std::move(ok));
    warn_no_media(port);
    call_port_send_rtcp_bye(port, str("Call Disconnected"));
    port.quality_times.hangup_side = str("AN");
    report_hangup(port, hangup_reason_bye);
}

void call_port_process_prack(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    call_port_answer_ok(port, request);
    // RAck: RSeq, CSeq number and method of the INVITE. The RSeq is not
    // compared: the one reliable response of that INVITE still repeating stops.
    str rack = request.get_header(c_rack, str::null).trim(str::lws);
    str cseq = rack.field(1, str::lws);
    str method = rack.field(2, str::lws);
    if (!cseq.is_number() || method.empty())
        return;
    stop_message_repetition(request.call_id, cseq.to_int(), method);
}

void call_port_process_refer(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    call_port_answer_request(port, 202, c_accepted, request.cseq, request.cseq_method, str::null, str::null);
    str refer_to = request.get_header(c_refer_to, c_r);
    str referred_by = request.get_header(h_referred_by, c_b);
    port.refer_sub = request.get_header(h_refer_sub, str::null);
    // The transfer is taken at once; the peer hears of no later progress.
    if (!port.refer_sub.trim(str::lws).equals_nocase("false")) {
        sip_packet notify(m_notify, port.local_party, port.remote_party, port.call_id, str::null);
        notify.content_type = c_message_sipfrag;
        notify.bodies.push_back(refer_notify_body);
        notify.add_header(c_subscription_state, c_subscription_state_terminated);
        notify.add_header(c_event, event_refer);
        call_port_send_request(port, notify);
    }
    if (call_port_events.dialog_refer)
        call_port_events.dialog_refer(port.index, refer_to, referred_by, request.get_header(c_user_agent, str::null));
}

void call_port_process_update(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    bool offer = !request.sdps.empty();
    if (offer) {
        update_codecs(port);
        port.local_sdp.session_version = increment_number_text(port.local_sdp.session_version);
        call_port_build_local_media(port);
        port.oa_state = 5;
        call_port_map_local_payloads(port);
    }
    answer_update(port, request, offer);
}
