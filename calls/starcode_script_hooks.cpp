// calls/starcode_script_hooks.cpp -- the star-code script's table and its
// entries (see the header).
#include "calls/starcode_script_hooks.h"

#include "runtime/log.h"

starcode_script_hooks starcode_script = {};

// A star-code event without the script: our own wiring fault.
static void starcode_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Star code: no script for %s", what), str::null);
}

void starcode_route(int call_object, const str& dialled, bool pin_verified)
{
    if (!starcode_script.on_route)
        return starcode_missing("on_route");
    starcode_script.on_route(call_object, dialled, pin_verified);
}

void starcode_dtmf(int call_object, const str& key)
{
    if (!starcode_script.on_dtmf)
        return starcode_missing("on_dtmf");
    starcode_script.on_dtmf(call_object, key);
}

bool starcode_hold(int call_object, bool primary)
{
    if (!starcode_script.on_hold) {
        starcode_missing("on_hold");
        return false;
    }
    return starcode_script.on_hold(call_object, primary);
}

void starcode_eof(int call_object)
{
    if (!starcode_script.on_eof)
        return starcode_missing("on_eof");
    starcode_script.on_eof(call_object);
}
