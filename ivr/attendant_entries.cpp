// ivr/attendant_entries.cpp -- the attendant's entries in the call model's
// table: each builds the script object for the call, runs one method and lets
// the object write its columns back.
#include "calls/attendant_script_hooks.h"
#include "ivr/attendant.h"

static void route_entry(int call_object, int extension_account, bool attendant_flag)
{
    attendant(call_object).on_route(extension_account, attendant_flag);
}

static void route_intercom_entry(int call_object, const str& dialled)
{
    attendant(call_object).on_route_intercom(dialled);
}

static void route_cell_entry(int call_object, const str& dialled)
{
    attendant(call_object).on_route_cell(dialled);
}

static void ringing_entry(int call_object, const dialog_response_event& response)
{
    attendant(call_object).on_ringing(response);
}

static bool connected_entry(int call_object, const dialog_response_event& response)
{
    return attendant(call_object).on_connected(response);
}

static void failed_entry(int call_object, int code, const dialog_response_event& response, const str& contact)
{
    attendant(call_object).on_failed(code, response, contact);
}

static void hangup_entry(int call_object, bool primary)
{
    attendant(call_object).on_hangup(primary);
}

static void dtmf_entry(int call_object, const str& key)
{
    attendant(call_object).on_dtmf(key);
}

static void leg_dtmf_entry(int call_object, const str& call_id, const str& keys)
{
    attendant(call_object).on_leg_dtmf(call_id, keys);
}

static void timeout_entry(int call_object, const str& name, const str& argument)
{
    attendant(call_object).on_timeout(name, argument);
}

static bool hold_entry(int call_object, bool primary)
{
    return attendant(call_object).on_hold(primary);
}

static void eof_entry(int call_object)
{
    attendant(call_object).on_eof();
}

static void leg_eof_entry(int call_object, const str& call_id)
{
    attendant(call_object).on_leg_eof(call_id);
}

attendant_script_hooks attendant_script_entries()
{
    attendant_script_hooks script = {};
    script.on_route = route_entry;
    script.on_route_intercom = route_intercom_entry;
    script.on_route_cell = route_cell_entry;
    script.on_ringing = ringing_entry;
    script.on_connected = connected_entry;
    script.on_failed = failed_entry;
    script.on_hangup = hangup_entry;
    script.on_dtmf = dtmf_entry;
    script.on_leg_dtmf = leg_dtmf_entry;
    script.on_timeout = timeout_entry;
    script.on_hold = hold_entry;
    script.on_eof = eof_entry;
    script.on_leg_eof = leg_eof_entry;
    script.convert_to_attendant = attendant_convert;
    return script;
}
