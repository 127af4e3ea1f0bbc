// calls/call_segments.h -- how long a call waited, rang, talked and was held,
// the call row written when its segment closes, and its coarse state word.
// Owns:    nothing of its own: the segment columns of `cobjs` (`ss`, `st`,
//          `dw`, `dr`, `dt`, `hs`, `dh`, `state`) and the persistent rows of
//          `cdri` (one per closed segment of a call).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (HTTP worker for bus events and timers;
//          web, SOAP and CSTA connection threads).
//
// A segment type is the name of the column it accumulates into: "dw" waiting
// (queue, voice menu, announcement), "dr" ringing, "dt" talking. The empty type
// closes the current segment. Durations are 32-bit signed millisecond counts
// kept as decimal text; times are walltime texts.
#pragma once

#include "runtime/str.h"

// The segment types, the words scripts pass to set_call_segment.
extern const str segment_waiting;   // "dw"
extern const str segment_ringing;   // "dr"
extern const str segment_talking;   // "dt"

// Switches the call to segment type (empty: close). The time spent in the
// segment that ends is added to its column; a switch to the type the call
// already has changes nothing (closing a closed call writes no row). A close
// also adds an open hold period to `dh`, lets an ACD queue serve its next
// waiting caller, then appends the call row (write_call_cdr).
void set_call_segment(int call_object, const str& type);

// Appends the call row of the call object to `cdri` and purges call rows
// older than the setting cdr_keep (at most 25 a time).
void write_call_cdr(int call_object);

// Stores the call's state word ("idle", "alerting", "connected") and publishes
// it when it changed; starts the first segment's clock when `ss` is empty.
void set_call_state(int call_object, const str& state);

// Logs the call's state (category 3, level 8) and publishes the presence of
// the account that runs its script (`iu`) when there is one.
void publish_call_state(int call_object);
