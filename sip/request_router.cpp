// sip/request_router.cpp -- travel_forward and travel_backward (see the header).
#include "sip/request_router.h"

#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/request_router_hooks.h"
#include "sip/request_router_steps.h"
#include "sip/sip_connection.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

sip_stack_seam sip_stack_test_seam = {};

namespace {

bool valid_slot(int slot)
{
    return slot >= 0 && slot < port_slot_count;
}

str port_local_tag(int slot)
{
    return router_port_calls.local_tag ? router_port_calls.local_tag(slot) : str::null;
}

void release_port(int slot)
{
    if (router_port_calls.release)
        router_port_calls.release(slot);
}

// A request over TLS from where a registration was accepted, whose identity
// (From, or P-Preferred-Identity when given) is that registration's.
void authenticate_by_transport(sip_packet& request)
{
    if (!request.transport.is_tls())
        return;
    name_addr identity = request.from;
    str preferred = request.get_header(c_preferred_identity, str::null);
    if (!preferred.empty())
        identity.set(preferred);
    if (!router_registration_calls.answered_identity || !router_registration_calls.answered_identity(request, identity))
        return;
    if (log_enabled(1, 8))
        log_message(1, 8, str("Packet authenticated by transport layer"), str::null);
    request.authenticated = true;
}

// The request came from this host: 127.0.0.0/8, ::1 or ::ffff:127.x.
bool from_this_host(const sip_packet& request)
{
    const str& adr = request.peer.adr;
    if (adr.length() == 4)
        return (u8)adr.at(0) == 127;
    if (adr.length() != 16)
        return false;
    // The first ten bytes are zero in both ::1 and ::ffff:a.b.c.d.
    for (int i = 0; i < 10; i++)
        if (adr.at(i) != 0)
            return false;
    if ((u8)adr.at(10) == 0xff && (u8)adr.at(11) == 0xff)
        return (u8)adr.at(12) == 127;
    for (int i = 10; i < 15; i++)
        if (adr.at(i) != 0)
            return false;
    return adr.at(15) == 1;
}

// Tags the To of a request that opens something new. False when the request
// was answered here (an INVITE of our own that came back). out_trunk is set
// to the loopback trunk for such an INVITE when loop detection is off and it
// came back from this host: the loopback trunk skips authentication, and a
// peer that saw our INVITE (a provider) knows its Call-ID and From tag, so
// one sent back from elsewhere is a loop either way.
bool complete_to_tag(sip_packet& request, str& out_trunk, bool& out_trunk_known)
{
    if (request.method == m_cancel) {
        if (valid_slot(request.port_index)) {
            str tag = port_local_tag(request.port_index);
            if (!tag.empty())
                request.to.set_tag(tag);
        }
        return true;
    }
    if (request.method == m_invite) {
        int own = router_port_calls.find ? router_port_calls.find(request.call_id, request.from.tag(), str::null) : -1;
        if (valid_slot(own)) {
            if (get_setting(setting_loop_detection) != "false" || !from_this_host(request)) {
                assign_to_tag(request);
                router_answer(request, 482, c_loop_detected);
                return false;
            }
            out_trunk = c_trunk_loopback;
            out_trunk_known = true;
        }
        int joined = router_port_calls.find ? router_port_calls.find(request.call_id, str::null, request.from.tag()) : -1;
        if (valid_slot(joined)) {
            if (log_enabled(1, 8))
                log_message(1, 8, str("Tagging request with existing tag"), str::null);
            request.to.set_tag(port_local_tag(joined));
            request.port_index = joined;
            return true;
        }
        assign_to_tag(request);
        return true;
    }
    if (request.method == m_register || request.method == m_subscribe || request.method == m_publish ||
        request.method == m_options)
        assign_to_tag(request);
    return true;
}

// The proxy through which a new dialog's requests go back: the flow of a
// registration on the request's connection, or the UDP source when the
// request's Via named another address.
str outbound_proxy_of(const sip_packet& request)
{
    str proxy;
    str source = ip_port_to_string(request.peer);
    if (!request.transport.is_udp()) {
        auto c = sip_connections.find(source);
        if (c == sip_connections.end())
            return proxy;
        for (const str& key : c->second.registrations) {
            str transport = router_registration_calls.transport_name ? router_registration_calls.transport_name(key)
                                                                     : str::null;
            if (transport.empty())
                continue;
            proxy = c_sipc + source + c_transporte + transport;
            if (log_enabled(1, 9))
                log_message(1, 9, str::format("Using outbound proxy %s because of flow-label", proxy), str::null);
        }
    } else if (!request.received.empty()) {
        proxy = c_sipc + source + c_transporte + str("udp");
        if (log_enabled(1, 8))
            log_message(1, 8,
                        str::format("Using outbound proxy %s because UDP packet source did not match the via header",
                                    proxy),
                        str::null);
    }
    return proxy;
}

// A new INVITE through the admission limits to a new call port. False when
// it was answered here.
bool admit_new_call(sip_packet& request, const str& message, const str& trunk, bool trunk_known)
{
    if (request.contacts.empty()) {
        router_answer(request, 400, str("Bad Request"));
        return false;
    }
    if (invite_rate_exceeded()) {
        if (log_enabled(1, 3))
            log_message(1, 3, str("DoS protection: Not accepting more calls"), str::null);
        router_answer(request, 501, c_temporarily_unavailable);
        return false;
    }
    int slot = -1;
    if (!cpu_limit_exceeded() && router_port_calls.allocate)
        slot = router_port_calls.allocate(request.call_id, request.to.tag());
    if (!valid_slot(slot)) {
        router_answer(request, 501, c_temporarily_unavailable);
        return false;
    }
    request.port_index = slot;
    str trunk_name = trunk;
    if (!trunk_known && router_trunk_calls.find_trunk)
        trunk_name = router_trunk_calls.find_trunk(request);
    if (router_port_calls.start_inbound)
        router_port_calls.start_inbound(slot, request, message, trunk_name, outbound_proxy_of(request));
    return true;
}

// DialogHangup with the reason and the port's voice-quality report, unless
// the port reported its end itself, then the port is freed.
void report_end_and_release(int slot, const str& reason)
{
    bool reported = router_port_calls.hangup_reported && router_port_calls.hangup_reported(slot);
    str report = router_port_calls.quality_report ? router_port_calls.quality_report(slot) : str::null;
    if (!reported && router_event_calls.dialog_hangup)
        router_event_calls.dialog_hangup(slot, reason, report);
    release_port(slot);
}

// A request of the port's dialog; fresh: the port was allocated for it.
void request_on_port(sip_packet& request, bool fresh)
{
    int slot = request.port_index;
    if (router_port_calls.reset_trying)
        router_port_calls.reset_trying(slot);
    if (request.to.tag().empty())
        request.to.set_tag(port_local_tag(slot));
    if (!router_port_calls.process_request) {
        // Nothing takes calls yet: refused, and the port goes again.
        if (request.method != m_ack)
            router_answer(request, 501, str("Not Supported"));
        if (fresh)
            release_port(slot);
        return;
    }
    router_port_calls.process_request(slot, request);
    bool refused_ack = request.method == m_ack && router_port_calls.state_code &&
                       router_port_calls.state_code(slot) > 299;
    if (!refused_ack && request.method != m_bye)
        return;
    report_end_and_release(slot, hangup_reason_reject);
}

// True when a registration exists under the request's Call-ID and the request
// may speak for it: it comes from where the registration is bound, or it was
// authenticated.
bool request_of_registration(sip_packet& request)
{
    const router_registration_hooks& store = router_registration_calls;
    if (!store.exists || !store.exists(request.call_id))
        return false;
    if (!store.bound_to_source(request) && !request.authenticated)
        return false;
    if (!store.tapi_request || !store.tapi_request(request.call_id, request))
        router_answer(request, 500, c_not_supported);
    return true;
}

void request_without_port(sip_packet& request)
{
    if (request_of_registration(request))
        return;
    if (request.method == m_notify) {
        router_answer(request, 404, c_not_available);
    } else if (request.method == m_message) {
        route_message(request);
    } else if (request.method == m_options) {
        sip_packet ok(200, c_ok, request);
        ok.add_header(c_allow, c_allow_list);
        send_packet(ok);
    } else if (request.method == m_ack) {
        return;
    } else if (request.method == m_bye || request.method == m_cancel) {
        router_answer(request, 481, c_does_not_exist);
    } else {
        router_answer(request, 501, str("Not Supported"));
    }
}

} // namespace

void router_answer(const sip_packet& request, int code, const str& reason)
{
    send_packet(sip_packet(code, reason, request));
}

void travel_forward(sip_packet& request, const str& message)
{
    expect_srv_run_mutex();
    if (sip_stack_test_seam.travel_forward) {
        sip_stack_test_seam.travel_forward(request, message);
        return;
    }
    if (request.vias.empty())
        return;
    authenticate_by_transport(request);
    bool untagged = request.to.tag().empty();
    str trunk;
    bool trunk_known = false;
    if (untagged && !complete_to_tag(request, trunk, trunk_known))
        return;
    if (request.method == m_register || request.method == m_subscribe) {
        route_registration(request, untagged);
        return;
    }
    bool fresh = false;
    if (request.method == m_invite && !valid_slot(request.port_index)) {
        if (!admit_new_call(request, message, trunk, trunk_known))
            return;
        fresh = true;
    }
    if (valid_slot(request.port_index))
        request_on_port(request, fresh);
    else
        request_without_port(request);
}

void note_invite_provisional(const sip_packet& response)
{
    if (response.code >= 100 && response.code < 200 && response.cseq_method == m_invite &&
        valid_slot(response.port_index) && router_port_calls.on_provisional)
        router_port_calls.on_provisional(response.port_index);
}

void travel_backward(sip_packet& response)
{
    expect_srv_run_mutex();
    if (sip_stack_test_seam.travel_backward) {
        sip_stack_test_seam.travel_backward(response);
        return;
    }
    if (response.vias.empty())
        return;
    if (response.code == 100) {
        note_invite_provisional(response);
        return;
    }
    if (response.cseq_method == m_register && router_trunk_calls.register_response &&
        router_trunk_calls.register_response(response))
        return;
    int slot = response.port_index;
    if (!valid_slot(slot))
        return;
    // The port may change the code: a redirect it follows comes back as 299,
    // so the leg that sent the new INVITE is not ended here.
    if (router_port_calls.on_response)
        router_port_calls.on_response(slot, response);
    int code = response.code;
    bool answered = router_port_calls.answered && router_port_calls.answered(slot);
    if (response.cseq_method == m_invite && code > 299 && !answered) {
        if (log_enabled(1, 5))
            log_message(1, 5,
                        str::format("INVITE Response %d %s: Terminate %s", code, response.reason, response.call_id),
                        str::null);
    } else if (response.cseq_method == m_bye && code > 199) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("BYE Response: Terminate %s", response.call_id), str::null);
        if (router_port_calls.note_bye_response_time)
            router_port_calls.note_bye_response_time(slot);
    } else {
        return;
    }
    str reason = router_port_calls.hangup_reason ? router_port_calls.hangup_reason(slot) : str::null;
    report_end_and_release(slot, reason);
}
