// trunkcalls/cdr_record.h -- what one ending leg's record is made of: the
// texts of the leg and its call gathered once, and the values derived from
// them, which the tables, the SOAP request and the TCP line all print.
// Owns:    nothing global.
// Lock:    gather_cdr_record reads the tables: ctrl_run_mutex held.
// Runs on: the caller's thread.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

// The texts read from the tables, the end time and the two account names
// share one memory block (all of them joined, each field a slice of it), so
// a record costs one allocation however many fields it has.
struct cdr_record {
    int call_object = 0;
    int leg = 0;
    int trunk_id = 0;           // leg `trunk` as a number; 0 for none or a word
    int extension_id = 0;       // leg `ext` as a number
    int domain_id = 0;          // call `domain`
    bool inbound = false;       // leg `inbound` is "true"
    str direction_word;         // "in" / "out"
    str direction_letter;       // "I" / "O"
    str end;                    // now, as a wall-clock text
    unsigned talk_seconds = 0;  // end minus answer in whole seconds; 0 unanswered
    // Call object.
    str primary_call_id;        // `id`
    str from, to, domain, cmc, lang, iu, ia, ss, dw, dr, dh, tr;
    // Leg.
    str call_id;                // `cid`
    str trunk, ext, start, connect, leg_to, remote, cu, cost, source, rec, stat, type;
    // Account names: the local party (`cu`) and who took the call (`ia`).
    str local_party, taken_by;
};

// The record of the leg of the call at the moment now.
void gather_cdr_record(int call_object, int leg, const walltime& now, cdr_record& out);

// Whole seconds of a wall-clock text (the integer before the point).
unsigned cdr_seconds(const str& time_text);
// "h:mm:ss" of a number of seconds, the hours not padded (3725: "1:02:05").
str cdr_duration_text(unsigned seconds);
// The value with each CR and LF as a blank, so that a record's line stays one
// line whatever a remote party put into its texts.
str cdr_single_line(const str& value);

// Milliseconds text rounded to seconds, (ms + 500) / 1000, as text; empty for
// an empty text.
str cdr_rounded_seconds(const str& milliseconds);
