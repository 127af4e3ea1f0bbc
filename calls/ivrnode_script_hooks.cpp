// calls/ivrnode_script_hooks.cpp -- the IVR-node script's table and its
// entries (see the header).
#include "calls/ivrnode_script_hooks.h"

#include "calls/script_entries.h"

// Forwards the route, key, timeout and end-of-file events of IVR-node calls: an entry reads its
// pointer from this table, null at first, when the event comes and gives it to run_entry with both
// names and the arguments.
ivrnode_script_hooks ivrnode_script = {};

static const char* const ivrnode_name = "IVR Node";

void ivrnode_route(int call) { run_entry(ivrnode_script.on_route, ivrnode_name, "on_route", call); }

void ivrnode_dtmf(int call, const str& key) { run_entry(ivrnode_script.on_dtmf, ivrnode_name, "on_dtmf", call, key); }

void ivrnode_timeout(int call, const str& first, const str& second)
{
    run_entry(ivrnode_script.on_timeout, ivrnode_name, "on_timeout", call, first, second);
}

void ivrnode_eof(int call) { run_entry(ivrnode_script.on_eof, ivrnode_name, "on_eof", call); }
