// calls/attendant_script_hooks.cpp -- the attendant script's table and its
// entries (see the header).
#include "calls/attendant_script_hooks.h"

#include "calls/script_entries.h"

// Passes the attendant script's call events on to the functions held in attendant_script. The
// table starts with null pointers and is read again at each call, so a pointer set later takes
// effect at the next event. The entries don't test their pointer: they hand it to run_entry with
// the script's name, the entry's name and the event's arguments, which keeps the handling in one
// place.
attendant_script_hooks attendant_script = {};

static const char* const attendant_name = "Attendant";

void attendant_route(int call, int extension_account, bool attendant_flag)
{
    // The values after the entry's name follow the order of the hook's parameters, call object
    // first.
    run_entry(attendant_script.on_route, attendant_name, "on_route", call, extension_account, attendant_flag);
}

void attendant_route_intercom(int call, const str& target)
{
    run_entry(attendant_script.on_route_intercom, attendant_name, "on_route_intercom", call, target);
}

void attendant_route_cell(int call, const str& target)
{
    run_entry(attendant_script.on_route_cell, attendant_name, "on_route_cell", call, target);
}

void attendant_ringing(int call, const dialog_response_event& response)
{
    run_entry(attendant_script.on_ringing, attendant_name, "on_ringing", call, response);
}

bool attendant_connected(int call, const dialog_response_event& response)
{
    // The result must travel back: connect_by_type leaves the other legs of an attendant call
    // alone unless the answer was taken.
    return run_entry(attendant_script.on_connected, attendant_name, "on_connected", call, response);
}

void attendant_failed(int call, int code, const dialog_response_event& response, const str& redirect)
{
    run_entry(attendant_script.on_failed, attendant_name, "on_failed", call, code, response, redirect);
}

void attendant_hangup(int call, bool primary)
{
    run_entry(attendant_script.on_hangup, attendant_name, "on_hangup", call, primary);
}

void attendant_dtmf(int call, const str& key)
{
    run_entry(attendant_script.on_dtmf, attendant_name, "on_dtmf", call, key);
}

void attendant_leg_dtmf(int call, const str& call_id, const str& key)
{
    // call_id tells the script which leg the key came from; attendant_dtmf passes no leg at all.
    run_entry(attendant_script.on_leg_dtmf, attendant_name, "on_leg_dtmf", call, call_id, key);
}

void attendant_timeout(int call, const str& first, const str& second)
{
    run_entry(attendant_script.on_timeout, attendant_name, "on_timeout", call, first, second);
}

bool attendant_hold(int call, bool primary)
{
    return run_entry(attendant_script.on_hold, attendant_name, "on_hold", call, primary);
}

void attendant_eof(int call) { run_entry(attendant_script.on_eof, attendant_name, "on_eof", call); }

void attendant_leg_eof(int call, const str& call_id)
{
    run_entry(attendant_script.on_leg_eof, attendant_name, "on_leg_eof", call, call_id);
}

void convert_to_attendant(int call, int leg)
{
    // The leg is passed as a number here, whereas the leg events above name theirs by call_id
    // text.
    run_entry(attendant_script.convert_to_attendant, attendant_name, "convert_to_attendant", call, leg);
}
