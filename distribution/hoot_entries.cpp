// distribution/hoot_entries.cpp -- the entries of the call model's paging
// table: each event runs one method of a script object built for it.
#include "calls/script_entries.h"
#include "distribution/hoot.h"

hoot_script_hooks hoot_script_entries()
{
    hoot_script_hooks table = {};
    table.on_route = script_entry<&hoot::on_route>;
    table.on_ringing = script_entry<&hoot::on_ringing>;
    table.on_connected = script_entry<&hoot::on_connected>;
    table.on_failed = script_entry<&hoot::on_failed>;
    table.on_hangup = script_entry<&hoot::on_hangup>;
    table.on_timeout = script_entry<&hoot::on_timeout>;
    table.on_hold = script_entry<&hoot::on_hold>;
    table.on_eof = script_entry<&hoot::on_eof>;
    table.on_leg_eof = script_entry<&hoot::on_leg_eof>;
    table.page_recorded_message = deliver_page_messages;
    return table;
}
