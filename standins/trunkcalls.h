// standins/trunkcalls.h -- stand-in for trunk calls (trunkcalls/) until it
// lands: the outputs of the call records that are not built yet.
// Owns:    trunkcalls_standin_record and trunkcalls_standin_calls, the record of the
//          calls made to the stand-ins (tests read it).
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "runtime/time.h"

// While trunkcalls_standin_record is set (tests set it), one line per call of
// the call-record outputs, "name arg, arg, ...", in
// call order.
extern bool trunkcalls_standin_record;
extern std::vector<str> trunkcalls_standin_calls;

// The outputs of the call records that are not built yet. Each records
// "name arg, arg, ..." in trunkcalls_standin_calls while recording is on
// and logs its stand-in line.
// The extension's copy of its new `cdre` row by email.
void send_cdr_email(int cdre_row);
// The record of the leg by email to the ";"-separated addresses.
void send_trunk_cdr_email(const str& recipients, int call_object, int leg);
// A line of the leg's record appended to the named file (logs only).
void append_cdr_file(const str& file_name, int call_object, int leg);
// Marks one leg in the voice-quality graph (MOS times ten).
void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int domain_id, bool trunk_leg);
// The voice-quality picture as a BMP file: the stand-in gives a blank white
// 241 x 101 picture (4 bits), marked or not, and logs its stand-in line.
void write_calls_bitmap(str& out, bool mark_current_slot);
// Ten times the mean opinion score of a voice-quality report; 127 for none
// (the stand-in reads no report).
int vq_report_mos(const str& report);
