// sip/request_router_registration.cpp -- the router's way for REGISTER and
// SUBSCRIBE into the registration store, and for an out-of-dialog MESSAGE to
// the application (see request_router.h).
#include "runtime/log.h"
#include "runtime/time.h"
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

namespace {

// Texts of the REGISTER and SUBSCRIBE path, made once rather than at every
// request (each made at its use takes a block and the allocator's lock).
const str compact_event("o");
const str event_trim(" \t\r\n");
const str ua_profile_event("ua-profile");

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

} // namespace

void route_registration(sip_packet& request, bool untagged)
{
    str event = request.get_header(c_event, compact_event);
    str event_word = event.field(0, ';').trim(event_trim).to_lower();
    if (event_word == ua_profile_event && !setting_equals(setting_sip_mcast_net, str::f)) {
        handle_ua_profile_subscribe(request, event, request.peer);
        return;
    }
    if (!one_contact(request))
        return;
    const router_registration_hooks& store = router_registration_calls;
    // Only a tagged SUBSCRIBE needs its record to exist (a look-up in a map
    // of every binding, skipped for a REGISTER).
    bool unknown_dialog =
        request.method == m_subscribe && !untagged && !(store.exists && store.exists(request.call_id));
    if (unknown_dialog) {
        sip_packet gone(410, str("Gone"), request);
        gone.add_header(c_retry_after, str("60"));
        send_packet(gone);
        return;
    }
    if (store.receive)
        store.receive(request, untagged);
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
        const router_registration_hooks& store = router_registration_calls;
        digest_credentials* credentials =
            store.find_source && store.credentials ? store.credentials(store.find_source(request)) : nullptr;
        if (!credentials) {
            count_refused_answer(request);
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
    str id = router_find_request_registration(request);
    if (router_event_calls.message)
        router_event_calls.message(request.from.print(), request.to.print(), request.content_type, body, subject, id);
    router_answer(request, 200, c_ok);
}
