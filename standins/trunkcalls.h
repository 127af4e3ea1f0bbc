// standins/trunkcalls.h -- stand-in for the CO lines of trunk calls
// (trunkcalls/) until they land.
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
// the two below, "name arg, arg, ...", in call order.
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
// Frees the CO line (row of `colines`) when its seizure (`ts`) is more than
// `seize_timeout` seconds old, publishing the line's account: true when it
// was freed. An undecodable `ts` counts as the clock's start.
bool check_coline_seize_timeout(int coline_id);
