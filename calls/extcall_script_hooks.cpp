// calls/extcall_script_hooks.cpp -- the table of the external-call script
// and its entries (see the header).
#include "calls/extcall_script_hooks.h"

#include "calls/event_records.h"
#include "calls/script_entries.h"

// Hands call events to the external-call script through a table of function pointers that starts
// out all null. Most functions here return whether an entry ran, so the dispatcher can fall back
// when none did.
extcall_script_hooks extcall_script = {};

bool extcall_on_ringing(int call, const dialog_response_event& response)
{
    return run_present_entry(extcall_script.on_ringing, call, response, response.has_sdp);
}

bool extcall_on_connected(int call, const dialog_response_event& response, bool& out_result)
{
    // Cleared first, so a null entry never leaves an old answer with the caller. The return value
    // says only that the entry ran.
    out_result = false;
    if (!extcall_script.on_connected)
        return false;
    out_result = extcall_script.on_connected(call, response);
    return true;
}

bool extcall_on_failed(int call, int code, const dialog_response_event& response)
{
    return run_present_entry(extcall_script.on_failed, call, code, response.explanation, response.call_id);
}

bool extcall_on_hangup(int call, bool primary) { return run_present_entry(extcall_script.on_hangup, call, primary); }
bool extcall_on_dtmf(int call, const str& key) { return run_present_entry(extcall_script.on_dtmf, call, key); }
bool extcall_on_eof(int call) { return run_present_entry(extcall_script.on_eof, call); }

bool extcall_on_timeout(int call, const str& first, const str& second, int leg)
{
    return run_present_entry(extcall_script.on_timeout, call, first, second, leg);
}

// The null test must come first. Unlike above, false has two meanings here: no entry, or not
// connected.
bool extcall_on_hold(int call) { return extcall_script.is_connected && extcall_script.is_connected(call); }
