// distribution/hoot_entries.cpp -- the entries of the call model's paging
// table: each event runs one method of a script object built for it.
#include "calls/script_entries.h"
#include "distribution/hoot.h"

hoot_script_hooks hoot_script_entries()
{
    hoot_script_hooks table = {};
    fill_script_events<hoot>(table);
    table.page_recorded_message = deliver_page_messages;
    return table;
}
