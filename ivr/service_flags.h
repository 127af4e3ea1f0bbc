// ivr/service_flags.h -- the state of service flags (accounts of type
// "srvflags" whose `id` names their srvflags row) and the 15-second job
// that follows the clock flags' schedules.
// Owns:    nothing; reads users, domains and srvflags, writes the srvflags
//          columns `state` and `last`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (the keep-alive job, call scripts) and the web
//          connection threads.
//
// A flag in mode "clock" is on ("true") on the holidays of its `holiday`
// list and outside the hours of the day's column, read in its domain's time
// zone; in any other mode its stored `state` is the state.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// "true" or "false"; in manual mode the stored `state` as it is. An account
// of another type: "false" and "Account %s is not a service flag".
str get_service_flag_state(int account_id);
// The night-service walk of an attendant or hunt group: the pairs of the
// blank-separated flags and nights (the destination normalised in the domain)
// by position, up to the first empty flag or destination. A pair applies
// when its flag is "#t" (any case) or names a service flag of the domain that
// is on; a word naming no service flag logs "<log_prefix>Account %s is not a
// Service Flag" and the walk goes on. The first pair that applies: its
// position, with its destination in out_destination; -1 when none applies.
int find_night_destination(int domain_id, const str& flags, const str& nights, const char* log_prefix,
                           str& out_destination);
// The schedule result of the srvflags row at the local date text.
bool service_flag_by_schedule(const str& date, int flag_row);
// Stores and publishes the schedule result of every clock flag that changed
// since the last run, removes expired access-list rows, and returns the
// seconds (1..15) to the next wall-clock multiple of 15 seconds.
int update_service_flags();
