// corebus/register_events.cpp -- the registration and trunk event builders.
#include "corebus/register_events.h"

#include "corebus/bus_words.h"

// Turns registration and trunk happenings into bus events: each builder lists its fields in their
// fixed order and hands them to bus_post_event in one call. The builders share no state and need
// no order among themselves. A field passed through bus_text_if_any is left out when its value is
// empty.
void event_get_register_policy(const str& call_id, const str& from, const str& to, const str& transport)
{
    bus_post_event(ev_get_register_policy, {bus_text(f_call_id, call_id), bus_text(f_from, from),
                                            bus_text(f_to, to), bus_text(f_transport, transport)});
}

void event_register_request(const register_request_report& r)
{
    // A REGISTER has an empty event, yet that field goes through bus_text and not the optional
    // form. The body travels under f_env_body here, under f_body in event_rru.
    bus_post_event(ev_register_request,
                   {bus_text(f_transport, r.transport), bus_text(f_event, r.event), bus_text(f_from, r.from),
                    bus_text(f_to, r.to), bus_text(f_call_id, r.call_id), bus_text_if_any(f_parameters, r.parameters),
                    bus_unsigned(f_cseq, r.cseq), bus_text(f_expires, r.expires), bus_text(f_contact, r.contact),
                    bus_text_if_any(f_instance, r.instance), bus_text_if_any(f_www, r.www),
                    bus_text_if_any(f_user_agent, r.user_agent), bus_text_if_any(f_supported, r.supported),
                    bus_text_if_any(f_proxy_require, r.proxy_require), bus_text_if_any(f_env_body, r.body)});
}

void event_rru(const str& call_id, unsigned cseq, const str& expires, const str& body)
{
    bus_post_event(ev_rru, {bus_text(f_call_id, call_id), bus_unsigned(f_cseq, cseq), bus_text(f_expires, expires),
                            bus_text_if_any(f_body, body)});
}

void event_register_expires(const str& call_id)
{
    bus_post_event(ev_register_expires, {bus_text(f_call_id, call_id)});
}

void event_trunk_status(const str& trunk, const str& message, const str& minor, const str& report)
{
    // An empty report, which registration_metrics::on_response returns when none is due, adds no
    // element.
    bus_post_event(ev_trunk_status, {bus_text(f_trunk, trunk), bus_text(f_message, message),
                                     bus_text_if_any(f_minor, minor), bus_text_if_any(f_report, report)});
}
