// apis/csta_call_actions.h -- the checked operations an external application
// may ask for on the call model: find the leg that a callID names for a
// device, and clear, hold, take back, answer, transfer in one step or
// deflect the call of that leg, or start a click-to-dial call. Shared by the
// CSTA requests of the web connections and those carried inside SOAP; each
// caller turns a result into its own reply.
// A device is an enabled account named "alias@domain"; a callID is a leg's
// bus name (`id`), and it names a leg only for the device whose account the
// leg belongs to (its `ext`), so one application cannot reach another
// account's calls by guessing ids.
// Owns:    nothing; reads and writes the rows of `legs` and `cobjs`, reads
//          `users`, `domains` and `registrations`.
// Lock:    ctrl_run_mutex, held by every caller (checked by each function).
// Runs on: the web connection threads (CSTA and SOAP requests).
//
// Commands to the server core go out on the bus and take effect after the
// caller returns; their outcome comes back as call events.
#pragma once

#include "runtime/str.h"

enum call_action_result {
    call_action_done,
    call_action_invalid_device,         // no enabled account (of the domain) at the address
    call_action_invalid_call,           // no leg of that account has the callID
    call_action_invalid_destination,    // empty, or holding what may not reach a SIP message
    call_action_no_other_leg,           // the call has no other party to keep
};

// The CSTA error value of a result: "invalidDeviceID", "invalidCallID",
// "invalidCalledDeviceID", "invalidCallID"; empty for call_action_done.
const char* call_action_error_text(call_action_result result);

// The account of the device address, searching no other domain; 0 when it
// names none, or (domain not 0) one of another domain.
int call_action_device_account(const str& device, int domain);

// The leg whose bus name is call_id and whose `ext` is the account; 0 when
// there is none (always for an empty call_id).
int call_action_account_leg(int account_id, const str& call_id);

// Both in turn: the device's account (else call_action_invalid_device), then
// its leg named by call_id (else call_action_invalid_call). out_account and
// out_leg are 0 where nothing was found.
call_action_result call_action_find_leg(const str& device, const str& call_id, int domain, int& out_account,
                                        int& out_leg);

// Ends every leg of the leg's call with 486 "Busy Here".
void call_action_clear(int leg);

// Whether the leg is the one holding its partner (`state` "holding").
bool call_action_is_holding(int leg);
// Puts the leg's partner on hold, as a phone's own hold does.
void call_action_hold(int leg);
// Takes the leg's held partner back.
void call_action_retrieve(int leg);

// Asks the leg's phone to answer (a NOTIFY with the event "talk").
void call_action_answer(int leg);

// Whether a destination may be handed to routing: not empty, and without
// blanks, control characters, '<', '>' or '"', any of which could end the
// URI inside a SIP header.
bool call_action_destination_is_safe(const str& destination);

// The re-routing transfer: the other party of the leg's call (its newest leg
// besides this one) stays and is routed to the destination, as a URI in the
// domain of the account, as if it had dialled it; every other leg of the
// call ends with 486. out_other_leg_id gets the kept leg's bus name.
// call_action_invalid_destination or call_action_no_other_leg change nothing.
call_action_result call_action_single_step_transfer(int leg, int account_id, const str& destination,
                                                    str& out_other_leg_id);
// The same for a leg that rings: the leg is marked redirected to the
// destination first, so its end is reported as a diversion.
call_action_result call_action_deflect(int leg, int account_id, const str& destination);

// Starts a click-to-dial call from the account's phones (its primary alias
// as the own number) to the destination: at_once, the phones answer by
// themselves and the destination is called at once; otherwise the user
// hears the offer first. True when it started; out_leg_id as
// start_c2d_call gives it (empty until the core names the leg). An account
// without a registered phone (and no cell phone for click-to-dial) cannot
// start one.
bool call_action_start_call(int account_id, const str& destination, bool at_once, str& out_leg_id);
