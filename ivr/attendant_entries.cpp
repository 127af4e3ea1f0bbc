// ivr/attendant_entries.cpp -- the attendant's entries in the call model's
// table: each event runs one method of a script object built for it.
#include "calls/attendant_script_hooks.h"
#include "calls/script_entries.h"
#include "ivr/attendant.h"

attendant_script_hooks attendant_script_entries()
{
    attendant_script_hooks table = {};
    fill_script_events<attendant>(table);
    table.convert_to_attendant = attendant_convert;
    return table;
}
