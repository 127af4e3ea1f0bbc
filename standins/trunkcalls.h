// standins/trunkcalls.h -- stand-in for trunk calls and CO lines (trunkcalls/)
// until it lands: the CO lines and the outputs of the call records that are
// not built yet.
// Owns:    trunkcalls_standin_record and trunkcalls_standin_calls, the record of the CO-line
//          calls made to the stand-ins (tests read it).
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "runtime/time.h"


void supervise_co_lines();

// While trunkcalls_standin_record is set (tests set it), one line per call of
// the two below and of the call-record outputs, "name arg, arg, ...", in
// call order.
extern bool trunkcalls_standin_record;
extern std::vector<str> trunkcalls_standin_calls;

// The CO line belongs to the trunk and no leg holds it.
bool is_coline_free(int trunk_id, int coline_id);
// A CO line of the trunk for a call of the account in the direction, picked
// without changing a table: the account's own line when free, else the free
// line of that name, else the first free line. True with 0 when the trunk has
// no CO lines; false (and a log line) when it has lines and none is free.
bool allocate_coline(int trunk_id, const str& direction, int& out_coline_id, int account_id,
                     const str& line_name);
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

// Frees the CO line (row of `colines`) when its seizure (`ts`) is more than
// `seize_timeout` seconds old, publishing the line's account: true when it
// was freed. An undecodable `ts` counts as the clock's start.
bool check_coline_seize_timeout(int coline_id);
