// calls/park_pickup_hooks.h -- the way from the call model to the park
// orbits, the call pickup and the intercept of distribution/ (above calls/):
// the orbit script's events, parking a held call, finding the parked call to
// retrieve, the leg a pickup takes and setting up an intercept.
// While an entry is null the call model gets the answer "nothing done" (0 or
// false) and the event is logged, so a call model without distribution/ stays
// consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          park_pickup_entries (distribution/park_pickup_entries.h).
// Owns:    park_pickup_calls.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct park_pickup_hooks {
    // The orbit script of the call object: the call has just become an
    // orbit call, and the events of its parked leg.
    void (*orbit_route)(int call_object);
    void (*orbit_hangup)(int call_object);
    void (*orbit_dtmf)(int call_object, const str& key);
    void (*orbit_timeout)(int call_object, const str& first, const str& second);
    void (*orbit_eof)(int call_object);
    // Parks the account's held call on the named orbit or a free one of its
    // list: the orbit account, 0 when nothing was parked.
    int (*park_call)(int account_id, int leg, const str& orbit_name);
    // The call object to retrieve for the account, 0 when none.
    int (*find_parked_call)(int account_id, int leg, const str& orbit_name);
    // The account's leg that holds its call (the latest hold), 0 when none.
    int (*find_held_leg_of_account)(int account_id);
    // The leg a pickup of the named account's call (directed) or of any call
    // the account may take (undirected) connects with; 0 when none.
    int (*pickup_directed)(int account_id, int own_leg, const str& target_name, int log_flag);
    int (*pickup_undirected)(int account_id, int own_leg);
    // Listen, teach or barge into the target leg's call.
    bool (*intercept_call)(int target_leg, int interceptor_leg, const str& mode);
};
extern park_pickup_hooks park_pickup_calls;

// The entries, each a no-op (logged) while the table is empty.
void orbit_route(int call_object);
void orbit_hangup(int call_object);
void orbit_dtmf(int call_object, const str& key);
void orbit_timeout(int call_object, const str& first, const str& second);
void orbit_eof(int call_object);
int park_call(int account_id, int leg, const str& orbit_name);
int find_parked_call(int account_id, int leg, const str& orbit_name);
int find_held_leg_of_account(int account_id);
int pickup_directed(int account_id, int own_leg, const str& target_name, int log_flag);
int pickup_undirected(int account_id, int own_leg);
bool intercept_call(int target_leg, int interceptor_leg, const str& mode);
