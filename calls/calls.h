// calls/calls.h -- the application's view of calls: call objects (rows of
// `cobjs`) and their legs (rows of `legs`), and the small operations that make
// legs and go between a call object and its legs.
// Owns:    the counter of make_call_id; the rows live in the volatile schema
//          tables cobjs and legs (db/schema.h), emptied with their numbering
//          restarted at every configuration load (db/call_tables.h).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (HTTP worker for bus events and timers;
//          web, SOAP and CSTA connection threads).
//
// A leg has three names: its row id (inside the application and in the call
// object's `leg`), its bus name in `id` (the core's number for its dialog,
// empty for a leg the application starts until UpdateCID names it) and its
// SIP Call-ID in `cid`. Its `ref` is the row id of its call object. Every
// lookup by those columns goes through the tables' value indexes.
#pragma once

#include <vector>

#include "runtime/str.h"

// Creates a legs row: `id` the bus name (reference), `cid`, `ref` the call
// object, `sec` "true" only when secure (else left empty), `inbound`, `from`,
// `to` and `start` the wall-clock time; records the call and leg counts in
// the usage curve. The new row id; 0 when the table has no id left.
int new_leg(bool inbound, const str& reference, const str& sip_call_id, const str& from, const str& to,
            int call_object, bool secure);

// A SIP Call-ID for a leg the application starts: eight lower-case hex digits
// from the CSPRNG, the last one mixed with a process-wide counter so that two
// in a row differ even with equal draws, then "@pbx".
str make_call_id();

// The call object's primary leg (its `leg`); 0 when empty or when there is no
// such call object.
int call_primary_leg(int call_object);

// The call object's lowest-numbered leg other than leg (the primary leg when
// leg is 0); 0 when there is none.
int call_other_leg(int call_object, int leg);

// The call object's legs (rows whose `ref` names it), in ascending id.
std::vector<int> call_legs(int call_object);

// The leg whose bus name (`id`) is bus_id; 0 when none, and for an empty
// bus_id: a leg without a bus name is named by no event.
int find_leg_by_id(const str& bus_id);

// The call's audio language: its `lang`, else its domain's, else the setting
// language_audio, else "en". Call object 0 asks only the setting.
str call_language(int call_object);
