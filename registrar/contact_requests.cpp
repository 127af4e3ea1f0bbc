// registrar/contact_requests.cpp -- requests to registered phones and the
// TAPI requests of subscribed ones (see the header).
#include "registrar/contact_requests.h"

#include "corebus/core_events.h"
#include "corebus/system_contact.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "sip/dialog_cseqs.h"
#include "sip/route_list.h"
#include "sip/transactions.h"

namespace {

reg_in* contact_record(const str& key)
{
    auto it = reg_ins.find(key);
    return it == reg_ins.end() ? nullptr : &it->second;
}

// The Content-Type and the one body part; both empty: no body.
void set_body(sip_packet& request, const str& content_type, const str& body)
{
    if (content_type.empty() && body.empty())
        return;
    request.content_type = content_type;
    request.bodies.push_back(body);
}

// "active;expires=N" while the phone's own subscription to the event runs,
// else empty.
str active_state(reg_in& record, const str& event)
{
    if (event != record.event || !record.expiry.queue)
        return str::null;
    int left = record.expiry.remaining_seconds();
    return str::format("%s%d", c_subscription_state_active, left < 0 ? 0 : left);
}

}  // namespace

bool route_request_to_registration(reg_in& record, sip_packet& request)
{
    expect_srv_run_mutex();
    if (record.route.empty()) {
        // The same text for every method: the application only ever sees it
        // for its NOTIFYs.
        if (log_enabled(1, 5))
            log_message(1, 5, str("Empty Route set, not sending NOTIFY"), str::null);
        return false;
    }
    request.routes = record.route.hops();
    apply_route_list(request);
    if (record.nat) {
        // The phone is reachable only through the flow it registered on.
        request.next_hop = c_sipc + ip_port_to_string(record.source) + c_transporte + record.transport.name();
        if (log_enabled(1, 9))
            log_message(1, 9, str::format("Using outbound proxy %s because of flow-label", request.next_hop),
                        str::null);
    }
    request.socket = record.socket;
    request.auth_user = record.credentials.username;
    request.auth_pass = record.credentials.password;
    send_packet(request);
    return true;
}

bool send_request_to_registration(reg_in& record, const contact_request& fields)
{
    expect_srv_run_mutex();
    name_addr from(fields.from);
    // RFC 3261 8.1.1.3: a request outside a dialog carries a From tag.
    if (from.tag().empty())
        from.set_tag(str(random_int(), 0));
    sip_packet request(fields.method, from, name_addr(fields.to), fields.call_id, str::null);
    for (const auto& [name, value] : fields.headers)
        request.set_header(name, value);
    request.contacts.push_back(system_contact());
    set_body(request, fields.content_type, fields.body);
    return route_request_to_registration(record, request);
}

bool send_registration_notify(reg_in& record, const str& event, const str& content_type, const str& body)
{
    expect_srv_run_mutex();
    str call_id = event == record.event ? record.call_id : record.notify_callids[event].call_id;
    new_dialog_cseq(call_id, record.to.tag());
    // Our side is the address of record under the tag we gave it; the phone's
    // side is what it registered or subscribed from.
    name_addr to = record.from;
    str state = active_state(record, event);
    if (state.empty()) {
        // RFC 6665 4.2.2: outside a running subscription there is no dialog
        // of the phone's to name.
        state = c_subscription_state_terminated;
        to.set_tag(str::null);
    }
    sip_packet notify(m_notify, record.to, to, call_id, str::null);
    notify.contacts.push_back(system_contact());
    notify.add_header(c_event, event);
    notify.add_header(c_subscription_state, state);
    set_body(notify, content_type, body);
    return route_request_to_registration(record, notify);
}

bool receive_tapi_request(const str& call_id, const sip_packet& request)
{
    expect_srv_run_mutex();
    reg_in* record = contact_record(call_id);
    if (!record || record->event != c_event_x_tapi || !request.content_type.equals_nocase(c_type_x_tapi))
        return false;
    send_packet(sip_packet(200, c_ok, request));
    if (!request.bodies.empty())
        event_tapi(request.call_id, request.bodies.front());
    return true;
}

bool contact_send_notify(const str& key, const str& event, const str& content_type, const str& body)
{
    expect_srv_run_mutex();
    reg_in* record = contact_record(key);
    if (record)
        send_registration_notify(*record, event, content_type, body);
    return record != nullptr;
}

bool contact_send_request(const str& key, const contact_request& request)
{
    expect_srv_run_mutex();
    reg_in* record = contact_record(key);
    if (record)
        send_request_to_registration(*record, request);
    return record != nullptr;
}

bool contact_route_request(const str& key, sip_packet& request)
{
    expect_srv_run_mutex();
    reg_in* record = contact_record(key);
    if (record)
        route_request_to_registration(*record, request);
    return record != nullptr;
}
