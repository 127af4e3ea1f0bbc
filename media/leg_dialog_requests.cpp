// media/leg_dialog_requests.cpp -- the requests of an established dialog
// (see the header).
#include "media/leg_dialog_requests.h"

#include "media/call_port_hooks.h"
#include "media/leg_answers.h"
#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/leg_sdp.h"
#include "sip/digest_check.h"
#include "sip/transactions.h"
#include "standins/media.h"

namespace {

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

} // namespace

str call_port_quality_report(const call_port&)
{
    return str::null;
}

void call_port_handle_in_dialog(call_port& port, sip_packet& request)
{
    if (request.method == m_invite) {
        if (!port.held_invite.method.empty() && request.cseq <= port.held_invite.cseq)
            return;
        port.held_invite = request;
        call_port_process_reinvite(port, request);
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
    call_port_answer_ok(port, request);
    if (port.connect_time.is_zero()) {
        call_port_send_response(port, 487, str("Request Terminated"));
        port.state_code = 487;
    } else {
        call_port_send_bye(port);
    }
    report_hangup(port, hangup_reason_cancel);
}

void call_port_process_bye(call_port& port, const sip_packet& request)
{
    sip_packet ok(200, c_ok, request);
    call_port_set_response_contact(port, ok, request);
    str agent = digest_user_agent();
    if (!agent.empty())
        ok.add_header(c_user_agent, agent);
    ok.port_index = port.index;
    send_packet(ok);
    call_port_send_rtcp_bye(port, str("Call Disconnected"));
    port.quality_times.hangup_side = str("AN");
    report_hangup(port, hangup_reason_bye);
}

// Answered plainly until their own handling lands.
void call_port_process_info(call_port& port, const sip_packet& request)
{
    call_port_answer_ok(port, request);
}

void call_port_process_prack(call_port& port, const sip_packet& request)
{
    call_port_answer_ok(port, request);
}

void call_port_process_refer(call_port& port, const sip_packet& request)
{
    call_port_answer_ok(port, request);
}

void call_port_process_update(call_port& port, const sip_packet& request)
{
    call_port_answer_ok(port, request);
}

void call_port_process_reinvite(call_port& port, const sip_packet&)
{
    int code = port.state_code;
    if (code >= 180 && code <= 199) {
        port.invite_done = true;
        return;
    }
    if (code < 200 || code > 299) {
        if (code >= 300)
            call_port_send_response(port, code, port.state_reason);
        port.invite_done = true;
        return;
    }
    if (!port.invite_done) {
        call_port_send_connected(port);
        port.invite_done = true;
        return;
    }
    call_port_build_local_media(port);
    call_port_send_session_update(port);
    port.invite_done = true;
}
