// frame/router_wiring.cpp -- the entries of the router's hook tables from
// media/, corebus/, registrar/ and the frame (see the header).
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

// Like the other slot helpers below, this turns the router's slot number into the port object.
// None of them checks the range, so the caller must pass a valid index into call_ports.
str port_local_tag(int slot)
{
    return call_ports[slot].local_party.tag();
}

// Fills a port from the INVITE that opens an inbound call. It neither answers nor routes the call;
// handling the INVITE is a separate entry, port_process_request.
void start_inbound_port(int slot, const sip_packet& request, const str& message, const str& trunk,
                        const str& outbound_proxy)
{
    // A reference, so the assignments below change the port in its slot; a copy would be lost on
    // return.
    call_port& port = call_ports[slot];
    call_port::apply_dialog_settings(port, request.call_id);
    // The INVITE came in before the port existed: its trace starts with it.
    append_message_trace(slot, message, str("Rx"), format_transport_address(request.transport.value, request.peer));
    // The INVITE was sent by the other side, so From is the remote party and To is the local one.
    // A call from 100 to 200 gives remote 100 and local 200; for a call the port places itself the
    // roles are reversed.
    port.remote_party = request.from;
    port.local_party = request.to;
    // In SIP the called side takes its route set from the request that creates the dialog, so it
    // has to be kept from this INVITE.
    call_port_store_route_set(port, request);
    port.inbound = true;
    call_port_set_trunk(port, trunk);
    port.flow_socket = request.socket;
    // The address and the flag are set together. With an empty outbound_proxy both keep the values
    // they had, so the flag is not switched on here without a proxy to go with it.
    if (!outbound_proxy.empty()) {
        port.outbound_proxy = outbound_proxy;
        port.use_proxy_in_dialog = true;
    }
}

// Only clears the mark; nothing is sent from here.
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
    // There is no separate answered flag: a zero connect_time means not answered yet, so whatever
    // sets that time also makes the port count as answered.
    return !call_ports[slot].connect_time.is_zero();
}

// The response is passed on by reference and not const, so changes the port makes to it are
// visible to the router afterwards.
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
    // Goes straight to the INVITE handling without looking at the method, so the caller must have
    // chosen the request already.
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
    // front() on an empty list is undefined, so the empty case is answered first, with 0 for no
    // port. With several sockets the first one counts: ports 69 and 6069 give 69.
    return tftp_read_ports.empty() ? 0 : tftp_read_ports.front().get_port();
}

bool registration_exists(const str& call_id)
{
    // reg_ins is keyed by Call-ID. count only looks, whereas the index operator of a map would add
    // an empty registration for an unknown Call-ID.
    return reg_ins.count(call_id) != 0;
}

bool registration_bound_to_source(const sip_packet& request)
{
    auto it = reg_ins.find(request.call_id);
    // The order of the two tests matters: the iterator may be followed only once it is known not
    // to be the end. An unknown Call-ID therefore gives false, the same answer as a registration
    // bound to another source.
    return it != reg_ins.end() && registration_bound_to(it->second, request);
}

str registration_transport_name(const str& call_id)
{
    auto it = reg_ins.find(call_id);
    // An unknown Call-ID gives str::null in place of a transport name.
    return it == reg_ins.end() ? str::null : it->second.transport.name();
}

} // namespace

router_port_hooks router_port_entries()
{
    // Starts with every hook null, so a field added to the table but not assigned below stays null
    // instead of holding a random address.
    router_port_hooks ports = {};
    ports.find = find_call_port;
    ports.local_tag = port_local_tag;
    ports.allocate = allocate_call_port;
    ports.start_inbound = start_inbound_port;
    ports.reset_trying = reset_port_trying;
    ports.state_code = port_state_code;
    ports.answered = port_answered;
    ports.hangup_reason = port_hangup_reason;
    ports.hangup_reported = port_hangup_reported;
    ports.quality_report = port_quality_report;
    ports.process_request = port_process_request;
    ports.on_response = port_on_response;
    ports.on_provisional = port_on_provisional;
    ports.note_bye_response_time = port_note_bye_response_time;
    ports.transaction_timeout = call_port_on_transaction_timeout;
    ports.hangup = call_port::hangup;
    ports.release = call_port::release;
    return ports;
}

router_event_hooks router_event_entries()
{
    // Filled by position, unlike the tables assigned by field name, so this order must follow the
    // order of the fields in router_event_hooks.
    return router_event_hooks{event_dialog_hangup, event_admin_email, event_message};
}

router_trunk_hooks router_trunk_entries()
{
    router_trunk_hooks trunks = {};
    trunks.find_trunk = find_trunk;
    trunks.check_trunk_credentials = check_trunk_credentials;
    trunks.register_response = trunk_register_response;
    return trunks;
}

trunk_number_hooks trunk_number_entries()
{
    return trunk_number_hooks{to_global_number};
}

router_registration_hooks router_registration_entries()
{
    // Three entries, exists, bound_to_source and transport_name, are the small lookups above that
    // read reg_ins directly; the others are functions declared elsewhere and entered as they are.
    router_registration_hooks store = {};
    store.receive = registration_receive;
    store.exists = registration_exists;
    store.bound_to_source = registration_bound_to_source;
    store.find_request = find_request_registration;
    store.find_source = find_source_registration;
    store.credentials = registration_credentials;
    store.answered_identity = registration_answered_identity;
    store.transport_name = registration_transport_name;
    store.tapi_request = receive_tapi_request;
    return store;
}

registration_route_hooks registration_route_entries()
{
    return registration_route_hooks{registration_route_of};
}

registration_command_hooks registration_command_entries()
{
    registration_command_hooks commands = {};
    commands.set_policy = registration_set_policy;
    commands.answer = registration_answer;
    commands.set_password = registration_set_password;
    commands.clear = registration_store_clear;
    return commands;
}

contact_request_hooks contact_request_entries()
{
    contact_request_hooks contacts = {};
    contacts.send_notify = contact_send_notify;
    contacts.send_request = contact_send_request;
    contacts.route_request = contact_route_request;
    return contacts;
}

router_load_hooks router_load_entries()
{
    // Enters the function, not a reading, so the load is measured when the router asks and not at
    // start-up.
    return router_load_hooks{get_current_load};
}

ua_profile_hooks ua_profile_entries()
{
    // The port is looked up at each call, so a TFTP port changed after start-up is picked up
    // without filling the table again.
    return ua_profile_hooks{first_tftp_port};
}
