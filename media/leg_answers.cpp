// media/leg_answers.cpp -- a leg's responses, its answer and its hang-up
// (see the header).
#include "media/leg_answers.h"

#include <utility>

#include "media/leg_requests.h"
#include "media/leg_routing.h"
#include "media/leg_sdp.h"
#include "media/rtcp.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "sip/digest_check.h"
#include "sip/transactions.h"

namespace {

// False when this final response already went to this INVITE; otherwise the
// code and CSeq are remembered as the last response sent.
bool first_of_its_kind(call_port& port, int code)
{
    uint32_t cseq = port.held_invite.cseq;
    if (code > 199 && code == port.last_response_code && (int)cseq == port.last_response_cseq)
        return false;
    port.last_response_code = code;
    port.last_response_cseq = (int)cseq;
    return true;
}

// The response to held_invite with what every answer of the leg carries.
sip_packet invite_response(call_port& port, int code, const str& reason)
{
    sip_packet response(code, reason, port.held_invite);
    call_port_set_response_contact(port, response, port.held_invite);
    add_capability_headers(response);
    if (port.peer_caps.reliable_provisional && code > 100 && code < 200) {
        // One RSeq sequence per INVITE transaction.
        if (port.rseq_cseq != port.held_invite.cseq) {
            port.rseq_cseq = port.held_invite.cseq;
            port.rseq = 0;
        }
        response.add_header(c_require, str("100rel"));
        response.add_header(c_rseq, str::format("%d", ++port.rseq));
    }
    if (!port.picture.empty())
        response.add_header(c_call_info, str::format("<%s>;purpose=icon", port.picture));
    response.lifetime = port.invite_lifetime;
    response.port_index = port.index;
    return response;
}

void add_user_agent(sip_packet& message)
{
    str agent = digest_user_agent();
    if (!agent.empty())
        message.add_header(c_user_agent, agent);
}

bool is_connected(const call_port& port)
{
    return !port.connect_time.is_zero();
}

} // namespace

void call_port_send_response(call_port& port, int code, const str& reason)
{
    if (!first_of_its_kind(port, code))
        return;
    sip_packet response = invite_response(port, code, reason);
    send_packet(std::move(response));
}

void call_port_send_response_with_sdp(call_port& port, int code, const str& reason, const sdp& description)
{
    if (!first_of_its_kind(port, code))
        return;
    sip_packet response = invite_response(port, code, reason);
    // The printer leaves the SDES keys out unless the response goes over TLS.
    response.sdps.push_back(description);
    response.content_type = c_application_sdp;
    send_packet(std::move(response));
}

void call_port_answer_request(call_port& port, int code, const str& reason, uint32_t cseq, const str& method,
                              const str& extra_name, const str& extra_value)
{
    if (port.held_request.method.empty() || port.held_request.cseq != cseq || port.held_request.cseq_method != method)
        return;
    sip_packet response(code, reason, port.held_request);
    call_port_set_response_contact(port, response, port.held_request);
    add_user_agent(response);
    if (!extra_name.empty())
        response.add_header(extra_name, extra_value);
    response.port_index = port.index;
    send_packet(std::move(response));
    if (code > 199)
        port.held_request.reset();
}

void call_port_answer_ok(call_port& port, const sip_packet& request)
{
    call_port_answer_request(port, 200, c_ok, request.cseq, request.cseq_method, str::null, str::null);
}

void call_port_send_connected(call_port& port)
{
    port.connect_time = rtimestamp::now();
    call_port_offer_update(port);
    if (!port.available_codecs.empty())
        return;
    // Nothing answered the INVITE: the caller gets the 415, not a BYE.
    port.connect_time = rtimestamp();
    port.state_code = 415;
    port.state_reason = str("Unsupported Media Type");
    if (log_enabled(2, 5))
        log_message(2, 5, str::format("send_connected: available codec list is empty for %s", port.call_id),
                    str::null);
    call_port_hangup(port, hangup_reason_bye);
}

bool call_port_hangup(call_port& port, const str& reason)
{
    expect_srv_run_mutex();
    if (port.hung_up)
        return true;
    port.hung_up = true;
    // The supervision check that the hang-up arms finds nothing more to report.
    port.alive = false;
    port.hangup_reason = reason;
    port.quality_times.hangup_side = str("OR");
    if (is_connected(port)) {
        call_port_send_bye(port);
    } else if (port.inbound) {
        // A caller must not be left ringing: without a final decision the
        // call is refused as temporarily unavailable.
        if (port.state_code < 300) {
            port.state_code = 480;
            port.state_reason = c_temporarily_unavailable;
        }
        call_port_send_response(port, port.state_code, port.state_reason);
    } else {
        call_port_send_cancel(port);
    }
    call_port_send_rtcp_bye(port, str("Disconnect Call"));
    port.clock_active = false;
    port.local_sdp.set_direction(str("sendrecv"));
    call_port::set_rtp_timeout(port, 8);
    return false;
}

void call_port::hangup(int slot, const str& reason)
{
    if (slot >= 0 && slot < call_port_slots && call_ports[slot].index == slot)
        call_port_hangup(call_ports[slot], reason);
}

void call_port_cancel_timeout_proc(int slot)
{
    call_port::hangup(slot, hangup_reason_timeout);
}
