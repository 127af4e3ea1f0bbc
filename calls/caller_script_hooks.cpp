// calls/caller_script_hooks.cpp -- the caller script's table and its entries
// (see the header).
#include "calls/caller_script_hooks.h"

#include "runtime/log.h"

caller_script_hooks caller_script = {};

// A caller event without the script: our own wiring fault.
static bool caller_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Caller: no script for %s", what), str::null);
    return false;
}

void caller_connected(int call_object, const dialog_response_event& response)
{
    if (!caller_script.on_connected)
        return (void)caller_missing("on_connected");
    caller_script.on_connected(call_object, response);
}

void caller_failed(int call_object, int code, const dialog_response_event& response, const str& redirect)
{
    if (!caller_script.on_failed)
        return (void)caller_missing("on_failed");
    caller_script.on_failed(call_object, code, response, redirect);
}

void caller_dtmf(int call_object, const str& key)
{
    if (!caller_script.on_dtmf)
        return (void)caller_missing("on_dtmf");
    caller_script.on_dtmf(call_object, key);
}

void caller_timeout(int call_object, const str& first, const str& second)
{
    if (!caller_script.on_timeout)
        return (void)caller_missing("on_timeout");
    caller_script.on_timeout(call_object, first, second);
}

bool caller_hold(int call_object, bool primary)
{
    if (!caller_script.on_hold)
        return caller_missing("on_hold");
    return caller_script.on_hold(call_object, primary);
}

void caller_eof(int call_object)
{
    if (!caller_script.on_eof)
        return (void)caller_missing("on_eof");
    caller_script.on_eof(call_object);
}

int create_caller_call(int account_id, const str& from, const str& to)
{
    if (!caller_script.create) {
        caller_missing("create");
        return 0;
    }
    return caller_script.create(account_id, from, to);
}

void start_caller_camp(int call_object, const str& number, bool swap, int seconds)
{
    if (!caller_script.start_camp)
        return (void)caller_missing("start_camp");
    caller_script.start_camp(call_object, number, swap, seconds);
}
