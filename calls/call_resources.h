// calls/call_resources.h -- the small decisions and bookkeeping that the
// incoming-call handler, routing and the call scripts share: call limits,
// free lines of an extension, the routing loop guard, CO lines held by legs,
// cost-center codes, the address book of callers, ringback files, account
// placeholders, trunk credentials of incoming dialogs and two leg lookups.
// Owns:    nothing of its own: columns of `cobjs`, `legs`, `colines`,
//          `domains`, `users`, `adrbook` and `trunks`. CO-line changes are made
//          in memory only (start-up empties them anyway).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (HTTP worker for bus events and timers;
//          web, SOAP and CSTA connection threads).
#pragma once

#include "runtime/str.h"

// Whether the system (setting max_calls) and the domain (its `max_calls`) may
// take additional calls: each admits while its calls plus the new ones stay at
// or below its limit; an empty limit admits everything. A refusal is logged
// (category 0, level 7) and answered false; the caller rejects the call.
bool check_call_limits(int domain_id, int additional_calls);

// Whether the extension may take another call. Account 0 always may. With
// check_call_waiting and the extension's `cw` "false": only when no leg has it
// as `ext`. An empty `lines` admits; with any_leg: only when no leg has it;
// else the distinct calls of its legs must be fewer than `lines` (the legs of
// one call, such as forked ringing, take one line).
bool extension_has_free_line(int account_id, bool check_call_waiting, bool any_leg);

// The legs whose `ext` is the account and whose `connect` is set.
int count_connected_legs_of_account(int account_id);

// The routing loop guard: true (and a log line) when the call's `loop` is
// above the setting max_loop; otherwise counts one more pass and answers false.
bool check_redirection_loops(int call_object);

// The leg (row id) holds the CO line (row id of `colines`): the reservation
// (`user`, `ts`) goes; the line account's presence is published.
void seize_co_line(int coline_id, int leg);
// Frees the CO line that the leg (row id) holds, if any, and publishes the
// line account's presence.
void release_co_line(int leg);

// Stores the cost-center code in the call's `cmc` and renames every recording
// of its legs whose name holds "%cmc%" (ChangeRecordFilename "tape", first
// placeholder replaced by the code); the legs' `rec` keep the placeholder.
void set_call_cmc(int call_object, const str& code);

// A cost-center code for the call by the domain's pattern: "R<n>" n random
// digits not used as `cmc` in the domain's address book (20 tries), "A<w>" the
// domain's `last_cmc` plus one, zero-padded to w digits and stored back; any
// other pattern the empty code. Except for the empty pattern the code goes to
// set_call_cmc (also when empty).
str generate_cmc(int call_object, int domain_id, const str& pattern);

// The address-book row of the call's caller (`from`) for the owner (0: the
// domain's common book): an existing row of the same global number, or a new
// one that expires after days (none when days <= 0). Only a caller whose URI
// has user=phone and a user part is added; 0 otherwise.
int add_caller_to_adrbook(int call_object, int owner_account, int domain_id, int days);

// The account's ringback file: its `rf`, else its domain's `rb`, each only
// when it names an existing non-empty file; else "$t/ringback.wav".
str ringback_file(int account_id);

// The template with "$$", "$a", "$u", "$1".."$3" replaced by the account's
// values; "$f" makes the result the user part of caller_address alone; any
// other "$x" is dropped. An account value that is empty (or account 0)
// empties the whole result.
str expand_account_placeholders(const str& template_text, int account_id, const str& caller_address);

// Gives a new incoming dialog of a trunk the trunk's registration credentials
// (SetDialogCredentials); nothing for an empty or zero trunk text.
void set_trunk_dialog_credentials(const str& bus_call_id, const str& trunk_id_text);

// The lowest leg whose `cid` is the SIP Call-ID and whose call is in the
// domain; 0 when none.
int find_leg_by_cid(int domain_id, const str& sip_call_id);

// Whether the call objects of both legs have the same `domain`.
bool legs_in_same_domain(int leg_a, int leg_b);
