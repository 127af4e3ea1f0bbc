// standins/registrar.cpp -- what later work owns of the registration code
// (see the header).
#include "standins/registrar.h"

#include "registrar/registration_store.h"

#include "db/schema.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/time.h"
#include "runtime/protocol_words.h"
#include "sip/transactions.h"

registration_route_hooks registration_route_calls = {};

bool receive_tapi_request(const str&, const sip_packet&)
{
    return false;
}

bool find_registration_route(const str& key, registration_route& out_route)
{
    return registration_route_calls.find && registration_route_calls.find(key, out_route);
}

bool route_request_to_registration(const str& key, sip_packet& request)
{
    auto it = reg_ins.find(key);
    if (it == reg_ins.end())
        return false;
    const reg_in& registration = it->second;
    if (request.request_uri.get_text().empty())
        request.request_uri = request.to.uri();
    request.destinations = str::format("%s %s %d", registration.transport.name(),
                                       ip_to_string(registration.source.adr, true), registration.source.port);
    send_packet(request);
    return true;
}

bool find_registration_request_target(const str& key, registration_request_target& out)
{
    auto it = reg_ins.find(key);
    if (it == reg_ins.end())
        return false;
    reg_in& record = it->second;
    out.from = record.from;
    out.call_id = record.call_id;
    out.event = record.event;
    out.seconds_left = -1;
    if (record.expiry.queue) {
        int left = record.expiry.remaining_seconds();
        out.seconds_left = left < 0 ? 0 : left;
    }
    out.auth_user = record.credentials.username;
    out.auth_pass = record.credentials.password;
    return true;
}

void delete_button_profile(int profile_id)
{
    buttons.delete_rows("profile", str(profile_id, 0));
    button_lists.delete_row(profile_id);
}

void send_mwi(int, int)
{
    standin_called("send_mwi");
}

void send_feature_event(int, bool, bool, bool, bool, int)
{
    standin_called("send_feature_event");
}

void refresh_profile_buttons(int)
{
    standin_called("refresh_profile_buttons");
}

void notify_account_subscribers(int, int, const str&, const str&, const str&)
{
    standin_called("notify_account_subscribers");
}

void send_dialog_list(int, int)
{
    standin_called("send_dialog_list");
}

void update_account_blf(int, int)
{
    standin_called("update_account_blf");
}

void send_presence_list(int, int)
{
    standin_called("send_presence_list");
}

void update_subscription_blf(int, int)
{
    standin_called("update_subscription_blf");
}

void send_registration_buttons(int)
{
    standin_called("send_registration_buttons");
}
