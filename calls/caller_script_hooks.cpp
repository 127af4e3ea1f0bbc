// calls/caller_script_hooks.cpp -- the caller script's table and its entries
// (see the header).
#include "calls/caller_script_hooks.h"

#include "calls/script_entries.h"

// Carries call events and requests to the caller script by handing run_entry the matching table
// slot, the names of script and entry, and the arguments unchanged. Value-initialised, so the
// slots are null until they are filled.
caller_script_hooks caller_script = {};

static const char* const caller_name = "Caller";

void caller_connected(int call, const dialog_response_event& response)
{
    run_entry(caller_script.on_connected, caller_name, "on_connected", call, response);
}

void caller_failed(int call, int code, const dialog_response_event& response, const str& redirect)
{
    run_entry(caller_script.on_failed, caller_name, "on_failed", call, code, response, redirect);
}

void caller_dtmf(int call, const str& key) { run_entry(caller_script.on_dtmf, caller_name, "on_dtmf", call, key); }

void caller_timeout(int call, const str& first, const str& second)
{
    run_entry(caller_script.on_timeout, caller_name, "on_timeout", call, first, second);
}

// A dropped query and a script that answers false look the same to whoever asks.
bool caller_hold(int call, bool primary)
{
    return run_entry(caller_script.on_hold, caller_name, "on_hold", call, primary);
}

void caller_eof(int call) { run_entry(caller_script.on_eof, caller_name, "on_eof", call); }

// The result is a call object id: check it for 0 before passing it on, for instance to
// start_caller_camp.
int create_caller_call(int account_id, const str& from, const str& to)
{
    return run_entry(caller_script.create, caller_name, "create", account_id, from, to);
}

void start_caller_camp(int call, const str& number, bool swap, int seconds)
{
    run_entry(caller_script.start_camp, caller_name, "start_camp", call, number, swap, seconds);
}
