// standins/sip_router.cpp -- the entries of the SIP router until it lands
// (see the header).
#include "standins/sip_router.h"

#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

// Routes SIP messages to hooks or, for requests, to a small built-in answerer. travel_forward
// tries its hook first, then register_known, and falls back to a refusal through answer;
// travel_backward has only its hook.
sip_stack_hooks sip_stack_calls = {};
std::map<str, digest_credentials> sip_router_registrations;

namespace {

void answer(const sip_packet& request, int code, const str& reason)
{
    send_packet(sip_packet(code, reason, request));
}

// True when the request was a REGISTER of a known registration (answered).
bool register_known(const sip_packet& request)
{
    if (request.method != m_register)
        return false;
    // The user part of the To URI is the key, so an unlisted user returns false here and gets the
    // caller's 501.
    auto it = sip_router_registrations.find(request.to.uri().user());
    if (it == sip_router_registrations.end())
        return false;
    sip_packet refusal;
    // True from check_credentials ends the handling here: a refusal with a code is sent, while
    // code 0 sends nothing.
    if (check_credentials(request, it->second, refusal)) {
        if (refusal.code != 0)
            send_packet(refusal);
        return true;
    }
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Registration of %s accepted", request.to.uri().user()), str::null);
    answer(request, 200, c_ok);
    return true;
}

} // namespace

void travel_forward(sip_packet& request, const str& message)
{
    if (sip_stack_calls.travel_forward) {
        sip_stack_calls.travel_forward(request, message);
        return;
    }
    // register_known sends its own replies, so after true a second answer must not follow.
    if (request.method == m_ack || register_known(request))
        return;
    answer(request, 501, str("Not Supported"));
}

void travel_backward(const sip_packet& response)
{
    if (sip_stack_calls.travel_backward)
        sip_stack_calls.travel_backward(response);
}
