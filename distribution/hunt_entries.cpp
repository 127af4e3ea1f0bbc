// distribution/hunt_entries.cpp -- the entries of the call model's hunt
// table: each runs one method of a script object built for the event; a hunt
// group queues no calls (no serve_next_call).
#include "calls/script_entries.h"
#include "distribution/hunt.h"

hunt_script_hooks hunt_script_entries()
{
    hunt_script_hooks table = {};
    fill_script_events<hunt>(table);
    return table;
}
