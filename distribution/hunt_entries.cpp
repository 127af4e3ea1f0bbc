// distribution/hunt_entries.cpp -- the entries of the call model's hunt
// table: each runs one method of a script object built for the event; a hunt
// group queues no calls (no serve_next_call).
#include "distribution/group_entries.h"
#include "distribution/hunt.h"

hunt_script_hooks hunt_script_entries()
{
    return group_script_entries<hunt>();
}
