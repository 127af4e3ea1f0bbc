// calls/group_script_hooks.cpp -- the ACD queue's and the hunt group's tables
// and their entries (see the header).
#include "calls/group_script_hooks.h"

#include "calls/acd_script_hooks.h"
#include "calls/hunt_script_hooks.h"
#include "calls/script_entries.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"

// Carries call events from the dispatchers to the script of the ACD queue or of the hunt group,
// whichever table the caller passes. Each function gives run_entry the table's pointer together
// with the table and entry names for the log line of a null entry. Both tables start out empty,
// and group_music_on_hold alone makes the null test itself.
acd_script_hooks acd_script = {};
hunt_script_hooks hunt_script = {};

// The name of the table in the log line of a missing entry.
static const char* group_name(const group_script_hooks& script)
{
    // The table is recognised by its address, not its contents. A copy of the ACD table would be
    // logged as "Hunt", so callers must pass the global object itself.
    return &script == &acd_script ? "ACD" : "Hunt";
}

void group_route(const group_script_hooks& script, int call_object)
{
    run_entry(script.on_route, group_name(script), "on_route", call_object);
}

void group_ringing(const group_script_hooks& script, int call_object, const dialog_response_event& response)
{
    run_entry(script.on_ringing, group_name(script), "on_ringing", call_object, response);
}

bool group_connected(const group_script_hooks& script, int call_object, const dialog_response_event& response)
{
    return run_entry(script.on_connected, group_name(script), "on_connected", call_object, response);
}

void group_failed(const group_script_hooks& script, int call_object, int code, const dialog_response_event& response)
{
    // The code is handed on as the dispatcher gave it, beside the response; it is not taken from
    // response.code here.
    run_entry(script.on_failed, group_name(script), "on_failed", call_object, code, response);
}

void group_hangup(const group_script_hooks& script, int call_object, bool primary)
{
    run_entry(script.on_hangup, group_name(script), "on_hangup", call_object, primary);
}

void group_dtmf(const group_script_hooks& script, int call_object, const str& key)
{
    run_entry(script.on_dtmf, group_name(script), "on_dtmf", call_object, key);
}

void group_timeout(const group_script_hooks& script, int call_object, const str& first, const str& second)
{
    run_entry(script.on_timeout, group_name(script), "on_timeout", call_object, first, second);
}

bool group_hold(const group_script_hooks& script, int call_object, bool primary)
{
    return run_entry(script.on_hold, group_name(script), "on_hold", call_object, primary);
}

str group_music_on_hold(const group_script_hooks& script, int call_object)
{
    // Written out instead of using run_entry, because a null entry needs a real source as its
    // answer: the one of the domain in the call object's row.
    if (script.music_on_hold)
        return script.music_on_hold(call_object);
    log_missing_script(group_name(script), "music_on_hold");
    return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
}

void group_eof(const group_script_hooks& script, int call_object)
{
    run_entry(script.on_eof, group_name(script), "on_eof", call_object);
}

void group_serve_next_call(const group_script_hooks& script, int call_object)
{
    run_entry(script.serve_next_call, group_name(script), "serve_next_call", call_object);
}
