// sip/request_router_registration.cpp -- the router's way for REGISTER and
// SUBSCRIBE into the registration store, and for an out-of-dialog MESSAGE to
// the application (see request_router.h).
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/digest_check.h"
#include "sip/request_router_hooks.h"
#include "sip/request_router_steps.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"
#include "sip/ua_profile.h"
#include "standins/registrar.h"

namespace {

str transport_key(const sip_packet& request)
{
    return format_transport_address(request.transport.value, request.peer);
}

// False (answered) unless the request carries exactly one sip or sips Contact.
bool one_contact(const sip_packet& request)
{
    int count = 0;
    bool star = false;
    for (const name_addr& contact : request.contacts) {
        if (contact.get_text() == c_star)
            star = true;
        else if (contact.uri().scheme() == "sip" || contact.uri().scheme() == "sips")
            count++;
    }
    if (count == 1)
        return true;
    if (star)
        router_answer(request, 200, c_ok);
    else
        router_answer(request, 500, str("Expecting One Contact"));
    return false;
}

// The registration of the request's Call-ID moved to another transport or address.
void note_address_change(const sip_packet& request, const reg_in& g)
{
    str text = str::format("Source address for %s has changed from %s:%s to %s:%s", request.from.get_text(),
                           g.transport.name(), ip_port_to_string(g.address), request.transport.name(),
                           ip_port_to_string(request.peer));
    // The request goes into a log line and a mail: its credentials masked.
    str attachment = mask_sip_secrets(request.text);
    if (log_enabled(6, 3))
        log_message(6, 3, text, attachment);
    if (request.method == m_register && router_event_calls.admin_email)
        router_event_calls.admin_email(get_setting_name(setting_email_address_change),
                                       str::format("Address change for %s", request.from.uri().get_text()), text,
                                       attachment);
    str old_key = format_transport_address(g.transport.value, g.address);
    auto range = ipadr2regs.equal_range(old_key);
    for (auto it = range.first; it != range.second;)
        it = it->second == request.call_id ? ipadr2regs.erase(it) : std::next(it);
}

// The request's source speaks for the registration of its Call-ID.
void bind_source(const sip_packet& request)
{
    str key = transport_key(request);
    auto range = ipadr2regs.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == request.call_id)
            return;
    ipadr2regs.emplace(key, request.call_id);
}

} // namespace

void route_registration(sip_packet& request, bool untagged)
{
    str event = request.get_header(c_event, str("o"));
    str event_word = event.field(0, ';').trim(str(" \t\r\n")).to_lower();
    if (event_word == str("ua-profile") && get_setting(setting_sip_mcast_net) != str::f) {
        handle_ua_profile_subscribe(request, event, request.peer);
        return;
    }
    if (!one_contact(request))
        return;
    auto found = reg_ins.find(request.call_id);
    if (found == reg_ins.end() && request.method == m_subscribe && !untagged) {
        sip_packet gone(410, str("Gone"), request);
        gone.add_header(c_retry_after, str("60"));
        send_packet(gone);
        return;
    }
    bool known = found != reg_ins.end();
    reg_in& g = reg_ins[request.call_id];
    // A new binding starts where its REGISTER came from (the check removes it
    // again when it fails); a known one moves only once the request passed
    // its check, so a REGISTER that merely names a Call-ID moves nothing.
    if (!known) {
        g.transport = request.transport;
        g.address = request.peer;
        g.call_id = request.call_id;
        bind_source(request);
    }
    bool moves = known && (g.transport != request.transport || g.address != request.peer);
    if (!handle_register(g, request) || !moves)
        return;
    auto kept = reg_ins.find(request.call_id);
    if (kept == reg_ins.end())
        return;
    note_address_change(request, kept->second);
    kept->second.transport = request.transport;
    kept->second.address = request.peer;
    bind_source(request);
}

void route_message(sip_packet& request)
{
    str trunk = router_trunk_calls.find_trunk ? router_trunk_calls.find_trunk(request) : str::null;
    if (!trunk.empty() && router_trunk_calls.check_trunk_credentials &&
        router_trunk_calls.check_trunk_credentials(trunk, request))
        return;
    if (trunk.empty() && !request.authenticated) {
        // Only the credentials of the registration this source speaks for
        // may let a message through to the application.
        digest_credentials* credentials = registration_credentials(find_source_registration(request));
        if (!credentials) {
            router_answer(request, 403, c_authentication_required);
            return;
        }
        sip_packet challenge;
        if (challenge_request(request, *credentials, challenge)) {
            if (challenge.code != 0)
                send_packet(challenge);
            return;
        }
        request.authenticated = true;
    }
    if (!request.authenticated && request.content_type.field(0, ' ') == c_x_pbx_config) {
        router_answer(request, 403, c_authentication_required);
        return;
    }
    str subject = request.get_header(str("Subject"), str("s"));
    str body = request.bodies.empty() ? str::null : request.bodies[0];
    str id = find_request_registration(request);
    if (router_event_calls.message)
        router_event_calls.message(request.from.print(), request.to.print(), request.content_type, body, subject, id);
    router_answer(request, 200, c_ok);
}
