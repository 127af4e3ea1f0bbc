// trunkcalls/co_lines.h -- the CO lines of the trunks: the choice of a line
// for a call, the seize timeout and its periodic check, and the CO-line
// accounts of a trunk made to match its line list.
// Owns:    nothing; reads and writes `colines`, the CO-line accounts of
//          `users`/`user_alias`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the call handling (application threads), the keep-alive job on
//          the HTTP worker, the web and SOAP requests.
//
// The folders below trunkcalls/ reach the three call-time functions through
// accounts/coline_hooks.h (filled by coline_entries).
#pragma once

#include "accounts/coline_hooks.h"
#include "runtime/str.h"

// A line of the trunk for a call: outgoing calls exclude "i", incoming calls
// "o". True with line 0 when the trunk has no lines; false (and the
// allocation notice) when it has lines and none can be had. Only chooses:
// the caller attaches the line once its leg exists.
bool allocate_coline(int trunk_id, const str& excluded_direction, int& out_coline_id, int account_id,
                     const str& line_name);
// The line belongs to the trunk and no leg holds it.
bool is_coline_free(int trunk_id, int coline_id);
// Frees the line's seize when it is more than `seize_timeout` seconds old
// (rounded); true when it was freed. A `ts` that is not 16 hexadecimal
// digits counts as the clock's start.
bool check_coline_seize_timeout(int coline_id);
// The keep-alive job's check of every seized line.
void supervise_co_lines();

// Makes the trunk's CO-line accounts match the blank-separated list of
// "name" or "name:direction" words; an empty list deletes every line.
void set_trunk_colines(int trunk_id, const str& line_list, const str& dialog_subscribe, int domain_id);
// The list as the trunk's form shows it, and the lines' `dialog_subscribe`.
void get_trunk_coline_names(int trunk_id, str& out_line_list, str& out_dialog_subscribe);

// The entries of accounts/coline_hooks.h.
coline_hooks coline_entries();
