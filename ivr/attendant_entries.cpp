// ivr/attendant_entries.cpp -- the attendant's entries in the call model's
// table: each event runs one method of a script object built for it.
#include "calls/attendant_script_hooks.h"
#include "calls/script_entries.h"
#include "ivr/attendant.h"

attendant_script_hooks attendant_script_entries()
{
    attendant_script_hooks table = {};
    table.on_route = script_entry<&attendant::on_route>;
    table.on_route_intercom = script_entry<&attendant::on_route_intercom>;
    table.on_route_cell = script_entry<&attendant::on_route_cell>;
    table.on_ringing = script_entry<&attendant::on_ringing>;
    table.on_connected = script_entry<&attendant::on_connected>;
    table.on_failed = script_entry<&attendant::on_failed>;
    table.on_hangup = script_entry<&attendant::on_hangup>;
    table.on_dtmf = script_entry<&attendant::on_dtmf>;
    table.on_leg_dtmf = script_entry<&attendant::on_leg_dtmf>;
    table.on_timeout = script_entry<&attendant::on_timeout>;
    table.on_hold = script_entry<&attendant::on_hold, attendant>;
    table.on_eof = script_entry<&attendant::on_eof>;
    table.on_leg_eof = script_entry<&attendant::on_leg_eof>;
    table.convert_to_attendant = attendant_convert;
    return table;
}
