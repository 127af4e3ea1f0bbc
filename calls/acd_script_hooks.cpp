// calls/acd_script_hooks.cpp -- the ACD queue script's table and its
// entries (see the header).
#include "calls/acd_script_hooks.h"

#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "runtime/log.h"

// Passes queue call events on to the functions held in acd_script. The table starts with null
// pointers, and each entry tests its own pointer at every call, so a partly filled table still
// serves the entries that are set. On a null pointer the entry logs through acd_missing and drops
// the event; a bool query then answers false, and acd_music_on_hold falls back to the domain's
// music.
acd_script_hooks acd_script = {};

// A queue event without the script: our own wiring fault.
static bool acd_missing(const char* what)
{
    // The text is formatted only when category 3 is logged at level 0; the false goes back either
    // way.
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("ACD: no script for %s", what), str::null);
    return false;
}

void acd_route(int call_object)
{
    // acd_missing returns bool, so the cast to void lets a void entry log and leave in one
    // statement.
    if (!acd_script.on_route)
        return (void)acd_missing("on_route");
    acd_script.on_route(call_object);
}

void acd_ringing(int call_object, const dialog_response_event& response)
{
    if (!acd_script.on_ringing)
        return (void)acd_missing("on_ringing");
    acd_script.on_ringing(call_object, response);
}

bool acd_connected(int call_object, const dialog_response_event& response)
{
    // False also stands for a missing hook here, so the caller can't tell it from a script that
    // declined; only the log line shows the difference.
    if (!acd_script.on_connected)
        return acd_missing("on_connected");
    return acd_script.on_connected(call_object, response);
}

void acd_failed(int call_object, int code, const dialog_response_event& response)
{
    if (!acd_script.on_failed)
        return (void)acd_missing("on_failed");
    acd_script.on_failed(call_object, code, response);
}

void acd_hangup(int call_object, bool primary)
{
    if (!acd_script.on_hangup)
        return (void)acd_missing("on_hangup");
    acd_script.on_hangup(call_object, primary);
}

void acd_dtmf(int call_object, const str& key)
{
    if (!acd_script.on_dtmf)
        return (void)acd_missing("on_dtmf");
    acd_script.on_dtmf(call_object, key);
}

void acd_timeout(int call_object, const str& first, const str& second)
{
    if (!acd_script.on_timeout)
        return (void)acd_missing("on_timeout");
    acd_script.on_timeout(call_object, first, second);
}

bool acd_hold(int call_object, bool primary)
{
    if (!acd_script.on_hold)
        return acd_missing("on_hold");
    return acd_script.on_hold(call_object, primary);
}

str acd_music_on_hold(int call_object)
{
    if (!acd_script.music_on_hold) {
        acd_missing("music_on_hold");
        // The caller needs a source rather than a bool, so the one from the call object's domain
        // column is used.
        return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
    }
    return acd_script.music_on_hold(call_object);
}

void acd_eof(int call_object)
{
    if (!acd_script.on_eof)
        return (void)acd_missing("on_eof");
    acd_script.on_eof(call_object);
}

void acd_serve_next_call(int call_object)
{
    if (!acd_script.serve_next_call)
        return (void)acd_missing("serve_next_call");
    acd_script.serve_next_call(call_object);
}
