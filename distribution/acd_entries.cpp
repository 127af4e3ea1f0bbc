// distribution/acd_entries.cpp -- the entries of the call model's queue
// table: each runs one method of a script object built for the event.
#include "distribution/acd.h"
#include "distribution/group_entries.h"

acd_script_hooks acd_script_entries()
{
    acd_script_hooks table = group_script_entries<acd>();
    table.serve_next_call = script_entry<&acd::serve_next_call>;
    return table;
}
