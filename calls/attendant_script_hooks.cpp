// calls/attendant_script_hooks.cpp -- the attendant script's table and its
// entries (see the header).
#include "calls/attendant_script_hooks.h"

#include "runtime/log.h"

attendant_script_hooks attendant_script = {};

// An attendant event without the script: our own wiring fault.
static bool attendant_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Attendant: no script for %s", what), str::null);
    return false;
}

void attendant_route(int call_object, int extension_account, bool attendant_flag)
{
    if (!attendant_script.on_route)
        return (void)attendant_missing("on_route");
    attendant_script.on_route(call_object, extension_account, attendant_flag);
}

void attendant_route_intercom(int call_object, const str& target)
{
    if (!attendant_script.on_route_intercom)
        return (void)attendant_missing("on_route_intercom");
    attendant_script.on_route_intercom(call_object, target);
}

void attendant_route_cell(int call_object, const str& target)
{
    if (!attendant_script.on_route_cell)
        return (void)attendant_missing("on_route_cell");
    attendant_script.on_route_cell(call_object, target);
}

void attendant_ringing(int call_object, const dialog_response_event& response)
{
    if (!attendant_script.on_ringing)
        return (void)attendant_missing("on_ringing");
    attendant_script.on_ringing(call_object, response);
}

bool attendant_connected(int call_object, const dialog_response_event& response)
{
    if (!attendant_script.on_connected)
        return attendant_missing("on_connected");
    return attendant_script.on_connected(call_object, response);
}

void attendant_failed(int call_object, int code, const dialog_response_event& response, const str& redirect)
{
    if (!attendant_script.on_failed)
        return (void)attendant_missing("on_failed");
    attendant_script.on_failed(call_object, code, response, redirect);
}

void attendant_hangup(int call_object, bool primary)
{
    if (!attendant_script.on_hangup)
        return (void)attendant_missing("on_hangup");
    attendant_script.on_hangup(call_object, primary);
}

void attendant_dtmf(int call_object, const str& key)
{
    if (!attendant_script.on_dtmf)
        return (void)attendant_missing("on_dtmf");
    attendant_script.on_dtmf(call_object, key);
}

void attendant_leg_dtmf(int call_object, const str& call_id, const str& key)
{
    if (!attendant_script.on_leg_dtmf)
        return (void)attendant_missing("on_leg_dtmf");
    attendant_script.on_leg_dtmf(call_object, call_id, key);
}

void attendant_timeout(int call_object, const str& first, const str& second)
{
    if (!attendant_script.on_timeout)
        return (void)attendant_missing("on_timeout");
    attendant_script.on_timeout(call_object, first, second);
}

bool attendant_hold(int call_object, bool primary)
{
    if (!attendant_script.on_hold)
        return attendant_missing("on_hold");
    return attendant_script.on_hold(call_object, primary);
}

void attendant_eof(int call_object)
{
    if (!attendant_script.on_eof)
        return (void)attendant_missing("on_eof");
    attendant_script.on_eof(call_object);
}

void attendant_leg_eof(int call_object, const str& call_id)
{
    if (!attendant_script.on_leg_eof)
        return (void)attendant_missing("on_leg_eof");
    attendant_script.on_leg_eof(call_object, call_id);
}

void convert_to_attendant(int call_object, int leg)
{
    if (!attendant_script.convert_to_attendant)
        return (void)attendant_missing("convert_to_attendant");
    attendant_script.convert_to_attendant(call_object, leg);
}
