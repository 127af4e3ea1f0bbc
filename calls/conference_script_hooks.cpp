// calls/conference_script_hooks.cpp -- the conference script's table and its
// entries (see the header).
#include "calls/conference_script_hooks.h"

#include "runtime/log.h"

conference_script_hooks conference_script = {};

// A conference event without the script: our own wiring fault.
static void conference_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Conference: no script for %s", what), str::null);
}

void conference_route(int call_object)
{
    if (!conference_script.on_route)
        return conference_missing("on_route");
    conference_script.on_route(call_object);
}

void conference_dtmf(int call_object, const str& key)
{
    if (!conference_script.on_dtmf)
        return conference_missing("on_dtmf");
    conference_script.on_dtmf(call_object, key);
}

void conference_hangup(int call_object)
{
    if (!conference_script.on_hangup)
        return conference_missing("on_hangup");
    conference_script.on_hangup(call_object);
}

void conference_eof(int call_object)
{
    if (!conference_script.on_eof)
        return conference_missing("on_eof");
    conference_script.on_eof(call_object);
}

void conference_join_room(int call_object, int account_id)
{
    if (!conference_script.join_room)
        return conference_missing("join_room");
    conference_script.join_room(call_object, account_id);
}
