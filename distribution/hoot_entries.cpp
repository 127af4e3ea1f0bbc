// distribution/hoot_entries.cpp -- the entries of the call model's paging
// table: each builds the script object from the call object, runs one method
// and lets the object write its columns back.
#include "distribution/hoot.h"

namespace {

void hoot_route_entry(int call_object)
{
    hoot script(call_object);
    script.on_route();
}

void hoot_ringing_entry(int call_object, const dialog_response_event& response)
{
    hoot script(call_object);
    script.on_ringing(response);
}

void hoot_connected_entry(int call_object, const dialog_response_event& response)
{
    hoot script(call_object);
    script.on_connected(response);
}

void hoot_failed_entry(int call_object, int code, const dialog_response_event& response)
{
    hoot script(call_object);
    script.on_failed(code, response);
}

void hoot_hangup_entry(int call_object, bool primary)
{
    hoot script(call_object);
    script.on_hangup(primary);
}

void hoot_timeout_entry(int call_object, const str& first, const str& second)
{
    hoot script(call_object);
    script.on_timeout(first, second);
}

bool hoot_hold_entry(int call_object, bool primary)
{
    hoot script(call_object);
    return script.on_hold(primary);
}

void hoot_eof_entry(int call_object)
{
    hoot script(call_object);
    script.on_eof();
}

void hoot_leg_eof_entry(int call_object, int leg)
{
    hoot script(call_object);
    script.on_leg_eof(leg);
}

void hoot_recorded_entry(int account_id)
{
    deliver_page_messages(account_id);
}

}  // namespace

hoot_script_hooks hoot_script_entries()
{
    return hoot_script_hooks{hoot_route_entry,   hoot_ringing_entry, hoot_connected_entry,
                             hoot_failed_entry,  hoot_hangup_entry,  hoot_timeout_entry,
                             hoot_hold_entry,    hoot_eof_entry,     hoot_leg_eof_entry,
                             hoot_recorded_entry};
}
