// media/leg_routing.cpp -- route sets, first target, Contact and trunk
// binding of the call legs (see the header).
#include "media/leg_routing.h"

#include "media/rtp_destination.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "sip/sip_connection.h"
#include "sip/sip_words.h"
#include "sip/trunk_hooks.h"
#include "media/registration_route_hooks.h"
#include "sip/receive_filter.h"
#include "sip/route_list.h"

// Read on first use and kept, so that switching the setting on later does
// not flood a running system; an empty value is read again.
static str routing_log_value;

void leg_routing_forget_log_setting()
{
    // Empty is the state routing_log_on takes for unread, so its next call asks the settings
    // again.
    routing_log_value.clear();
}

static bool routing_log_on()
{
    if (routing_log_value.empty())
        routing_log_value = get_setting(setting_log_sip_routing);
    return routing_log_value.equals_nocase(str::t);
}

void call_port_log_route_set(const call_port& port, const str& tag)
{
    // The setting is checked before the level, so the first call reads and keeps it even while
    // level 5 is off.
    if (!routing_log_on() || !log_enabled(1, 5))
        return;
    str text;
    // Every entry of the leg is listed, not just that of tag, which only goes into the heading;
    // the empty tag's entry prints as plain "Route:".
    for (const auto& [key, entry] : port.route_sets) {
        text.append(key.empty() ? str("Route:") : str::format("Route %s:", key));
        bool first = true;
        for (const name_addr& n : entry.routes) {
            if (!first)
                text.append(',');
            first = false;
            text.append(' ');
            text.append(n.print());
        }
        if (entry.fixed)
            text.append(" (fixed)");
        text.append("\r\n");
    }
    if (!port.outbound_proxy.empty())
        text.append(str::format("Outbound Proxy: %s\r\n", port.outbound_proxy));
    str line = tag.empty() ? str::format("Route Set for %s:", port.call_id)
                           : str::format("Route Set for %s (tag=%s):", port.call_id, tag);
    log_message(1, 5, line, text);
}

void call_port_set_route_from_registration(call_port& port, const std::vector<name_addr>& routes,
                                           const str& proxy, const str& key)
{
    // Only the list is replaced: an entry that already exists keeps its fixed flag.
    port.route_sets[str()].routes = routes;
    port.outbound_proxy = proxy;
    registration_route reg;
    if (!key.empty() && find_registration_route(key, reg)) {
        if (port.user_agent.empty())
            port.user_agent = reg.user_agent;
        if (reg.has_flow) {
            // Storing the socket leaves contact_uri as it is; the flow shows in the Contact only
            // after call_port_set_default_contact runs again.
            port.flow_socket = reg.socket;
            str flow = ip_port_to_string(reg.address);
            // A stream flow whose connection is gone keeps the given proxy.
            if (reg.transport.is_udp() || sip_connections.count(flow)) {
                port.outbound_proxy = c_sipc + flow + c_transporte + reg.transport.name();
                port.use_proxy_in_dialog = true;
                if (log_enabled(1, 9))
                    log_message(1, 9, str::format("Using outbound proxy %s because of flow-label",
                                                  port.outbound_proxy), str::null);
            }
        }
    }
    call_port_log_route_set(port, str());
}

void call_port_store_route_set(call_port& port, const sip_packet& message)
{
    if (message.contacts.empty())
        return;
    str key;
    if (message.is_request) {
        // The sender of a request is the remote side, so its From tag is the key under which our
        // own requests, carrying that tag in To, find the set.
        key = message.from.tag();
        route_entry& entry = port.route_sets[key];
        entry.routes = message.record_routes;
        // The Contact goes last because remote_target takes the last element as the target.
        entry.routes.push_back(message.contacts.front());
        entry.fixed = true;
    } else if (message.code < 300) {
        key = message.to.tag();
        route_entry& entry = port.route_sets[key];
        // With forked answers each To tag fills its own entry. A 180 with Record-Route p1, p2 and
        // Contact c gives p2, p1, c and stays open; the 200 with the same tag writes the list anew
        // and fixes it, and later responses then change neither routes nor target.
        if (!entry.fixed) {
            // A response lists the proxies from the callee's side.
            entry.routes.assign(message.record_routes.rbegin(), message.record_routes.rend());
            entry.routes.push_back(message.contacts.front());
            entry.fixed = message.code >= 200;
        }
    } else {
        // From 300 on, a Contact names another place to try, not the peer of this dialog;
        // follow_redirect stores it under the empty tag itself.
        return;
    }
    call_port_log_route_set(port, key);
}

// The route set of the request's tag; null when there is none or it is empty.
static const route_entry* route_entry_of(const call_port& port, const sip_packet& request, bool& out_fallback)
{
    out_fallback = false;
    auto it = port.route_sets.find(request.to.tag());
    // Only a missing entry leads to the fallback; an ACK whose tag has an entry with no routes
    // gets null. out_fallback becomes true even when the empty tag has no entry either.
    if (it == port.route_sets.end() && request.method == m_ack) {
        it = port.route_sets.find(str());
        out_fallback = true;
    }
    if (it == port.route_sets.end() || it->second.routes.empty())
        return nullptr;
    // The pointer leads into port.route_sets, so it must be used before that entry is erased or
    // the map cleared.
    return &it->second;
}

// Where a request without a route set goes: the first target, else the party.
static sip_uri remote_target(const call_port& port)
{
    // The empty tag's entry is read whatever tag the request has: it holds the first target or,
    // after a redirect, the single Contact of the 3xx.
    auto it = port.route_sets.find(str());
    if (it != port.route_sets.end() && !it->second.routes.empty())
        return it->second.routes.back().uri();
    return port.remote_party.uri();
}

void call_port_apply_route_set(call_port& port, sip_packet& request, bool& out_fallback_out_of_dialog)
{
    const route_entry* entry = route_entry_of(port, request, out_fallback_out_of_dialog);
    // Routes left from an earlier use of the request must not go out when no set is found.
    request.routes.clear();
    if (!entry) {
        request.request_uri = remote_target(port);
        request.ignore_route = true;
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("Call %s: No route set for tag %s, sending %s to %s", port.call_id,
                                          request.to.tag(), request.method, request.request_uri.get_text()),
                        str::null);
        return;
    }
    // The request gets its own copy, so changes made while the list is applied leave the stored
    // set whole for the next request.
    request.routes = entry->routes;
    apply_route_list(request);
}

str call_port_contact_user(const call_port& port, const name_addr& from)
{
    // In a SIP URI "@" ends the user part, so a name containing one cannot stand there as it is.
    if (!port.auth_user.empty() && !port.auth_user.contains('@'))
        return port.auth_user;
    return from.uri().user();
}

void call_port_set_contact(call_port& port, sip_packet& message, const str& user)
{
    // The user is written into the port's own contact_uri and stays there until the next message
    // sets another.
    port.contact_uri.set_user(user);
    message.contacts.clear();
    if (message.method != m_cancel)
        message.contacts.push_back(name_addr(port.contact_uri));
}

void call_port_set_response_contact(call_port& port, sip_packet& response, const sip_packet& request)
{
    // The leg is the called side of a request it answers, so its own identity is in To, not From.
    call_port_set_contact(port, response, call_port_contact_user(port, request.to));
}

void call_port_set_default_contact(call_port& port)
{
    if (!port.flow_socket.empty()) {
        port.contact_uri = make_socket_uri(port.flow_socket);
        return;
    }
    port.contact_uri.clear();
    port.contact_uri.set_scheme(c_sip);
    port.contact_uri.set_host(str("{x-pre-adr}"));
    port.contact_uri.set_port(str("{x-pre-port}"));
    port.contact_uri.set_param(c_transport, str("{x-pre-trans}"));
}

// The Contact of a leg whose trunk gives it a local address.
static void contact_from_local_address(call_port& port)
{
    if (port.local_address.adr.empty()) {
        call_port_set_default_contact(port);
        return;
    }
    port.contact_uri.clear();
    port.contact_uri.set_scheme(c_sip);
    port.contact_uri.set_host(ip_to_string(port.local_address.adr, true));
    port.contact_uri.set_param(c_transport, c_udp);
    port.contact_uri.set_port(str::format("%d", port.local_address.port));
}

void call_port_set_trunk(call_port& port, const str& name)
{
    port.trunk_name = name;
    if (name.empty()) {
        port.local_address.clear();
        port.icid_value.clear();
        port.orig_ioi.clear();
        call_port_set_default_contact(port);
        // A setting of 120 gives 152. Binding to a named trunk does not touch this value.
        port.invite_lifetime = get_setting(setting_max_ring_duration).to_int() + 32;
        port.tone_detect = false;
        port.inband_to_rfc4733 = false;
        bool symmetric = get_setting(setting_symmetrical_rtp).equals_nocase(str::t);
        // The destination is chosen again only when the flag really changes, so repeating the call
        // with the same setting leaves the audio path alone.
        if (symmetric != port.symmetric_rtp) {
            port.symmetric_rtp = symmetric;
            call_port_choose_rtp_destination(port);
        }
        return;
    }
    // The loopback trunk has no binding to look up: the leg keeps its address and options, and
    // only the Contact is rebuilt.
    if (name == c_trunk_loopback) {
        contact_from_local_address(port);
        return;
    }
    trunk_leg_binding trunk;
    if (!find_trunk_leg_binding(name, trunk))
        return;
    // The address must be in place before contact_from_local_address reads it below; an empty one
    // makes that fall back to the default Contact.
    port.local_address = trunk.local_address;
    port.icid_value = trunk.icid_value;
    port.orig_ioi = trunk.first_domain;
    if (trunk.rfc_rtp)
        port.symmetric_rtp = false;
    port.tone_detect = trunk.analog_trunk;
    port.inband_to_rfc4733 = trunk.dtmf;
    contact_from_local_address(port);
}
