// starcodes/click_to_dial.cpp -- the click-to-dial starters (see the header).
#include "starcodes/click_to_dial.h"

#include "calls/caller_script_hooks.h"
#include "starcodes/caller_script.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/domains.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/sip_uri.h"
#include "runtime/lock_check.h"

// How long the caller call rings the user's phone.
static const int click_to_dial_ring_seconds = 20;

str click_to_dial_uri(int account_id, const str& number)
{
    // The number comes from a web form or an external application: escaped,
    // it cannot close the angle brackets or add header text.
    return str::format("<sip:%s@%s>", uri_escape(number, uri_user_chars),
                       get_domain_name(get_account_domain(account_id)));
}

str click_to_dial_leg_id(int call_object)
{
    // No call object: no leg of another call may answer for it.
    if (call_object <= 0 || !cobjs.has_row(call_object))
        return str();
    std::vector<int> legs_of_call = call_legs(call_object);
    if (legs_of_call.empty())
        return str();
    return legs.get(legs_of_call.front(), column::id);
}

// The user's phone is the call's To and the destination its From: the dial
// step rings the phone with `to` as From and `from` as To.
static bool start_click_to_dial(bool at_once, str& out_leg_id, int account_id, const str& own_number,
                                const str& destination, const str& tapi)
{
    out_leg_id = str();
    int call_object = create_caller_call(account_id, click_to_dial_uri(account_id, destination),
                                         click_to_dial_uri(account_id, own_number));
    caller script(call_object, 0);
    bool started = at_once ? script.start_c2d2(own_number, destination, tapi, click_to_dial_ring_seconds)
                           : script.start_c2d(own_number, destination, tapi, click_to_dial_ring_seconds);
    if (started)
        out_leg_id = click_to_dial_leg_id(call_object);
    return started;
}

bool start_c2d_call(str& out_leg_id, int account_id, const str& own_number, const str& destination,
                    const str& tapi)
{
    expect_ctrl_run_mutex();
    return start_click_to_dial(false, out_leg_id, account_id, own_number, destination, tapi);
}

bool start_c2d2_call(str& out_leg_id, int account_id, const str& own_number, const str& destination,
                     const str& tapi)
{
    expect_ctrl_run_mutex();
    return start_click_to_dial(true, out_leg_id, account_id, own_number, destination, tapi);
}
