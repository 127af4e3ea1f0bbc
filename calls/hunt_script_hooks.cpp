// calls/hunt_script_hooks.cpp -- the hunt-group script's table and its
// entries (see the header).
#include "calls/hunt_script_hooks.h"

#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "runtime/log.h"

// Passes hunt-group events from the call model to the script's function pointers, which are null
// until the table is filled. An entry tests its own pointer when the event comes: if it is set the
// arguments go through unchanged, if it is null hunt_missing logs the entry's name and the event
// ends there. Entries that return a value still need an answer in that case: false for connect and
// hold, the domain's music source for music on hold.
hunt_script_hooks hunt_script = {};

// A hunt-group event without the script: our own wiring fault.
static bool hunt_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Hunt: no script for %s", what), str::null);
    // The constant false lets the bool entries return this call as their answer; the void entries
    // cast it away, to log and leave in one statement.
    return false;
}

void hunt_route(int call_object)
{
    if (!hunt_script.on_route)
        return (void)hunt_missing("on_route");
    hunt_script.on_route(call_object);
}

void hunt_ringing(int call_object, const dialog_response_event& response)
{
    if (!hunt_script.on_ringing)
        return (void)hunt_missing("on_ringing");
    hunt_script.on_ringing(call_object, response);
}

bool hunt_connected(int call_object, const dialog_response_event& response)
{
    if (!hunt_script.on_connected)
        return hunt_missing("on_connected");
    return hunt_script.on_connected(call_object, response);
}

void hunt_failed(int call_object, int code, const dialog_response_event& response)
{
    if (!hunt_script.on_failed)
        return (void)hunt_missing("on_failed");
    hunt_script.on_failed(call_object, code, response);
}

void hunt_hangup(int call_object, bool primary)
{
    if (!hunt_script.on_hangup)
        return (void)hunt_missing("on_hangup");
    hunt_script.on_hangup(call_object, primary);
}

void hunt_dtmf(int call_object, const str& key)
{
    if (!hunt_script.on_dtmf)
        return (void)hunt_missing("on_dtmf");
    hunt_script.on_dtmf(call_object, key);
}

void hunt_timeout(int call_object, const str& first, const str& second)
{
    if (!hunt_script.on_timeout)
        return (void)hunt_missing("on_timeout");
    hunt_script.on_timeout(call_object, first, second);
}

bool hunt_hold(int call_object, bool primary)
{
    if (!hunt_script.on_hold)
        return hunt_missing("on_hold");
    return hunt_script.on_hold(call_object, primary);
}

str hunt_music_on_hold(int call_object)
{
    if (!hunt_script.music_on_hold) {
        hunt_missing("music_on_hold");
        // The result of hunt_missing is of no use here, so the source comes from the domain in the
        // call object's row.
        return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
    }
    return hunt_script.music_on_hold(call_object);
}

void hunt_eof(int call_object)
{
    if (!hunt_script.on_eof)
        return (void)hunt_missing("on_eof");
    hunt_script.on_eof(call_object);
}
