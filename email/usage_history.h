// email/usage_history.h -- the 24-hour history of the calls and call legs and
// of the registrations, in 240 slots of six minutes of local time each: the
// peaks for the templates' max_calls and max_registrations, the curves for the
// usage graphs (email/usage_graphs.h).
// Owns:    registration_usage, call_usages.
// Lock:    ctrl_run_mutex, held by every caller (the call model, the
//          registration handling, the keep-alive timer, the graphs).
// Runs on: the application threads.
#pragma once

#include <map>

#include "registrar/usage_history_hooks.h"
#include "runtime/str.h"
#include "runtime/time.h"

const int usage_slots = 240;   // six minutes each: slot s starts at 00:00 + 6 s minutes

// One history of two counters. A slot holds the largest values seen during
// its six minutes; reached again a day later, it starts afresh.
struct trunk_usage {
    int first[usage_slots];
    int second[usage_slots];
    int last_slot;   // the slot written most recently

    trunk_usage() { clear(); }
    void clear();
    // Records both values in the slot nearest to the time of day.
    void set_max(int first_value, int second_value, const walltime& time);
    // The largest value of either array, at least 0.
    int get_max() const;
};

// first: the bindings (rows of `registrations` without `event`); second: all rows.
extern trunk_usage registration_usage;
// Under the empty key: first the calls (`cobjs` rows), second the legs.
extern std::map<str, trunk_usage> call_usages;

// Minutes since local midnight of the time, in the system time zone.
int usage_minutes_of_day(const walltime& time);
// The nearest slot, (minutes + 3) / 6; 23:57 to 23:59 count to the last one.
int usage_slot_of(const walltime& time);

void record_registration_usage(const walltime& time, int all_rows, int bindings);
// Creates the key's history when missing.
void record_call_usage(const str& key, const walltime& time, int calls, int legs);
int max_registrations_today();
// 0 for a key never recorded (its empty history is created).
int max_calls_of(const str& key);
// Empties every history (a test's fresh start).
void clear_usage_histories();

// The entries of the hook table of registrar/usage_history_hooks.h, through
// which the registration handling and the call model record.
usage_history_hooks usage_history_entries();
