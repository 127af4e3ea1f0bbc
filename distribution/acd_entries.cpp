// distribution/acd_entries.cpp -- the entries of the call model's queue
// table: each runs one method of a script object built for the event.
#include "calls/script_entries.h"
#include "distribution/acd.h"

acd_script_hooks acd_script_entries()
{
    acd_script_hooks table = {};
    fill_script_events<acd>(table);
    table.serve_next_call = script_entry<&acd::serve_next_call>;
    return table;
}
