// trunkcalls/extcall_hooks.cpp -- the call model's table of the external-call
// script: each entry builds the script for one event (see extcall.h).
#include "calls/extcall_script_hooks.h"
#include "trunkcalls/extcall.h"

namespace {

// Passes each call event to a temporary extcall built on the call object, with leg 0 so that the
// constructor takes the leg stored there. The temporary lives for one statement: it loads the
// stored fields, runs the handler, and its destructor puts the destinations back unless the call
// was handed over.
void start_script(int call_object, const str& number)
{
    extcall(call_object, 0).start(number);
}

void ringing(int call_object, const dialog_response_event& response, bool has_sdp)
{
    extcall(call_object, 0).on_ringing(response, has_sdp);
}

bool connected(int call_object, const dialog_response_event& response)
{
    return extcall(call_object, 0).on_connected(response);
}

void failed(int call_object, int code, const str& reason, const str& leg_id)
{
    extcall(call_object, 0).on_failed(code, reason, leg_id);
}

void hangup(int call_object, bool primary)
{
    extcall(call_object, 0).on_hangup(primary);
}

void key(int call_object, const str& key)
{
    extcall(call_object, 0).on_dtmf(key);
}

void timeout(int call_object, const str& kind, const str& argument, int leg)
{
    extcall(call_object, 0).on_timeout(kind, argument, leg);
}

void end_of_prompt(int call_object)
{
    extcall(call_object, 0).on_eof();
}

bool connected_now(int call_object)
{
    return extcall(call_object, 0).is_connected();
}

}  // namespace

// The table is filled by position, so the order must match the fields of extcall_script_hooks.
// start_script and key share a signature, so swapping them would still compile.
extcall_script_hooks extcall_script_entries()
{
    return extcall_script_hooks{start_script, ringing, connected, failed, hangup, key, timeout, end_of_prompt,
                                connected_now};
}
