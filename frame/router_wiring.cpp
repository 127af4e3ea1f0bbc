// frame/router_wiring.cpp -- the router's hook tables filled from media/,
// corebus/ and the frame (see the header).
#include "frame/router_wiring.h"

#include "accounts/number_forms.h"
#include "corebus/core_events.h"
#include "corebus/dialog_events.h"
#include "corebus/trunk_credentials.h"
#include "corebus/trunk_identify.h"
#include "corebus/trunk_registration.h"
#include "corebus/registration_commands.h"
#include "frame/main_loop.h"
#include "frame/threads.h"
#include "media/call_port.h"
#include "media/leg_dialog_requests.h"
#include "media/leg_invite.h"
#include "media/quality_report.h"
#include "net/ip_adr.h"
#include "sip/port_traces.h"
#include "media/leg_responses.h"
#include "media/leg_routing.h"
#include "registrar/contact_requests.h"
#include "registrar/register_handling.h"
#include "sip/request_router_hooks.h"
#include "media/registration_route_hooks.h"
#include "sip/ua_profile.h"

namespace {

template <typename function_t>
void fill(function_t*& entry, function_t* function)
{
    if (!entry)
        entry = function;
}

str port_local_tag(int slot)
{
    return call_ports[slot].local_party.tag();
}

void start_inbound_port(int slot, const sip_packet& request, const str& message, const str& trunk,
                        const str& outbound_proxy)
{
    call_port& port = call_ports[slot];
    call_port::apply_dialog_settings(port, request.call_id);
    // The INVITE came in before the port existed: its trace starts with it.
    append_message_trace(slot, message, str("Rx"), format_transport_address(request.transport.value, request.peer));
    port.remote_party = request.from;
    port.local_party = request.to;
    call_port_store_route_set(port, request);
    port.inbound = true;
    call_port_set_trunk(port, trunk);
    port.flow_socket = request.socket;
    if (!outbound_proxy.empty()) {
        port.outbound_proxy = outbound_proxy;
        port.use_proxy_in_dialog = true;
    }
}

void reset_port_trying(int slot)
{
    call_ports[slot].trying_sent = false;
}

int port_state_code(int slot)
{
    return call_ports[slot].state_code;
}

bool port_answered(int slot)
{
    return !call_ports[slot].connect_time.is_zero();
}

void port_on_response(int slot, sip_packet& response)
{
    call_port_on_response(call_ports[slot], response);
}

void port_on_provisional(int slot)
{
    call_port_note_provisional(call_ports[slot]);
}

void port_process_request(int slot, sip_packet& request)
{
    call_port_process_invite(call_ports[slot], request);
}

void port_note_bye_response_time(int slot)
{
    call_port_note_bye_response_time(call_ports[slot]);
}

bool port_hangup_reported(int slot)
{
    return call_ports[slot].hangup_reported;
}

str port_quality_report(int slot)
{
    return call_port_quality_report(call_ports[slot]);
}

str port_hangup_reason(int slot)
{
    return call_port::get_hangup_reason(call_ports[slot]);
}

// The TFTP sockets change only at start-up and on a port change, like the
// web listeners, so either big lock may read them.
int first_tftp_port()
{
    return tftp_read_ports.empty() ? 0 : tftp_read_ports.front().get_port();
}

bool registration_exists(const str& call_id)
{
    return reg_ins.count(call_id) != 0;
}

bool registration_bound_to_source(const sip_packet& request)
{
    auto it = reg_ins.find(request.call_id);
    return it != reg_ins.end() && registration_bound_to(it->second, request);
}

str registration_transport_name(const str& call_id)
{
    auto it = reg_ins.find(call_id);
    return it == reg_ins.end() ? str::null : it->second.transport.name();
}

} // namespace

void wire_request_router()
{
    router_port_hooks& ports = router_port_calls;
    fill(ports.find, find_call_port);
    fill(ports.local_tag, port_local_tag);
    fill(ports.allocate, allocate_call_port);
    fill(ports.start_inbound, start_inbound_port);
    fill(ports.reset_trying, reset_port_trying);
    fill(ports.state_code, port_state_code);
    fill(ports.answered, port_answered);
    fill(ports.hangup_reason, port_hangup_reason);
    fill(ports.hangup_reported, port_hangup_reported);
    fill(ports.quality_report, port_quality_report);
    fill(ports.process_request, port_process_request);
    fill(ports.on_response, port_on_response);
    fill(ports.on_provisional, port_on_provisional);
    fill(ports.note_bye_response_time, port_note_bye_response_time);
    fill(ports.transaction_timeout, call_port_on_transaction_timeout);
    fill(ports.hangup, call_port::hangup);
    fill(ports.release, call_port::release);
    router_event_hooks& events = router_event_calls;
    fill(events.dialog_hangup, event_dialog_hangup);
    fill(events.admin_email, event_admin_email);
    fill(events.message, event_message);
    fill(router_trunk_calls.find_trunk, find_trunk);
    fill(router_trunk_calls.check_trunk_credentials, check_trunk_credentials);
    fill(router_trunk_calls.register_response, trunk_register_response);
    fill(trunk_number_calls.to_global_number, to_global_number);
    router_registration_hooks& store = router_registration_calls;
    fill(store.receive, registration_receive);
    fill(store.exists, registration_exists);
    fill(store.bound_to_source, registration_bound_to_source);
    fill(store.find_request, find_request_registration);
    fill(store.find_source, find_source_registration);
    fill(store.credentials, registration_credentials);
    fill(store.answered_identity, registration_answered_identity);
    fill(store.transport_name, registration_transport_name);
    fill(store.tapi_request, receive_tapi_request);
    fill(registration_route_calls.find, registration_route_of);
    registration_command_hooks& commands = registration_command_calls;
    fill(commands.set_policy, registration_set_policy);
    fill(commands.answer, registration_answer);
    fill(commands.set_password, registration_set_password);
    fill(commands.clear, registration_store_clear);
    contact_request_hooks& contacts = contact_request_calls;
    fill(contacts.send_notify, contact_send_notify);
    fill(contacts.send_request, contact_send_request);
    fill(contacts.route_request, contact_route_request);
    fill(router_load_calls.current_load, get_current_load);
    fill(ua_profile_calls.tftp_port, first_tftp_port);
}
