// calls/park_pickup_hooks.cpp -- the park, pickup and intercept table and its
// entries (see the header).
#include "calls/park_pickup_hooks.h"

#include "runtime/log.h"

// Forwards the orbit script's events and the park, pickup and intercept requests through a table
// of function pointers that is all null until it is filled. Each wrapper tests its own pointer
// first, so a partly filled table works for the entries it has; a null one ends in
// park_pickup_missing, which logs the entry's name and supplies the result.
park_pickup_hooks park_pickup_calls = {};

// A park or pickup call without distribution/: our own wiring fault.
static int park_pickup_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Park and pickup: no entry for %s", what), str::null);
    // Zero is also the ordinary answer when nothing was parked or found, so callers need no extra
    // case for a null entry.
    return 0;
}

void orbit_route(int call_object)
{
    // The cast drops the helper's int, which lets a void function log and leave in one statement.
    // Without the return, the call below would go through a null pointer.
    if (!park_pickup_calls.orbit_route)
        return (void)park_pickup_missing("orbit_route");
    park_pickup_calls.orbit_route(call_object);
}

void orbit_hangup(int call_object)
{
    if (!park_pickup_calls.orbit_hangup)
        return (void)park_pickup_missing("orbit_hangup");
    park_pickup_calls.orbit_hangup(call_object);
}

void orbit_dtmf(int call_object, const str& key)
{
    if (!park_pickup_calls.orbit_dtmf)
        return (void)park_pickup_missing("orbit_dtmf");
    park_pickup_calls.orbit_dtmf(call_object, key);
}

void orbit_timeout(int call_object, const str& first, const str& second)
{
    if (!park_pickup_calls.orbit_timeout)
        return (void)park_pickup_missing("orbit_timeout");
    park_pickup_calls.orbit_timeout(call_object, first, second);
}

void orbit_eof(int call_object)
{
    if (!park_pickup_calls.orbit_eof)
        return (void)park_pickup_missing("orbit_eof");
    park_pickup_calls.orbit_eof(call_object);
}

int park_call(int account_id, int leg, const str& orbit_name)
{
    // With a null entry this logs "Park and pickup: no entry for park_call" and returns 0, which
    // reads as no orbit account.
    if (!park_pickup_calls.park_call)
        return park_pickup_missing("park_call");
    return park_pickup_calls.park_call(account_id, leg, orbit_name);
}

int find_parked_call(int account_id, int leg, const str& orbit_name)
{
    // The caller gets 0 both for a null entry and for no parked call; only the log tells them
    // apart.
    if (!park_pickup_calls.find_parked_call)
        return park_pickup_missing("find_parked_call");
    return park_pickup_calls.find_parked_call(account_id, leg, orbit_name);
}

int find_held_leg_of_account(int account_id)
{
    if (!park_pickup_calls.find_held_leg_of_account)
        return park_pickup_missing("find_held_leg_of_account");
    return park_pickup_calls.find_held_leg_of_account(account_id);
}

int pickup_directed(int account_id, int own_leg, const str& target_name, int log_flag)
{
    if (!park_pickup_calls.pickup_directed)
        return park_pickup_missing("pickup_directed");
    return park_pickup_calls.pickup_directed(account_id, own_leg, target_name, log_flag);
}

int pickup_undirected(int account_id, int own_leg)
{
    if (!park_pickup_calls.pickup_undirected)
        return park_pickup_missing("pickup_undirected");
    return park_pickup_calls.pickup_undirected(account_id, own_leg);
}

bool intercept_call(int target_leg, int interceptor_leg, const str& mode)
{
    // The helper's 0 compared with 0 gives false, so a null entry reports that no intercept was
    // set up.
    if (!park_pickup_calls.intercept_call)
        return park_pickup_missing("intercept_call") != 0;
    return park_pickup_calls.intercept_call(target_leg, interceptor_leg, mode);
}
