// calls/service_flag_script_hooks.cpp -- the service-flag script's table and
// its entries (see the header).
#include "calls/service_flag_script_hooks.h"

#include "runtime/log.h"

service_flag_script_hooks service_flag_script = {};

// A service-flag event without the script: our own wiring fault.
static void service_flag_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Service flag: no script for %s", what), str::null);
}

void service_flag_route(int call_object)
{
    if (!service_flag_script.on_route)
        return service_flag_missing("on_route");
    service_flag_script.on_route(call_object);
}

void service_flag_dtmf(int call_object, const str& key)
{
    if (!service_flag_script.on_dtmf)
        return service_flag_missing("on_dtmf");
    service_flag_script.on_dtmf(call_object, key);
}

void service_flag_eof(int call_object)
{
    if (!service_flag_script.on_eof)
        return service_flag_missing("on_eof");
    service_flag_script.on_eof(call_object);
}
