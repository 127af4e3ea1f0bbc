// standins/registrar.cpp -- what later work owns of the registration code
// (see the header).
#include "standins/registrar.h"

#include "db/schema.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/time.h"
#include "runtime/protocol_words.h"

registration_route_hooks registration_route_calls = {};

bool find_registration_route(const str& key, registration_route& out_route)
{
    return registration_route_calls.find && registration_route_calls.find(key, out_route);
}

int count_live_registrations(int account_id)
{
    int64_t now = rtimestamp::now().ns;
    int count = 0;
    for (int row : registrations.select_rows_2("tuser", str(account_id, 0), "event", str(), 0x7fffffff,
                                               0, false))
        if ((int64_t)u64_from_hex(registrations.get(row, "date")) > now)
            count++;
    return count;
}

void delete_registration_row(int row_id)
{
    registrations.delete_row(row_id);
    regidx.delete_rows("reg", str(row_id, 0));
}

void delete_registrations_by(const str& column, const str& value)
{
    // A copy: the value may be a cell of a row about to go.
    str wanted = value;
    for (int row : registrations.select_rows(column, wanted, 0x7fffffff, 0, false))
        delete_registration_row(row);
}

void delete_button_profile(int profile_id)
{
    buttons.delete_rows("profile", str(profile_id, 0));
    button_lists.delete_row(profile_id);
}

void push_account_password(int)
{
    standin_called("push_account_password");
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

void update_account_blf(int, int)
{
}
