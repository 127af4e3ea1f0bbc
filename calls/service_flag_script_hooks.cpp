// calls/service_flag_script_hooks.cpp -- the service-flag script's table and
// its entries (see the header).
#include "calls/service_flag_script_hooks.h"

#include "calls/script_entries.h"

// Forwards three call events to the functions the table holds at that moment. The entries start as
// null, and run_entry tests the entry on each call, so the table can be filled later.
service_flag_script_hooks service_flag_script = {};

static const char* const service_flag_name = "Service flag";

void service_flag_route(int call) { run_entry(service_flag_script.on_route, service_flag_name, "on_route", call); }

void service_flag_dtmf(int call, const str& key)
{
    run_entry(service_flag_script.on_dtmf, service_flag_name, "on_dtmf", call, key);
}

void service_flag_eof(int call) { run_entry(service_flag_script.on_eof, service_flag_name, "on_eof", call); }
