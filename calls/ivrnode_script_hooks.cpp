// calls/ivrnode_script_hooks.cpp -- the IVR-node script's table and its
// entries (see the header).
#include "calls/ivrnode_script_hooks.h"

#include "runtime/log.h"

ivrnode_script_hooks ivrnode_script = {};

// An IVR-node event without the script: our own wiring fault.
static void ivrnode_script_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("IVR Node: no script for %s", what), str::null);
}

void ivrnode_route(int call_object)
{
    if (!ivrnode_script.on_route)
        return ivrnode_script_missing("on_route");
    ivrnode_script.on_route(call_object);
}

void ivrnode_dtmf(int call_object, const str& key)
{
    if (!ivrnode_script.on_dtmf)
        return ivrnode_script_missing("on_dtmf");
    ivrnode_script.on_dtmf(call_object, key);
}

void ivrnode_timeout(int call_object, const str& first, const str& second)
{
    if (!ivrnode_script.on_timeout)
        return ivrnode_script_missing("on_timeout");
    ivrnode_script.on_timeout(call_object, first, second);
}

void ivrnode_eof(int call_object)
{
    if (!ivrnode_script.on_eof)
        return ivrnode_script_missing("on_eof");
    ivrnode_script.on_eof(call_object);
}
