// trunkcalls/quality_graph.h -- the voice-quality picture of the last 24
// hours: one column per 6-minute slot of the day (system time zone), the
// mean opinion score upwards (row = score x 20), red for trunk legs, blue
// for the others, magenta where both met; and the score read from a leg's
// voice-quality report.
// Owns:    the picture (241 x 101, 4 bits) and the last cleared slot, kept in
//          memory from the first use to the end of the process.
// Lock:    ctrl_run_mutex, held by every caller (the leg's end, the web
//          server, the daily graph mail).
// Runs on: the callers' threads.
#pragma once

#include "runtime/str.h"

// Ten times the MOSCQ score of the report (both sections' mean when both
// give one in 10..50, else the one that does, the local one first); 127 when
// none does. A score is read as a decimal rounded to tenths (4.25 gives 43).
int vq_report_mos(const str& report);

// The 6-minute slot (0..239) of the moment in the system time zone.
int day_slot_of_time(unsigned seconds);
// The slot of the current wall-clock time.
int current_day_slot();

// Marks one leg of score mos (ten times, 1..50) in the columns of the slots
// from its start on, one column per started 6 minutes; a leg ending before it
// starts marks nothing. The domain is not used.
void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int domain_id, bool trunk_leg);

// The picture as a BMP file; with mark_current_slot, a copy in which the
// white pixels of the current slot's column are green.
void write_calls_bitmap(str& out, bool mark_current_slot);

// Tests: forgets the picture and the slot, as at the process start.
void forget_quality_graph();
