// calls/call_routing.h -- where a call goes once its destination is known as
// a request URI: the loop guard, the service codes extensions dial, the
// features that join the caller's leg to another call, star codes, and the
// call script of the dialled account's type (or the external call).
// Owns:    nothing; reads and writes `cobjs` and `legs`, reads the domains,
//          accounts, `adrbook` and `colines`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (event handlers and script entries).
#pragma once

#include "runtime/str.h"
#include "sip/sip_uri.h"

// Routes the call object to the destination; the caller account may be 0.
// The request URI is copied. The script entries run inside it and each has
// written its row back when it returns.
void route_call(int caller_account, int call_object, const sip_uri& request_uri, const str& to_text);

// Hands the call object to the external-call script of trunkcalls/ with the
// number (a URI text or empty); without that script the call ends with 404.
void start_extcall(int call_object, const str& number);

// run_account_script: calls/call_script_dispatch.h.

// True when the dialled text was a park retrieve, pickup, take-over, connect
// or star code and has been handled.
bool handle_call_feature_code(int call_object, int leg, int caller_account, int domain_id, const str& dialled);

// Whether the account may take the leg over (connect code, Replaces): the
// leg's account (for a leg without one, the account of the other leg of its
// call) is the account itself or lets it watch its dialogs. A leg that no
// account owns is nobody's to take.
bool may_take_over_leg(int leg, int account_id);

// Moves leg N into call object K and connects it with P (a leg of K) as if P
// had just answered; N's former call object is ended.
void connect_leg_to_call(int call_object, int new_leg, int partner_leg);
