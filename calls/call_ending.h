// calls/call_ending.h -- ending legs and calls, in both directions: ordering
// the core to end legs (hangup_*, cancel_other_legs), bridging the winner of
// a race (connect_legs), and learning that a leg is gone (end_leg), which
// removes its call when it was the last (remove_call).
// Owns:    ended_calls_unanswered and ended_calls_answered, counted from 0
//          while the process runs; the rows are those of `legs` and `cobjs`
//          (calls/calls.h).
// Lock:    ctrl_run_mutex, held by every caller. The counters are atomics as
//          well: the SNMP agent's thread reads them without that lock.
// Runs on: the application threads (HTTP worker for bus events and timers;
//          web and CSTA connection threads for drop_call_object).
//
// A leg goes to "terminated" when the application orders its end; its row
// stays until the core reports the end, when end_leg deletes it. Codes above
// 1000 go to the core as they stand: it ends a ringing leg with code - 1000
// as completed elsewhere.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/str.h"

// Call objects removed while "idle" or "alerting", and all the others.
extern std::atomic<uint64_t> ended_calls_unanswered;
extern std::atomic<uint64_t> ended_calls_answered;

// Orders the end of the leg with the SIP code and reason (SetDialogState),
// once: a terminated leg (or a leg without a row) gets nothing. An empty leg
// `type` takes the call's. The row stays. A leg whose port the core has not
// named yet (its StartDialog still on the way) gets the end once it is named.
void hangup_leg(int call_object, int leg, int code, const str& reason);

// The core named the port of the leg with that SIP Call-ID: an end ordered
// before that goes to the port now.
void end_leg_on_its_port(int leg, const str& sip_call_id, const str& port);

// hangup_leg on every leg of the call, in ascending id; a call without legs
// is removed at once.
void hangup_call(int call_object, int code, const str& reason);

// Stops the leg's dialog timer and ends every other leg of its call with 486.
void hangup_other_legs(int call_object, int leg);

// One of several ringing legs answered: the primary leg's extension forgets
// its call_return, its ringing timer stops, every leg but those two ends with
// 1487 "Request Terminated", and the two are bridged with the answer given
// (analyse_dtmf for the primary leg).
void cancel_other_legs(int call_object, int primary_leg, const str& primary_bus_id, int answering_leg,
                       const str& answering_bus_id, bool analyse_dtmf);

// Bridges legs A and B (bus names): music on hold stops on B then A; with
// answer, 200 "Ok" to B then A; then ConnectCalls B, A. DTMF is analysed on A
// when analyse_dtmf_a; in a domain with in-call codes (of A's call) on each
// leg that has an extension instead.
void connect_legs(const str& bus_id_a, const str& bus_id_b, bool answer, bool analyse_dtmf_a);

// The domain has a record_start, park_call or end_call code.
bool domain_has_in_call_codes(int domain_id);

// The core reports that the leg's dialog ended (report: its voice-quality
// report, may be empty): the call's segment closes, the leg's records are
// written and its listeners told, the row goes; the extension's `avail` is
// set when its last leg had been answered; a held CO line is freed; the last
// leg removes its call. A leg without a row does nothing.
void end_leg(int call_object, int leg, const str& report);

// Removes the call object whose legs are all gone: closes its segment,
// publishes its script account, counts it by its state, then sweeps expired
// legs.
void remove_call(int call_object);

// Ends (end_leg, without telling the core) every leg whose `start` is older
// than the setting max_call_duration plus 600 s (28800 s when it is 0 or
// empty), and writes each one's columns to "expired-<leg id>.txt" in the
// working directory. Legs already gone while the sweep runs are skipped.
void remove_expired_legs();

// The expiry text of a leg: 28 lines "<name>: <column>", CR LF each.
str expired_leg_text(int leg);

// An operator ends the call: ACD and hunt calls through their script's
// hang-up handling of the caller's leg, any other with 486 to every leg.
void drop_call_object(int call_object);
